// Result arrays for NumPy: owned Eigen arrays handed over without copying
// their elements, and arrays that NumPy allocates for results written in place.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <Eigen/Core>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

namespace qorm::bindings {

namespace py = pybind11;

// Moves the array to the heap and makes a writable, C-ordered NumPy array
// over its buffer, with a capsule that deletes it as the array's base.
// Column vectors become 1-D arrays, row-major arrays 2-D ones.
template <typename PlainArray>
py::array to_numpy(PlainArray&& result) {
    using Plain = std::decay_t<PlainArray>;
    using Scalar = typename Plain::Scalar;
    static_assert(Plain::ColsAtCompileTime == 1 || Plain::IsRowMajor,
                  "results are column vectors or row-major arrays");
    auto owned = std::make_unique<Plain>(std::forward<PlainArray>(result));
    const Plain& array = *owned;
    py::capsule owner(owned.get(), [](void* p) { delete static_cast<Plain*>(p); });
    owned.release();
    constexpr auto item = static_cast<py::ssize_t>(sizeof(Scalar));
    if constexpr (Plain::ColsAtCompileTime == 1) {
        return py::array(py::dtype::of<Scalar>(), {static_cast<py::ssize_t>(array.size())}, {item}, array.data(),
                         owner);
    } else {
        // Only an array without rows can have more columns than a byte
        // stride counts; its row stride is never stepped, and NumPy refuses
        // the shape as too big.
        py::ssize_t row_stride = 0;
        if (__builtin_mul_overflow(static_cast<py::ssize_t>(array.cols()), item, &row_stride)) row_stride = 0;
        return py::array(py::dtype::of<Scalar>(),
                         {static_cast<py::ssize_t>(array.rows()), static_cast<py::ssize_t>(array.cols())},
                         {row_stride, item}, array.data(), owner);
    }
}

// A new uninitialised C-ordered array of T allocated by NumPy, which works
// out the strides itself and refuses a negative extent or a byte size beyond
// its range with its own ValueError.
template <typename T>
py::array_t<T> new_c_array(std::vector<py::ssize_t> shape) {
    auto& api = py::detail::npy_api::get();
    PyObject* arr = api.PyArray_NewFromDescr_(api.PyArray_Type_, py::dtype::of<T>().release().ptr(),
                                              static_cast<int>(shape.size()), shape.data(), nullptr, nullptr, 0,
                                              nullptr);
    if (arr == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::array_t<T>>(arr);
}

}  // namespace qorm::bindings
