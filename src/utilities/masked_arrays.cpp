#include "utilities/masked_arrays.hpp"

#include <cmath>
#include <stdexcept>

namespace qorm::proc::algs::masked_arrays {

namespace {

template <typename Array>
void require_same_shape(const Array& arr, const MaskView& mask) {
    if (mask.rows() != arr.rows() || mask.cols() != arr.cols())
        throw std::invalid_argument("arr and mask must have the same shape");
}

// Calls visit(i, j) for every true mask position, rows outer.
template <typename Visit>
void for_each_true(const MaskView& mask, Visit&& visit) {
    for (Eigen::Index i = 0; i < mask.rows(); ++i)
        for (Eigen::Index j = 0; j < mask.cols(); ++j)
            if (mask(i, j) != 0) visit(i, j);
}

std::int64_t count_true(const MaskView& mask) {
    std::int64_t count = 0;
    for_each_true(mask, [&](Eigen::Index, Eigen::Index) { ++count; });
    return count;
}

// Calls visit(i, j, k) for the k-th true mask position, k < count, where
// count is what an earlier reading of the mask found. Another thread may
// change the mask in between: the walk never passes count, and a reading
// that differs from the first fails the call, so that nothing beyond count
// is touched and no result element is left unset.
template <typename Visit>
void for_each_counted_true(const MaskView& mask, std::int64_t count, Visit&& visit) {
    std::int64_t k = 0;
    for_each_true(mask, [&](Eigen::Index i, Eigen::Index j) {
        if (k == count) throw std::invalid_argument("mask changed during the call");
        visit(i, j, k++);
    });
    if (k != count) throw std::invalid_argument("mask changed during the call");
}

// First non-NaN element that beats every earlier one; `beats` is strict, so
// ties keep the lowest index.
template <typename T, typename Beats>
std::int64_t nan_arg_extreme(const VectorView<T>& arr, Beats&& beats) {
    std::int64_t best = 0;
    bool found = false;
    for (Eigen::Index i = 0; i < arr.size(); ++i) {
        const T x = arr(i);
        if (std::isnan(x)) continue;
        if (!found || beats(x, arr(best))) {
            best = i;
            found = true;
        }
    }
    if (!found) throw std::invalid_argument("All-NaN slice encountered");
    return best;
}

}  // namespace

template <typename T>
ColumnArray<T> get_masked_impl(const MatrixView<T>& arr, const MaskView& mask) {
    require_same_shape(arr, mask);
    ColumnArray<T> selected(count_true(mask));
    for_each_counted_true(mask, selected.size(),
                          [&](Eigen::Index i, Eigen::Index j, std::int64_t k) { selected(k) = arr(i, j); });
    return selected;
}

template <typename T>
void set_masked_scalar_impl(MutableMatrixView<T> arr, const MaskView& mask, T value) {
    require_same_shape(arr, mask);
    for_each_true(mask, [&](Eigen::Index i, Eigen::Index j) { arr(i, j) = value; });
}

template <typename T>
void set_masked_array_impl(MutableMatrixView<T> arr, const MaskView& mask, const VectorView<T>& val) {
    require_same_shape(arr, mask);
    const std::int64_t count = count_true(mask);
    if (val.size() < count) throw std::invalid_argument("val does not contain enough elements");
    for_each_counted_true(mask, count, [&](Eigen::Index i, Eigen::Index j, std::int64_t k) { arr(i, j) = val(k); });
}

template <typename T>
std::int64_t nanargmax_impl(const VectorView<T>& arr) {
    return nan_arg_extreme(arr, [](T x, T best) { return x > best; });
}

template <typename T>
std::int64_t nanargmin_impl(const VectorView<T>& arr) {
    return nan_arg_extreme(arr, [](T x, T best) { return x < best; });
}

#define QORM_INSTANTIATE_MASKED_ARRAYS(T)                                                                   \
    template ColumnArray<T> get_masked_impl<T>(const MatrixView<T>&, const MaskView&);                    \
    template void set_masked_scalar_impl<T>(MutableMatrixView<T>, const MaskView&, T);                   \
    template void set_masked_array_impl<T>(MutableMatrixView<T>, const MaskView&, const VectorView<T>&); \
    template std::int64_t nanargmax_impl<T>(const VectorView<T>&);                                        \
    template std::int64_t nanargmin_impl<T>(const VectorView<T>&);

QORM_INSTANTIATE_MASKED_ARRAYS(float)
QORM_INSTANTIATE_MASKED_ARRAYS(double)

}  // namespace qorm::proc::algs::masked_arrays
