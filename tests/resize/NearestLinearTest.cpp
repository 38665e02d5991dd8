// Nearest and linear kernel values, and what every method shares: identity, constants, layouts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ResizeTestSupport.h"
#include "resize/generic/LinearKernels.h"

using namespace resize;
using namespace resize_test;
using frame::LayoutC1;

namespace {

// 8-bit linear: horizontal pass to 64 x value, vertical pass back to 8 bits, truncating.
struct LinearKernelCase {
    std::uint8_t left;
    std::uint8_t right;
    std::uint16_t share;  // of the right pixel, on 16384
    // Horizontal-pass result, which holds 64 times the mixed value: left 10 and right 20 at share
    // 4096 give 64 × (10 × 0.75 + 20 × 0.25) = 64 × 12.5 = 800.
    std::uint16_t work;
    std::uint8_t result;
};

// Each row runs one output pixel through both passes, with a single offset of 0 and the weight
// pair (16384 − share, share), so the two weights always sum to 16384.
TEST(LinearKernels, EightBitWorkedValues) {
    const LinearKernelCase cases[] = {
        {10, 20, 4096, 800, 13},  // a quarter
        {10, 20, 8192, 960, 15},  // a half
        {0, 1, 8192, 32, 1},
        {200, 100, 0, 12800, 200},
    };
    for (const LinearKernelCase& c : cases) {
        const std::uint8_t row[2] = {c.left, c.right};
        const std::ptrdiff_t offsets[1] = {0};
        const std::uint16_t pair[2] = {static_cast<std::uint16_t>(16384 - c.share), c.share};
        std::uint16_t work[1] = {};
        generic::ResizeHorzLinear<std::uint8_t, LayoutC1>(row, 1, offsets, pair, work);
        EXPECT_EQ(work[0], c.work);
        std::uint8_t out[1] = {};
        // The same work row is passed as both rows at vertical weight 0, so only the horizontal
        // value reaches the output: 800 (64 × 12.5) becomes 13, 960 becomes 15, 32 (64 × 0.5)
        // becomes 1, and 12800 becomes 200.
        generic::ResizeVertLinear<std::uint8_t, LayoutC1>(out, 1, 0, work, work);
        EXPECT_EQ(out[0], c.result);
    }
}

// Equal inputs must come back unchanged at every weight, the end weights 0 and 16384 included, for
// both 8-bit and 16-bit elements.
TEST(LinearKernels, EqualValuesGiveThemselvesAtAnyWeight) {
    for (int v : {0, 1, 77, 254, 255}) {
        for (std::uint16_t a : {0, 1, 4096, 8191, 12345, 16383, 16384}) {
            const std::uint8_t row[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)};
            const std::ptrdiff_t offsets[1] = {0};
            const std::uint16_t pair[2] = {static_cast<std::uint16_t>(16384 - a), a};
            std::uint16_t work[1];
            generic::ResizeHorzLinear<std::uint8_t, LayoutC1>(row, 1, offsets, pair, work);
            std::uint8_t out[1];
            // Here the vertical weight is a as well, so the weight is also tested on the vertical
            // pass.
            generic::ResizeVertLinear<std::uint8_t, LayoutC1>(out, 1, a, work, work);
            EXPECT_EQ(out[0], v) << "weight " << a;

            // v × 257 spreads the 8-bit value over the 16-bit range, so 255 becomes 65535 and the
            // top of the range is covered.
            const std::uint16_t wide[2] = {static_cast<std::uint16_t>(v * 257), static_cast<std::uint16_t>(v * 257)};
            std::uint16_t work16[1];
            generic::ResizeHorzLinear<std::uint16_t, LayoutC1>(wide, 1, offsets, pair, work16);
            std::uint16_t out16[1];
            generic::ResizeVertLinear<std::uint16_t, LayoutC1>(out16, 1, a, work16, work16);
            EXPECT_EQ(out16[0], v * 257);
        }
    }
}

// At factors of 1.0, every built method, layout and type must reproduce a random 13 × 9 source,
// within the tolerance that AllowedDifference gives for the method, type and element magnitude.
TEST(ResizeIdentity, FactorOneReproducesEverySource) {
    std::mt19937 random(21);
    for (std::int32_t code : BuiltMethods) {
        for (const Layout& layout : AllLayouts) {
            for (std::int32_t type : AllTypes) {
                TestImage source(layout, type, 13, 9, 4);
                source.FillRandom(random);
                TestImage destination(layout, type, 13, 9, 8);
                ASSERT_EQ(RunCore(WholeImageCall(source, destination, 1.0, 1.0, code)), StatusOk);
                for (std::int32_t y = 0; y < 9; ++y) {
                    for (std::int32_t x = 0; x < 13; ++x) {
                        for (int e = 0; e < source.ResizedElements(); ++e) {
                            ASSERT_NEAR(destination.Get(x, y, e), source.Get(x, y, e),
                                        AllowedDifference(code, type, std::fabs(source.Get(x, y, e))))
                                << layout.name << " type " << type << " code " << code;
                        }
                    }
                }
                // The destination's guard area must be unchanged after a scaled run.
                EXPECT_TRUE(destination.GuardsIntact());
            }
        }
    }
}

