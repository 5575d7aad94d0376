/*
 * Exposes the masked-array kernels to Python as the module _maskedArrays. Each entry point checks
 * its arrays' dtype and number of dimensions, builds strided views over them while the GIL is
 * held, releases the GIL only around the kernel call, and converts any result back to NumPy
 * afterwards. dispatch_float_dtype picks float32 or float64 for arr and calls the lambda with a
 * tag whose type member is the element type T. The setters also require arr to be writable and
 * pass mask and val through detach_input against the dispatched arr, so inputs that share arr's
 * memory are read from copies.
 */
#include <cstdint>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"
#include "common/dtype_dispatch.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"
#include "utilities/masked_arrays.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
namespace kernels = qorm::proc::algs::masked_arrays;

namespace {

// Passed to the dispatch with the name "arr" as the error text for any dtype other than the two
// float types.
constexpr const char* float_dtype_message = " must have dtype float32 or float64";

// The mask must be a 2-D bool array; the checked array that comes back replaces the caller's, so
// later views read from it.
py::array checked_mask(py::array mask) {
    return require_array<bool, 2>(std::move(mask), "mask", " has an unsupported dtype");
}

// Bool bytes are viewed as uint8, which fits MaskView's rule that any nonzero byte is true.
kernels::MaskView mask_view(py::array& mask) { return as_eigen_view<std::uint8_t>(mask, "mask"); }

// The mask of a setter, read through a copy when it lies in arr's memory.
kernels::MaskView setter_mask_view(py::array& mask, const py::array& arr) {
    // detach_input may swap mask for a copy, so it must run before the view is taken; the view
    // then points into whatever mask holds, which the enclosing function keeps alive through the
    // kernel call.
    detach_input(mask, arr, "mask");
    return mask_view(mask);
}

// None gives default_value; any other object goes through pybind11's cast, which raises for
// objects that don't convert to int64.
std::int64_t unwrap_i64(const py::object& opt, std::int64_t default_value) {
    if (opt.is_none()) return default_value;
    return opt.cast<std::int64_t>();
}

// The mask is checked before arr's dtype is dispatched, so a bad mask is reported even when arr is
// also bad.
py::object get_masked_float2d(py::array arr, py::array mask) {
    mask = checked_mask(std::move(mask));
    return dispatch_float_dtype<2>(std::move(arr), "arr", float_dtype_message, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        const auto values = as_eigen_view<T>(checked, "arr");
        const auto selector = mask_view(mask);
        qorm::ColumnArray<T> selected;
        {
            py::gil_scoped_release release;
            selected = kernels::get_masked_impl<T>(values, selector);
        }
        return py::object(to_numpy(std::move(selected)));
    });
}

void set_masked_float2d_scalar(py::array arr, py::array mask, const py::object& val) {
    require_writable(arr, "arr");
    mask = checked_mask(std::move(mask));
    dispatch_float_dtype<2>(std::move(arr), "arr", float_dtype_message, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        auto target = as_mutable_eigen_view<T>(checked, "arr");
        const auto selector = setter_mask_view(mask, checked);
        // The cast touches a Python object, so it runs while the GIL is held; it also runs before
        // the kernel, so a failing cast leaves arr unchanged.
        const T value = val.cast<T>();
        // The release lasts to the end of the lambda, so the kernel call must stay its last
        // statement.
        py::gil_scoped_release release;
        kernels::set_masked_scalar_impl<T>(target, selector, value);
    });
}

void set_masked_float2d_array(py::array arr, py::array mask, py::array val) {
    require_writable(arr, "arr");
    mask = checked_mask(std::move(mask));
    dispatch_float_dtype<2>(std::move(arr), "arr", float_dtype_message, [&](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        // val is checked inside the dispatch because it must be 1-D with arr's element type, which
        // is only known here.
        val = require_array<T, 1>(std::move(val), "val", " has an unsupported dtype");
        auto target = as_mutable_eigen_view<T>(checked, "arr");
        const auto selector = setter_mask_view(mask, checked);
        // Like the mask, val is compared with the dispatched arr and may be replaced by a copy, so
        // its view is taken only afterwards.
        detach_input(val, checked, "val");
        const auto values = as_vector_view<T>(val, "val");
        py::gil_scoped_release release;
        kernels::set_masked_array_impl<T>(target, selector, values);
    });
}

// Wraps the kernel template in a type so that nan_arg_extreme can take it as a template argument
// and pick T after dispatch.
struct NanArgMax {
    template <typename T>
    static std::int64_t run(const qorm::VectorView<T>& arr) {
        return kernels::nanargmax_impl<T>(arr);
    }
};

struct NanArgMin {
    template <typename T>
    static std::int64_t run(const qorm::VectorView<T>& arr) {
        return kernels::nanargmin_impl<T>(arr);
    }
};

template <typename Kernel>
std::int64_t nan_arg_extreme(py::array arr) {
    // Only 1-D float32 or float64 arrays reach the lambda, whose int64 index is returned as the
    // Python result.
    return dispatch_float_dtype<1>(std::move(arr), "arr", float_dtype_message, [](auto tag, py::array checked) {
        using T = typename decltype(tag)::type;
        const auto values = as_vector_view<T>(checked, "arr");
        py::gil_scoped_release release;
        return Kernel::template run<T>(values);
    });
}

}  // namespace

// Registers the entry points; the module declares that it cannot be loaded in subinterpreters.
PYBIND11_MODULE(_maskedArrays, m, py::multiple_interpreters::not_supported()) {
    m.def("unwrap_i64", &unwrap_i64, py::arg("opt"), py::arg("default"));
    m.def("get_masked_float2d", &get_masked_float2d, py::arg("arr"), py::arg("mask"));
    m.def("set_masked_float2d_scalar", &set_masked_float2d_scalar, py::arg("arr"), py::arg("mask"), py::arg("val"));
    m.def("set_masked_float2d_array", &set_masked_float2d_array, py::arg("arr"), py::arg("mask"), py::arg("val"));
    m.def("nanargmax", &nan_arg_extreme<NanArgMax>, py::arg("arr"));
    m.def("nanargmin", &nan_arg_extreme<NanArgMin>, py::arg("arr"));
}
