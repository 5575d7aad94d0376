// Eigen views over memory laid out by someone else (NumPy buffers, windows
// of other views): row-major, with run-time strides counted in elements.
#pragma once

#include <complex>
#include <cstdint>

#include <Eigen/Core>

namespace qorm {

// Owning dense storage with each row's elements contiguous, so (r, c) sits at r * cols + c.
template <typename T>
using RowMajorArray = Eigen::Array<T, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
template <typename T>
using ColumnArray = Eigen::Array<T, Eigen::Dynamic, 1>;

using MatrixStride = Eigen::Stride<Eigen::Dynamic, Eigen::Dynamic>;
using VectorStride = Eigen::InnerStride<Eigen::Dynamic>;

// A Ref with both strides dynamic binds a strided Map without copying; being const, it may also
// evaluate an expression whose layout it cannot map into a temporary of its own.
template <typename T>
using MatrixView = Eigen::Ref<const RowMajorArray<T>, 0, MatrixStride>;
// A mutable Ref never copies: an expression whose layout does not fit fails to compile, so writes
// reach the viewed memory.
template <typename T>
using MutableMatrixView = Eigen::Ref<RowMajorArray<T>, 0, MatrixStride>;
template <typename T>
using VectorView = Eigen::Ref<const ColumnArray<T>, 0, VectorStride>;
template <typename T>
using MutableVectorView = Eigen::Ref<ColumnArray<T>, 0, VectorStride>;

// IQ samples: one row per range gate, one column per pulse.
using IqMatrix = MatrixView<std::complex<float>>;

// Element (r, c) is read at data[r * row_stride + c * col_stride]. For example, with row_stride 5
// and col_stride 1, element (2, 3) is data[13]. Strides may be negative, no bounds are checked,
// and Unaligned lets data be any element-aligned address.
template <typename T>
MatrixView<T> matrix_view(const T* data, std::int64_t rows, std::int64_t cols, std::int64_t row_stride,
                          std::int64_t col_stride) {
    return Eigen::Map<const RowMajorArray<T>, Eigen::Unaligned, MatrixStride>(
        data, rows, cols, MatrixStride(row_stride, col_stride));
}

template <typename T>
MutableMatrixView<T> mutable_matrix_view(T* data, std::int64_t rows, std::int64_t cols, std::int64_t row_stride,
                                         std::int64_t col_stride) {
    return Eigen::Map<RowMajorArray<T>, Eigen::Unaligned, MatrixStride>(data, rows, cols,
                                                                        MatrixStride(row_stride, col_stride));
}

// Element i is at data[i * stride], and the memory must outlive the returned view.
template <typename T>
VectorView<T> vector_view(const T* data, std::int64_t size, std::int64_t stride) {
    return Eigen::Map<const ColumnArray<T>, Eigen::Unaligned, VectorStride>(data, size, VectorStride(stride));
}

template <typename T>
MutableVectorView<T> mutable_vector_view(T* data, std::int64_t size, std::int64_t stride) {
    return Eigen::Map<ColumnArray<T>, Eigen::Unaligned, VectorStride>(data, size, VectorStride(stride));
}

}  // namespace qorm
