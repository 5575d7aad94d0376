"""Property-based robustness tests of the native modules.

Every bound function is called with generated arguments (arrays of every
NumPy dtype, byte order, dimension count, extent and memory layout, and
hostile scalars); each call must either return results of the documented
dtypes and shapes or raise one of the documented exceptions, and must leave
its inputs untouched.

One file per module area: ``test_fuzz_<area>.py`` (the fuzz tests),
``test_size_overflow_<area>.py`` (results too large to allocate) and
``leak_<area>.py`` (the calls that ``scripts/leak_check.py`` repeats).

The example count is small by default so that the normal test command stays
fast. A long run:

    QORM_FUZZ_PROFILE=long PYTHONPATH=build/python .venv/bin/python -m pytest tests/python/fuzz
"""
