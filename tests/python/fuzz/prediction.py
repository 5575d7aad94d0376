"""Fuzz calls whose outcome the test predicts exactly: a prediction either
returns the expected result or raises Refused with the one exception the
call must raise, so that both the order of the argument checks and their
messages are held to, not merely the set of allowed errors."""

import re

import numpy as np

from .binding_casts import cast_error_message
from .contract import INCOMPATIBLE_ARGUMENTS, call_and_check


class Refused(Exception):
    def __init__(self, kind, pattern):
        super().__init__(f"{kind.__name__}: {pattern}")
        self.kind, self.pattern = kind, pattern


def refuse(kind, message):
    """The call must fail with exactly this message."""
    raise Refused(kind, re.escape(message) + "$")


def refuse_arguments():
    """The call must fail the binding library's overload resolution."""
    raise Refused(TypeError, INCOMPATIBLE_ARGUMENTS)


def refuse_cast(obj):
    refuse(RuntimeError, cast_error_message(obj))


def require_arrays(*values):
    if not all(isinstance(v, np.ndarray) for v in values):
        refuse_arguments()


def call_as_predicted(function, args, predict, check_result, outputs=()):
    """Calls function(**args) after predict(); check_result(result, expected)
    judges a result. Only a call that returns may change its outputs: a
    refused one must leave every argument as it was. Returns the prediction
    (None for a refusal)."""
    try:
        expected = predict()
    except Refused as refused:
        def must_not_return(result):
            raise AssertionError(f"expected {refused}, got {result!r}")
        call_and_check(function, args, {refused.kind: [refused.pattern]}, must_not_return)
        return None
    call_and_check(function, args, {}, lambda result: check_result(result, expected), outputs)
    return expected
