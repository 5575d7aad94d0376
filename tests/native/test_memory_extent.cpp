/*
 * Tests byte_extent, which gives the byte span from the first to one past the last byte of any
 * element of a strided array, and extents_overlap, which tests whether two such spans share a
 * byte. Layouts are given NumPy-style as a byte offset into a static 256-byte buffer, a shape and
 * byte strides, with 8-byte items throughout.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "common/memory_extent.hpp"

using qorm::byte_extent;
using qorm::ByteExtent;
using qorm::extents_overlap;

namespace {

// Arrays as NumPy describes them: byte offset of the data pointer into one
// buffer, shape and byte strides.
struct Layout {
    std::int64_t offset;
    std::vector<std::int64_t> shape;
    std::vector<std::int64_t> strides;
};

constexpr std::int64_t kItem = 8;

ByteExtent extent_of(const Layout& layout) {
    // A real static buffer gives pointers that can be subtracted; every offset used must stay
    // inside its 256 bytes.
    static const char buffer[256] = {};
    return byte_extent(buffer + layout.offset, static_cast<int>(layout.shape.size()), layout.shape.data(),
                       layout.strides.data(), kItem);
}

struct ExtentCase {
    const char* name;
    Layout layout;
    std::int64_t begin;  // relative to the buffer
    std::int64_t end;
};

class ByteExtentOf : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ByteExtentOf, SpansFirstToLastByteOfAnyElement) {
    const ExtentCase c = GetParam();
    const ByteExtent extent = extent_of(c.layout);
    // A scalar at offset 0 starts at the buffer itself, so its begin is the reference for the
    // expected offsets.
    const ByteExtent buffer = extent_of({0, {}, {}});
    EXPECT_EQ(static_cast<std::int64_t>(extent.begin - buffer.begin), c.begin);
    EXPECT_EQ(static_cast<std::int64_t>(extent.end - buffer.begin), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ByteExtentOf,
    ::testing::Values(ExtentCase{"c_order", {0, {3, 4}, {32, 8}}, 0, 96},
                      ExtentCase{"transposed", {0, {4, 3}, {8, 32}}, 0, 96},
                      ExtentCase{"reversed_rows", {64, {3, 4}, {-32, 8}}, 0, 96},
                      ExtentCase{"every_other_column", {8, {3, 2}, {32, 16}}, 8, 96},
                      ExtentCase{"scalar", {40, {}, {}}, 40, 48},
                      ExtentCase{"no_elements", {40, {3, 0}, {32, 8}}, 40, 40},
                      ExtentCase{"one_element_any_stride", {16, {1, 1}, {-1000, 12345}}, 16, 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteExtentOf, HugeShapesAndStridesDoNotWrap) {
    const std::int64_t big = std::int64_t{1} << 62;
    const ByteExtent extent = extent_of({0, {big, big}, {big, -big}});
    const qorm::ByteOffset base = extent_of({0, {}, {}}).begin;
    // (2^62 - 1) * 2^62 is far beyond int64, so the expected reach is formed in ByteOffset. The
    // negative stride pulls begin below the base by reach, and the positive one puts end above it
    // by reach plus one item.
    const qorm::ByteOffset reach = static_cast<qorm::ByteOffset>(big - 1) * big;
    EXPECT_TRUE(extent.begin == base - reach);
    EXPECT_TRUE(extent.end == base + reach + kItem);
}

struct OverlapCase {
    const char* name;
    Layout a;
    Layout b;
    bool overlap;
};

class ExtentsOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(ExtentsOverlap, WhenTheyShareAByte) {
    const OverlapCase c = GetParam();
    // Both orders are checked, so the relation must be symmetric.
    EXPECT_EQ(extents_overlap(extent_of(c.a), extent_of(c.b)), c.overlap);
    EXPECT_EQ(extents_overlap(extent_of(c.b), extent_of(c.a)), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ExtentsOverlap,
    ::testing::Values(OverlapCase{"same_array", {0, {3, 4}, {32, 8}}, {0, {3, 4}, {32, 8}}, true},
                      OverlapCase{"adjacent_rows", {0, {1, 4}, {32, 8}}, {32, {1, 4}, {32, 8}}, false},
                      OverlapCase{"last_byte_shared", {0, {4}, {8}}, {31, {1}, {1}}, true},
                      OverlapCase{"interleaved_columns", {0, {3, 2}, {32, 16}}, {8, {3, 2}, {32, 16}}, true},
                      OverlapCase{"reversed_view_of_same", {0, {12}, {8}}, {88, {12}, {-8}}, true},
                      OverlapCase{"empty_inside_other", {0, {3, 4}, {32, 8}}, {8, {0, 4}, {32, 8}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
