"""Shared by the leak_*.py case lists: a call that must fail, repeated."""

DOCUMENTED_ERRORS = (TypeError, ValueError, IndexError, RuntimeError, MemoryError)


def raises(call, *args):
    """Calls call(*args) and swallows the documented error it must raise."""
    try:
        call(*args)
    except DOCUMENTED_ERRORS:
        return
    raise AssertionError("expected an error")
