"""What the binding library makes of a Python object passed where a C++
scalar is expected, so that a fuzz test can predict a call's outcome.

Each model raises CastRefused where the library's conversion fails (as an
argument: the call fails overload resolution with TypeError; inside a body:
the RuntimeError of CAST_ERROR). The models call the same C API functions as
the library, in the same order, through ctypes."""

import ctypes

_api = ctypes.pythonapi
_api.PyFloat_AsDouble.argtypes = [ctypes.py_object]
_api.PyFloat_AsDouble.restype = ctypes.c_double
_api.PyLong_AsLongLong.argtypes = [ctypes.py_object]
_api.PyLong_AsLongLong.restype = ctypes.c_longlong
_api.PyNumber_Check.argtypes = [ctypes.py_object]
_api.PyNumber_Check.restype = ctypes.c_int

CAST_TAIL = " to C++ type '?' (#define PYBIND11_DETAILED_ERROR_MESSAGES or compile in debug mode for details)"


class CastRefused(Exception):
    pass


def cast_error_message(obj):
    return "Unable to cast Python instance of type " + str(type(obj)) + CAST_TAIL


def _converted(obj, convert, retry):
    """convert(obj); if that fails and obj is a number, retry(obj) once."""
    try:
        return convert(obj)
    except Exception:
        if _api.PyNumber_Check(obj) == 0:
            raise CastRefused from None
    try:
        return retry(obj)
    except Exception:
        raise CastRefused from None


def as_double(obj):
    """Python's float conversion; on failure one retry through float() for numbers."""
    return _converted(obj, _api.PyFloat_AsDouble, float)


def as_int64(obj):
    """The index protocol, floats refused; on failure one retry through int() for numbers."""
    if isinstance(obj, float):
        raise CastRefused
    value = _converted(obj, _api.PyLong_AsLongLong, int)
    if not -(2**63) <= value < 2**63:
        raise CastRefused
    return value


# CPython 3.12 on 64-bit platforms: PyTypeObject.tp_as_number and
# PyNumberMethods.nb_bool. Python-level lookup (hasattr(type, "__bool__"))
# is not the same question: numpy.str_ inherits a __bool__ attribute
# but no bool slot.
_TP_AS_NUMBER_OFFSET = 96
_NB_BOOL_OFFSET = 72


def _has_bool_slot(obj):
    numbers = ctypes.c_void_p.from_address(id(type(obj)) + _TP_AS_NUMBER_OFFSET).value
    return numbers is not None and ctypes.c_void_p.from_address(numbers + _NB_BOOL_OFFSET).value is not None


def as_bool(obj):
    """True and False; with conversion None and whatever has a bool slot."""
    if obj is None:
        return False
    if obj is True or obj is False:
        return obj
    if not _has_bool_slot(obj):
        raise CastRefused
    try:
        return bool(obj)
    except Exception:
        raise CastRefused from None