// Lanczos weights do not sum to 1, so only the other methods keep constants.
TEST(ResizeConstant, ConstantImageStaysConstant) {
    // Each method listed here must give exactly the input value everywhere, with no tolerance, at
    // mixed factors.
    for (std::int32_t code : {InterpNearest, InterpLinear, InterpCubic}) {
        for (std::int32_t type : AllTypes) {
            // The value 201 suits 8-bit elements, 51234 suits 16-bit elements, and the negative
            // fraction −3.25 tests the remaining types.
            const double value = type == Type8u ? 201 : type == Type16u ? 51234 : -3.25;
            TestImage source(C4, type, 11, 7);
            source.FillWith(value);
            TestImage destination(C4, type, 40, 30);
            // The destination is 40 × 30, larger than the 36 × 5 that the factors produce, so only
            // that block is checked.
            ASSERT_EQ(RunCore(WholeImageCall(source, destination, 3.3, 0.8, code)), StatusOk);
            // 3.3 x 11 = 36 columns, 0.8 x 7 = 5 rows
            for (std::int32_t y = 0; y < 5; ++y) {
                for (std::int32_t x = 0; x < 36; ++x) {
                    for (int e = 0; e < 4; ++e) {
                        ASSERT_EQ(destination.Get(x, y, e), value) << "code " << code << " type " << type;
                    }
                }
            }
        }
    }
}

// At a factor of two, destination pixel (x, y) must copy source pixel (x / 2, y / 2) exactly, for
// each of the three elements.
TEST(ResizeNearest, MagnificationByTwoCopiesEachPixelToTwoColumnsAndTwoRows) {
    std::mt19937 random(2);
    TestImage source(C3, Type8u, 5, 4);
    source.FillRandom(random);
    TestImage destination(C3, Type8u, 10, 8);
    ASSERT_EQ(RunCore(WholeImageCall(source, destination, 2.0, 2.0, InterpNearest)), StatusOk);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
            for (int e = 0; e < 3; ++e) {
                ASSERT_EQ(destination.Get(x, y, e), source.Get(x / 2, y / 2, e));
            }
        }
    }
}

// A single destination pixel (offered, or all the factors leave) is the source pixel its centre
// maps to, and nothing else is written.
struct OnePixelCase {
    const char* name;
    // The part of the source to resize, given in whole-image coordinates as x, y, width and
    // height.
    ResizeRect region;
    std::int32_t available;  // destination width and height offered
    double scaleX;
    double scaleY;
    std::int32_t sourceX;    // in the whole image
    std::int32_t sourceY;
};

const OnePixelCase OnePixelCases[] = {
    {"OneOfferedAtTwiceTakesTheFirst", {0, 0, 4, 4}, 1, 2.0, 2.0, 0, 0},            // centre 0.25
    {"QuarterOfFourTakesTheMiddle", {0, 0, 4, 4}, 3, 0.25, 0.25, 2, 2},              // trunc(1 + 1e-7) = 1; centre 2.0
    {"PartOfARegion", {1, 2, 3, 2}, 3, 0.4, 0.5, 2, 3},                              // centres 1.25 and 1.0
};

class ResizeNearestOnePixel : public ::testing::TestWithParam<OnePixelCase> {};

