/*
 * Exposes in_degree_range and find_pulse_boundaries to Python as the module _pulseSectors. Angles
 * must be a 1-D float32 array; the sector search runs with the GIL released, and the result goes
 * back as a tuple of a boundaries array and a centres array.
 */
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "common/array_checks.hpp"
#include "common/numpy_result.hpp"
#include "common/numpy_views.hpp"
#include "utilities/pulse_sectors.hpp"

namespace py = pybind11;
using namespace qorm::bindings;
using namespace qorm::proc::algs::pulse_sectors;

namespace {

py::tuple findPulseBoundaries(py::array angle, float pixelWidthDeg, float beamOverlapDeg) {
    angle = require_array<float, 1>(std::move(angle), "angle", " must have dtype float32");
    const auto angles = as_vector_view<float>(angle, "angle");
    PulseBoundariesResult result;
    {
        py::gil_scoped_release release;
        // The GIL is released only here, and it is held again before the result arrays are handed
        // to NumPy.
        result = find_pulse_boundaries(angles, pixelWidthDeg, beamOverlapDeg);
    }
    py::array boundaries = to_numpy(std::move(result.boundaries));
    py::array centres = to_numpy(std::move(result.centres));
    // Boundaries has one row per centre, so both tuple members have the same length.
    return py::make_tuple(std::move(boundaries), std::move(centres));
}

}  // namespace

PYBIND11_MODULE(_pulseSectors, m, py::multiple_interpreters::not_supported()) {
    m.def("inDegreeRange", &in_degree_range, py::arg("val"), py::arg("low"), py::arg("high"));
    m.def("findPulseBoundaries", &findPulseBoundaries, py::arg("angle"), py::arg("pixelWidthDeg"),
          py::arg("beamOverlapDeg"));
}
