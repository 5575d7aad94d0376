// Exceptions of the IQ subset code. The bindings raise ArgumentError as
// ValueError and BoundsError as IndexError, keeping the message.
#pragma once

#include <stdexcept>

namespace qorm::proc::algs::iq_subset {

// An argument value or array shape that the subset code does not accept.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// An index (range gate, pulse, azimuth) outside the data.
class BoundsError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

}  // namespace qorm::proc::algs::iq_subset
