// Masked reads and writes of 2-D float arrays and NaN-aware extrema of 1-D
// ones, all through the callers' own strides.
#pragma once

#include <cstdint>

#include "common/strided_view.hpp"

namespace qorm::proc::algs::masked_arrays {

// A bool mask read byte by byte: any nonzero byte counts as true.
using MaskView = MatrixView<std::uint8_t>;

// The setters read the mask and val while they write arr; callers whose
// inputs lie in arr's memory pass copies of them to get the result of reading
// every input before the first write. The kernels that read the mask twice,
// to count and then to walk, throw std::invalid_argument "mask changed during
// the call" when the two readings differ (another thread wrote the mask),
// having touched nothing beyond the first count.

// The elements of arr where mask is true, in the row-major order of the
// logical indices.
template <typename T>
ColumnArray<T> get_masked_impl(const MatrixView<T>& arr, const MaskView& mask);

// Both setters check everything before their first write, so a failing check
// leaves arr as it was.
template <typename T>
void set_masked_scalar_impl(MutableMatrixView<T> arr, const MaskView& mask, T value);

// Writes val[0], val[1], ... into the true positions in row-major order.
template <typename T>
void set_masked_array_impl(MutableMatrixView<T> arr, const MaskView& mask, const VectorView<T>& val);

// Index of the first largest (smallest) non-NaN element.
template <typename T>
std::int64_t nanargmax_impl(const VectorView<T>& arr);
template <typename T>
std::int64_t nanargmin_impl(const VectorView<T>& arr);

}  // namespace qorm::proc::algs::masked_arrays
