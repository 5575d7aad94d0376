"""The contract every fuzzed call is held to.

``call_and_check`` calls a bound function and asserts that it either returned
(then ``check_result`` judges the result) or raised one of the allowed
exception types with an allowed message, and that no argument other than the
documented outputs changed, byte for byte, the memory around views included.
"""

import re

import numpy as np
from hypothesis import event

# The binding library's failures of argument matching and of scalar casts.
INCOMPATIBLE_ARGUMENTS = r"\w+\(\): incompatible function arguments\. The following argument types are supported:"
CAST_ERROR = r"Unable to cast Python instance of type .* to C\+\+ type '\?'"

BASE_ERRORS = {
    TypeError: [INCOMPATIBLE_ARGUMENTS],
    MemoryError: [r".*"],
}


def errors(base=BASE_ERRORS, **by_type):
    """A table of allowed exception types and message patterns:
    errors(ValueError=[...], IndexError=[...]) extends the base table."""
    table = {t: list(patterns) for t, patterns in base.items()}
    for name, patterns in by_type.items():
        table.setdefault(_EXCEPTION_TYPES[name], []).extend(patterns)
    return table


_EXCEPTION_TYPES = {
    t.__name__: t for t in (TypeError, ValueError, IndexError, MemoryError, RuntimeError, OverflowError)
}


def _root(arr):
    while isinstance(arr.base, np.ndarray):
        arr = arr.base
    return arr


class _Snapshot:
    """Everything about an argument that a call must not change."""

    def __init__(self, value):
        self.value = value
        if isinstance(value, np.ndarray):
            root = _root(value)
            self.state = (value.dtype, value.shape, value.strides, value.flags.writeable, self._contents(root))
        else:
            self.state = repr(value)  # lists and other containers must not change either

    @staticmethod
    def _contents(arr):
        # Object and variable-width string elements are compared as values;
        # everything else as raw bytes, so NaN payloads and positions count.
        if arr.dtype.kind in "OT":
            return repr(arr.tolist())
        return arr.tobytes(order="A")

    def unchanged(self):
        return _Snapshot(self.value).state == self.state


def _message_allowed(error, table):
    for kind, patterns in table.items():
        if type(error) is kind:
            return any(re.match(p, str(error), re.DOTALL) for p in patterns)
    return False


def call_and_check(function, args, allowed, check_result, outputs=()):
    """Calls function(**args). Returns the result, or None if it raised an
    allowed error; any other outcome fails the calling test."""
    snapshots = {name: _Snapshot(value) for name, value in args.items() if name not in outputs}
    try:
        result = function(**args)
    except Exception as error:  # judged below; anything unexpected is re-raised
        if not _message_allowed(error, allowed):
            raise AssertionError(f"unexpected {type(error).__name__}: {error}") from error
        event(f"{type(error).__name__}: {str(error)[:60]}")  # --hypothesis-show-statistics
        result = None
    else:
        event("returned")
        check_result(result)
    for name, snapshot in snapshots.items():
        assert snapshot.unchanged(), f"argument {name} was modified"
    return result


def assert_new_array(result, dtype, shape):
    """A fresh, writable, C-ordered base-class array of a built-in dtype."""
    assert type(result) is np.ndarray
    assert result.dtype is np.dtype(dtype), result.dtype
    assert result.shape == tuple(shape), (result.shape, shape)
    assert result.flags.c_contiguous and result.flags.writeable
