"""Hypothesis strategies for NumPy array arguments.

``ndarrays(dtype=..., ndim=..., shape=...)`` draws arrays that have the wanted
dtype, dimension count or shape about half of the time and anything else
otherwise, in one of the memory layouts of ``LAYOUTS``; so that a function is
driven both past its argument checks and into each of them.
"""

import numpy as np
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

# Every kind of dtype NumPy has. Aliases with their own type number (intc,
# longlong) are kept: they compare equal to int32/int64 but are other
# descriptors, and so is a dtype carrying metadata.
_NATIVE_DTYPES = [
    np.dtype(t)
    for t in (
        np.bool_, np.int8, np.int16, np.int32, np.intc, np.int64, np.longlong,
        np.uint8, np.uint16, np.uint32, np.uint64, np.ulonglong,
        np.float16, np.float32, np.float64, np.longdouble,
        np.complex64, np.complex128, np.clongdouble,
        "M8[s]", "m8[ns]", "S3", "U2", "V8", object,
    )
] + [np.dtypes.StringDType(), np.dtype(np.complex64, metadata={"origin": "fuzz"})]

_SWAPPED_DTYPES = [d.newbyteorder() for d in _NATIVE_DTYPES if d.byteorder not in ("|",) and d.itemsize > 1
                   and d.kind not in "OTV"]

ALL_DTYPES = _NATIVE_DTYPES + _SWAPPED_DTYPES

# Extents: mostly tiny, sometimes at the edges of SIMD widths or large-ish.
_SMALL_EXTENTS = st.integers(0, 5)
_EDGE_EXTENTS = st.sampled_from([0, 1, 7, 8, 9, 63, 64, 65, 300])
_MAX_ELEMENTS = 4096

LAYOUTS = ("C", "F", "transposed", "sliced", "reversed", "broadcast", "field", "readonly", "unaligned")

_OBJECTS = st.one_of(
    st.none(), st.integers(), st.floats(), st.text(max_size=3), st.builds(object),
    st.lists(st.integers(), max_size=2),
)


def any_dtype():
    return st.sampled_from(ALL_DTYPES)


@st.composite
def _preferred(draw, wanted, anything):
    """The wanted value three times in four, anything otherwise."""
    if wanted is None or draw(st.integers(0, 3)) == 0:
        return draw(anything)
    return wanted


def extents():
    return st.one_of(_SMALL_EXTENTS, _EDGE_EXTENTS)


@st.composite
def shapes(draw, ndim=st.integers(0, 3)):
    dims = draw(ndim)
    shape = tuple(draw(extents()) for _ in range(dims))
    # Keep the total bounded so that CI stays fast: shrink the later axes.
    while int(np.prod(shape)) > _MAX_ELEMENTS:
        shape = shape[:-1] + (shape[-1] // 4,)
        if shape[-1] == 0:
            break
    return shape


def native_values(dtype):
    """Elements of a native dtype, NaN, infinities and integer limits included."""
    if dtype.kind == "O":
        return _OBJECTS
    if dtype.kind == "V":
        return st.binary(min_size=dtype.itemsize, max_size=dtype.itemsize).map(lambda b: np.void(b))
    if dtype.kind == "T":
        return st.text(max_size=4)
    if dtype.kind in "fc":
        return hnp.from_dtype(dtype, allow_nan=True, allow_infinity=True, allow_subnormal=True)
    return hnp.from_dtype(dtype)


@st.composite
def filled(draw, dtype, shape, elements=None):
    """A fresh C-ordered array of dtype and shape; byte-swapped dtypes get
    their values drawn natively and then converted."""
    native = dtype.newbyteorder("=") if dtype.kind not in "OTV" else dtype
    values = elements if elements is not None else native_values(native)
    if native.kind in "OTV":
        # Element by element (NumPy would unpack lists), cycling a few drawn values.
        size = int(np.prod(shape))
        pool = draw(st.lists(values, min_size=min(size, 1), max_size=min(size, 16)))
        out = np.empty(size, dtype=dtype)
        for i in range(size):
            out[i] = pool[i % len(pool)]
        return out.reshape(shape)
    base_dtype = native if native.metadata is None else np.dtype(native.str)
    arr = draw(hnp.arrays(base_dtype, shape, elements=values))
    return arr.astype(dtype)


def _doubled(shape):
    return tuple(2 * n + 1 for n in shape)


@st.composite
def laid_out(draw, dtype, shape, layout, elements=None):
    """An array of dtype and shape whose memory is laid out as `layout` says."""
    def fill(s, d=dtype):
        return draw(filled(d, s, elements))

    if layout == "C":
        return fill(shape)
    if layout == "F":
        return np.array(fill(shape), order="F")
    if layout == "transposed":
        return fill(shape[::-1]).T
    if layout == "sliced":
        index = tuple(slice(1, 2 * n + 1, 2) for n in shape)
        return fill(_doubled(shape))[index + (Ellipsis,)]
    if layout == "reversed":
        return fill(shape)[(slice(None, None, -1),) * len(shape) + (Ellipsis,)]
    if layout == "broadcast":
        squeezed = tuple(n if draw(st.booleans()) else 1 for n in shape)
        return np.broadcast_to(fill(squeezed), shape)
    if layout == "field" and dtype.kind != "T":  # StringDType cannot be a field
        # A packed record puts one byte before the field: its strides are not
        # a multiple of the element size.
        record = np.dtype([("pad", "u1"), ("value", dtype)])
        records = np.zeros(shape, dtype=record)
        records["value"] = fill(shape)
        return records["value"]
    if layout == "readonly":
        arr = fill(shape)
        arr.flags.writeable = False
        return arr
    if layout == "unaligned":
        if dtype.kind in "OT":
            return fill(shape)  # holds references, never misaligned
        values = fill(shape)
        raw = np.zeros(values.nbytes + 1, dtype=np.uint8)
        arr = raw[1:].view(dtype).reshape(shape)
        arr[...] = values
        return arr
    return fill(shape)


# Layouts NumPy flags as C-contiguous whatever the extents.
C_ORDER_LAYOUTS = ("C", "readonly", "unaligned")


@st.composite
def ndarrays(draw, dtype=None, ndim=None, shape=None, elements=None, exact=False):
    """An array that has the given dtype, ndim or shape most of the time.

    With exact=True it has all of them and is C-ordered, so that a test can
    drive a call past its argument checks. `elements` is a strategy for the
    values of the wanted dtype (say, pulse indices near the valid range);
    other dtypes get arbitrary values."""
    wanted_dtype = None if dtype is None else np.dtype(dtype)
    if exact:
        chosen_dtype = wanted_dtype
        chosen_shape = tuple(shape) if shape is not None else draw(shapes(st.just(ndim)))
        layout = draw(st.sampled_from(C_ORDER_LAYOUTS))
    else:
        chosen_dtype = draw(_preferred(wanted_dtype, any_dtype()))
        if shape is not None:
            chosen_shape = draw(_preferred(tuple(shape), shapes()))
        else:
            chosen_shape = draw(shapes(_preferred(ndim, st.integers(0, 3))))
        layout = draw(st.sampled_from(LAYOUTS))
    wanted_values = elements if chosen_dtype is wanted_dtype else None
    return draw(laid_out(chosen_dtype, chosen_shape, layout, wanted_values))
