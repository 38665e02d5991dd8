// Super-sampling with a fractional column step works its column bands out once per call into a
// table, and walks them again on every row when the table's allocation is refused: both ways
// must give the same bytes, in every element type, layout and factor.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "AreaReference.h"
#include "ResizeTestSupport.h"
#include "resize/ImageResize.h"
#include "resize/frame/AlignedAllocators.h"

using namespace resize;
using namespace resize_test;

namespace {

TEST(SuperSampleColumnBandTable, RowsWalkingTheirBandsGiveTheTablesBytes) {
    // Fractional column steps (with whole and fractional row steps), one just below a whole step.
    const struct {
        double scaleX;
        double scaleY;
    } factors[] = {{0.4, 0.7}, {0.7, 0.5}, {1.0 / 3.0, 1.0 / 3.0}, {0.55, 1.0}, {0.3, 0.9}, {1.0 / 2.99, 0.25}};
    for (const Layout& layout : AllLayouts) {
        for (const std::int32_t type : AllTypes) {
            for (const auto& f : factors) {
                std::mt19937 random(7);
                TestImage source(layout, type, 37, 23, 4);
                source.FillRandom(random);
                TestImage withTable(layout, type, 37, 23, 4);
                const CoreCall tableCall = WholeImageCall(source, withTable, f.scaleX, f.scaleY, InterpSuperSample);
                ASSERT_EQ(RunSuperSample(tableCall), StatusOk) << Describe(tableCall);
                // The work row is the call's first allocation; each plane's table comes after it.
                for (int refused = 2; refused <= 1 + (layout.planar ? layout.channelCount : 1); ++refused) {
                    TestImage walked(layout, type, 37, 23, 4);
                    const CoreCall walkCall = WholeImageCall(source, walked, f.scaleX, f.scaleY, InterpSuperSample);
                    resize::testing::RefuseAllocation(refused);
                    const ResizeStatus status = RunSuperSample(walkCall);
                    resize::testing::StopRefusingAllocations();
                    ASSERT_EQ(status, StatusOk) << Describe(walkCall);
                    EXPECT_EQ(walked.Contents(), withTable.Contents()) << Describe(walkCall) << ", allocation " << refused;
                    EXPECT_TRUE(walked.GuardsIntact());
                }
            }
        }
    }
}

}  // namespace
