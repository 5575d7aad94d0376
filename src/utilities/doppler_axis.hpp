// Doppler velocity conversions. Velocities are in the unit of wavelength
// times prf.
#pragma once

#include <cstdint>

namespace qorm::proc::algs::doppler_axis {

// Velocity resolution of a spectrum of nPulses pulses.
double vel_resolution(double nPulses, double prf, double wavelength);

// The (possibly fractional) number of pulses whose resolution is delta_v.
double vel_resolution_to_n_pulses(double delta_v, double prf, double wavelength);

// Number of bins of an nFFT-point spectrum that span delta_v, rounded half
// to even and at least 1.
std::int64_t vel_span_to_num_bins(double delta_v, std::int64_t nFFT, double prf, double wavelength);

}  // namespace qorm::proc::algs::doppler_axis