TEST_P(ResizeNearestOnePixel, CopiesTheChosenPixelOnly) {
    const OnePixelCase& c = GetParam();
    TestImage source(C3, Type8u, 4, 5);
    for (std::int32_t y = 0; y < 5; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            for (int e = 0; e < 3; ++e) {
                // Each element gets its own value (40y + 10x + e), so the copied pixel identifies
                // which source pixel was chosen.
                source.Set(x, y, e, 40 * y + 10 * x + e);
            }
        }
    }
    TestImage destination(C3, Type8u, 3, 3);
    CoreCall call = WholeImageCall(source, destination, c.scaleX, c.scaleY, InterpNearest);
    call.regionX = c.region.x;
    call.regionY = c.region.y;
    call.regionWidth = c.region.width;
    call.regionHeight = c.region.height;
    // The destination extent offered is limited to c.available in both directions. In the first
    // case it is 1, even though the factor of 2 over the region would give 8.
    call.destinationWidth = call.destinationHeight = c.available;
    ASSERT_EQ(RunCore(call), StatusOk);
    for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            for (int e = 0; e < 3; ++e) {
                // Every pixel other than (0, 0) must still hold 0xCD, which this test takes to be
                // the destination's untouched fill.
                const double expected = x == 0 && y == 0 ? source.Get(c.sourceX, c.sourceY, e) : 0xCD;
                EXPECT_EQ(destination.Get(x, y, e), expected) << "pixel " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ResizeNearestOnePixel, ::testing::ValuesIn(OnePixelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResizeNearest, FloatElementsAreCopiedBitForBit) {
    TestImage source(C1, Type32f, 2, 2);
    // The four bit patterns are written into the 2 × 2 image as raw bytes, by column i % 2 and row
    // i / 2.
    const std::uint32_t patterns[4] = {0x7FC01234u, 0x80000000u, 0x00000001u, 0xFF800000u};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(source.Element(i % 2, i / 2, 0), &patterns[i], 4);
    }
    TestImage destination(C1, Type32f, 2, 2);
    ASSERT_EQ(RunCore(WholeImageCall(source, destination, 1.0, 1.0, InterpNearest)), StatusOk);
    // The comparison is on bytes rather than float values, so the copy must keep each pattern
    // exactly, including patterns that would compare unequal or equal as floats.
    EXPECT_EQ(destination.Contents(), source.Contents());
}

// The fourth element of AC4 pixels and everything outside the block keep their values.
TEST(ResizeLayouts, AlphaOfAC4AndTheRowPaddingAreLeftAlone) {
    std::mt19937 random(4);
    for (std::int32_t code : BuiltMethods) {
        for (std::int32_t type : AllTypes) {
            TestImage source(AC4, type, 9, 9);
            source.FillRandom(random);
            // The destination is filled with 0x5A before the run, so any element the resize writes
            // into would stop matching that fill.
            TestImage destination(AC4, type, 20, 20, 12, 0x5A);
            ASSERT_EQ(RunCore(WholeImageCall(source, destination, 1.7, 1.3, code)), StatusOk);
            const std::vector<std::uint8_t> untouched(ElementBytes(type), 0x5A);
            for (std::int32_t y = 0; y < 20; ++y) {
                for (std::int32_t x = 0; x < 20; ++x) {
                    // Element 3 is the AC4 alpha. Every destination pixel, inside the resized
                    // block or not, must still hold the fill bytes.
                    ASSERT_EQ(std::memcmp(destination.Element(x, y, 3), untouched.data(), untouched.size()), 0);
                }
            }
            EXPECT_TRUE(destination.GuardsIntact());
        }
    }
}

// C1, C3, AC4, C4 and planar images made of the same channels resize channel by channel alike
// (bit for bit in the generic build; the SIMD builds group their pixel kernels differently).
TEST(ResizeLayouts, EveryLayoutGivesTheSameChannels) {
    std::mt19937 random(8);
    const std::int32_t width = 17;
    const std::int32_t height = 12;
    for (std::int32_t code : BuiltMethods) {
        for (std::int32_t type : AllTypes) {
            std::vector<std::unique_ptr<TestImage>> channels;
            std::vector<std::unique_ptr<TestImage>> resized;
            // Each of the four channels is filled at random and resized alone as C1, over the same
            // region and factors used below, to give the reference output for that channel.
            for (int c = 0; c < 4; ++c) {
                channels.push_back(std::make_unique<TestImage>(C1, type, width, height));
                channels.back()->FillRandom(random);
                resized.push_back(std::make_unique<TestImage>(C1, type, 40, 40));
                CoreCall call = WholeImageCall(*channels[c], *resized[c], 2.2, 0.6, code);
                call.regionX = 2;
                call.regionY = 3;
                call.regionWidth = 14;
                call.regionHeight = 9;
                ASSERT_EQ(RunCore(call), StatusOk);
            }
            // The same channels are interleaved or split into planes for each layout. The layout's
            // ElementsPerPixel decides how many of the four channels are used.
            for (const Layout& layout : {C3, AC4, C4, Planar3, Planar4}) {
                TestImage source(layout, type, width, height, 4);
                for (std::int32_t y = 0; y < height; ++y) {
                    for (std::int32_t x = 0; x < width; ++x) {
                        for (int e = 0; e < source.ElementsPerPixel(); ++e) {
                            std::memcpy(source.Element(x, y, e), channels[e]->Element(x, y, 0), ElementBytes(type));
                        }
                    }
                }
                TestImage destination(layout, type, 40, 40);
                CoreCall call = WholeImageCall(source, destination, 2.2, 0.6, code);
                call.regionX = 2;
                call.regionY = 3;
                call.regionWidth = 14;
                call.regionHeight = 9;
                ASSERT_EQ(RunCore(call), StatusOk);
                for (std::int32_t y = 0; y < 40; ++y) {
                    for (std::int32_t x = 0; x < 40; ++x) {
                        for (int e = 0; e < source.ResizedElements(); ++e) {
                            // The tolerance is based on the largest magnitude in that channel's
                            // source, since there is no single source element to compare against.
                            ASSERT_NEAR(destination.Get(x, y, e), resized[e]->Get(x, y, 0),
                                        AllowedDifference(code, type, LargestMagnitude(*channels[e])))
                                << layout.name << " type " << type << " code " << code << " at " << x << "," << y << "," << e;
                        }
                    }
                }
            }
        }
    }
}

