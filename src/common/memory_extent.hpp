// Byte ranges that strided arrays span, for telling in O(dimensions) whether
// two arrays may share memory without looking at their elements.
#pragma once

#include <cstdint>

namespace qorm {

// Wide enough that no shape and strides of any array make an offset wrap.
__extension__ using ByteOffset = __int128;

// The half-open byte range [begin, end) holding every element of an array;
// begin == end for an array without elements.
struct ByteExtent {
    ByteOffset begin;
    ByteOffset end;
};

inline ByteExtent byte_extent(const void* data, int ndim, const std::int64_t* shape, const std::int64_t* strides,
                              std::int64_t itemsize) {
    const auto base = static_cast<ByteOffset>(reinterpret_cast<std::uintptr_t>(data));
    for (int axis = 0; axis < ndim; ++axis)
        if (shape[axis] == 0) return {base, base};
    ByteOffset low = 0;
    ByteOffset high = 0;
    for (int axis = 0; axis < ndim; ++axis) {
        // A negative stride reaches below the data pointer (a reversed view).
        const ByteOffset reach = static_cast<ByteOffset>(shape[axis] - 1) * strides[axis];
        if (reach < 0)
            low += reach;
        else
            high += reach;
    }
    return {base + low, base + high + itemsize};
}

// True when the two ranges have a byte in common. Arrays that interleave
// without sharing an element (the even and odd columns of one buffer) overlap
// by this test too, as by NumPy's may_share_memory.
inline bool extents_overlap(const ByteExtent& a, const ByteExtent& b) {
    return a.begin < a.end && b.begin < b.end && a.begin < b.end && b.begin < a.end;
}

}  // namespace qorm
