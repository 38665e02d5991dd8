// Every build's output bytes, pinned: each call of the table runs in every build of this program
// and the hash of its whole destination (the bytes it writes and those it must leave) must be
// the one recorded. A kernel rewritten for speed has to keep every byte, including those where
// the SIMD builds may differ from the generic build by one; the differential table alone would
// let such a byte move.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ResizeTestSupport.h"
#include "resize/ImageResize.h"
#include "resize/ResizeBuilds.h"

using namespace resize;
using namespace resize_test;

namespace {

std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

struct HashCase {
    Layout layout;
    std::int32_t code;
    ResizeSize from;
    ResizeSize to;
    std::uint64_t generic;  // the generic build's hash
    std::uint64_t sse;      // the SSE build's
    std::uint64_t sse2;     // the SSE2 build's, and the SSE3-class build's (the same code)
};

std::uint64_t Expected(const HashCase& c, const std::string& build) {
    return build == "generic" ? c.generic : build == "sse" ? c.sse : c.sse2;
}

const char* MethodName(std::int32_t code) {
    switch (code) {
    case InterpNearest:
        return "nearest";
    case InterpLinear:
        return "linear";
    case InterpCubic:
        return "cubic";
    case InterpLanczos:
        return "lanczos";
    default:
        return "supersample";
    }
}

std::string Name(const HashCase& c) {
    return std::string(c.layout.name) + " " + MethodName(c.code) + " " + std::to_string(c.from.width) + "x" +
           std::to_string(c.from.height) + ">" + std::to_string(c.to.width) + "x" + std::to_string(c.to.height);
}

// The benchmark's calls (the display's, and a PAL picture enlarged, reduced and halved), and
// small sizes that reach every remainder block of the kernels.
const HashCase Cases[] = {
#include "OutputHashes.inc"
};

// Source and destination rows padded by 5 bytes, so unaligned rows and the untouched bytes after
// each row are part of the hash. 8u C3 goes through the entry, the other layouts through the
// build's core.
std::uint64_t RunCase(const ResizeBuild& build, const HashCase& c) {
    std::mt19937 random(static_cast<std::uint32_t>(c.from.width * 7919 + c.from.height));
    TestImage source(c.layout, Type8u, c.from.width, c.from.height, 5);
    source.FillRandom(random);
    TestImage destination(c.layout, Type8u, c.to.width, c.to.height, 5, 0xA5);
    const double scaleX = static_cast<double>(c.to.width) / c.from.width;
    const double scaleY = static_cast<double>(c.to.height) / c.from.height;
    ResizeStatus status;
    if (c.layout.channelCount == 3 && c.layout.pixelStride == 3) {
        status = build.entry(static_cast<const std::uint8_t*>(source.EngineSource()), c.from, source.Step(),
                             {0, 0, c.from.width, c.from.height},
                             static_cast<std::uint8_t*>(destination.EngineDestination()), destination.Step(), c.to,
                             scaleX, scaleY, c.code);
    } else {
        CoreCall call = WholeImageCall(source, destination, scaleX, scaleY, c.code);
        status = build.core(call.sourceImage, call.sourceWidth, call.sourceHeight, call.sourceStep, call.regionX,
                            call.regionY, call.regionWidth, call.regionHeight, call.destinationImage,
                            call.destinationStep, call.destinationWidth, call.destinationHeight, call.scaleX,
                            call.scaleY, call.shiftX, call.shiftY, call.pixelStride, call.channelCount,
                            call.elementType, call.isPlanar, call.interpolationCode, call.clipMode);
    }
    EXPECT_EQ(status, StatusOk) << build.name << " " << Name(c);
    EXPECT_TRUE(destination.GuardsIntact()) << build.name << " " << Name(c);
    return Fnv1a(destination.Contents());
}

TEST(OutputHashes, EveryBuildWritesTheRecordedBytes) {
    for (const HashCase& c : Cases) {
        for (const ResizeBuild& build : ResizeBuilds()) {
            const std::uint64_t actual = RunCase(build, c);
            EXPECT_EQ(actual, Expected(c, build.name)) << build.name << " " << Name(c) << ": 0x" << std::hex << actual;
        }
    }
}

}  // namespace