// A region whose first row is the image's last row: the linear tables pair that row with the row
// above it at weight 0, and the drivers pass the region's row itself in its place. The output is
// what the same row gives as the top row of an image of two such rows, whatever the rows above
// the region hold: an Inf or NaN there turns no float output into NaN.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct LastRowRegionCase {
    const char* name;
    Layout layout;
    std::int32_t type;
    double scaleX;
    // Every element of rows 0 and 1 is set to this value. These rows lie outside the region and
    // must not affect the output.
    double above;  // every element of the rows above the region
};

// The cases with a factor of 1.0 across also get the exact-value check below. The byte and 16-bit
// cases use each type's largest value above the region instead of Inf or NaN.
const LastRowRegionCase LastRowRegionCases[] = {
    {"C1FloatInfFactorOneAcross", C1, Type32f, 1.0, Inf},
    {"C1FloatNaN", C1, Type32f, 2.0, NaN},
    {"C3FloatInf", C3, Type32f, 2.0, Inf},
    {"AC4FloatNaN", AC4, Type32f, 2.0, NaN},
    {"C4FloatMinusInfFactorOneAcross", C4, Type32f, 1.0, -Inf},
    {"Planar3FloatNaN", Planar3, Type32f, 2.0, NaN},
    {"C3BytesFactorOneAcross", C3, Type8u, 1.0, 255},
    {"C4Sixteen", C4, Type16u, 2.0, 65535},
};

class ResizeLinearLastRowRegion : public ::testing::TestWithParam<LastRowRegionCase> {};

TEST_P(ResizeLinearLastRowRegion, ReadsOnlyTheRegionRow) {
    const LastRowRegionCase& c = GetParam();
    auto regionValue = [](std::int32_t x, int e) { return 3.0 + 10 * x + 2 * e; };
    // The source has three rows, and region row 2 is its last. The reference image alone repeats
    // the region row twice.
    TestImage source(c.layout, c.type, 4, 3, 4);
    TestImage alone(c.layout, c.type, 4, 2, 4);
    for (std::int32_t x = 0; x < 4; ++x) {
        for (int e = 0; e < source.ElementsPerPixel(); ++e) {
            source.Set(x, 0, e, c.above);
            source.Set(x, 1, e, c.above);
            source.Set(x, 2, e, regionValue(x, e));
            alone.Set(x, 0, e, regionValue(x, e));
            alone.Set(x, 1, e, regionValue(x, e));
        }
    }
    TestImage destination(c.layout, c.type, 8, 4);
    // A vertical factor of 2.0 turns the one region row into two destination rows.
    CoreCall call = WholeImageCall(source, destination, c.scaleX, 2.0, InterpLinear);
    call.regionY = 2;
    call.regionHeight = 1;
    ASSERT_EQ(RunCore(call), StatusOk);

    TestImage expected(c.layout, c.type, 8, 4);
    // The reference resizes only the top row of the two equal rows, so any row it is paired with
    // holds the same values.
    CoreCall top = WholeImageCall(alone, expected, c.scaleX, 2.0, InterpLinear);
    top.regionHeight = 1;
    ASSERT_EQ(RunCore(top), StatusOk);

    // Two destination rows, 4 or 8 columns; the rest keeps the fill in both.
    EXPECT_EQ(destination.Contents(), expected.Contents());
    // At a factor of one across and equal rows, linear output must equal the region values
    // exactly.
    if (c.scaleX == 1.0) {
        for (std::int32_t y = 0; y < 2; ++y) {
            for (std::int32_t x = 0; x < 4; ++x) {
                for (int e = 0; e < source.ResizedElements(); ++e) {
                    EXPECT_EQ(destination.Get(x, y, e), regionValue(x, e)) << "pixel " << x << "," << y << "," << e;
                }
            }
        }
    }
    // The run must also leave the guards around the destination intact.
    EXPECT_TRUE(destination.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Table, ResizeLinearLastRowRegion, ::testing::ValuesIn(LastRowRegionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
