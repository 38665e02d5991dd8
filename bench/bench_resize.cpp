// Speed of the resize entry in every build of the engine: the display's two calls (height
// doubling with linear interpolation, full-screen fitting with nearest), cubic height doubling,
// and each method enlarging and reducing a 720x576 picture. With OpenCV installed, cv::resize on one thread runs
// the same calls for comparison. Names: build/call, e.g. "sse/DisplayHeightDoublingLinear".
// By default each benchmark runs 5 times, the repetitions of all benchmarks interleaved in random
// order, and the run ends with one table of every call: the median CPU time of each build and
// of OpenCV side by side, with the best SIMD build against OpenCV and the slowest SIMD build
// against the generic build. Google Benchmark's own flags override the defaults.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "resize/ImageResize.h"
#include "resize/ResizeBuilds.h"

#ifdef QUENLO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

struct Picture {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> pixels;

    Picture(std::int32_t w, std::int32_t h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {
        std::mt19937 random(1);
        for (auto& p : pixels) {
            p = static_cast<std::uint8_t>(random());
        }
    }
};

struct BenchCall {
    const char* name;
    resize::ResizeSize from;
    resize::ResizeSize to;
    std::int32_t code;
};

// A 720x576 picture enlarged to 1440x1152 and reduced to 352x288 by every method (super-sampling
// reduces only: exactly 2:1, whole steps and integer sums, and to 352x288, fractional steps and
// float sums), linear also exactly 2:1, beside the display's own calls.
constexpr BenchCall Calls[] = {
    {"DisplayHeightDoublingLinear", {720, 288}, {720, 576}, resize::InterpLinear},
    {"DisplayFullScreenNearest", {704, 480}, {1920, 1080}, resize::InterpNearest},
    {"HeightDoublingCubic", {720, 288}, {720, 576}, resize::InterpCubic},
    {"NearestEnlarge", {720, 576}, {1440, 1152}, resize::InterpNearest},
    {"NearestReduce", {720, 576}, {352, 288}, resize::InterpNearest},
    {"LinearEnlarge", {720, 576}, {1440, 1152}, resize::InterpLinear},
    {"LinearReduce", {720, 576}, {352, 288}, resize::InterpLinear},
    {"LinearHalf", {720, 576}, {360, 288}, resize::InterpLinear},
    {"CubicEnlarge", {720, 576}, {1440, 1152}, resize::InterpCubic},
    {"CubicReduce", {720, 576}, {352, 288}, resize::InterpCubic},
    {"LanczosEnlarge", {720, 576}, {1440, 1152}, resize::InterpLanczos},
    {"LanczosReduce", {720, 576}, {352, 288}, resize::InterpLanczos},
    {"SuperSampleHalf", {720, 576}, {360, 288}, resize::InterpSuperSample},
    {"SuperSampleFractional", {720, 576}, {352, 288}, resize::InterpSuperSample},
};

void RunBuild(benchmark::State& state, resize::ResizeRoutine entry, const BenchCall& call) {
    const Picture source(call.from.width, call.from.height);
    Picture destination(call.to.width, call.to.height);
    const double scaleX = static_cast<double>(call.to.width) / call.from.width;
    const double scaleY = static_cast<double>(call.to.height) / call.from.height;
    for (auto _ : state) {
        const resize::ResizeStatus status =
            entry(source.pixels.data(), call.from, 3 * call.from.width,
                  {0, 0, call.from.width, call.from.height}, destination.pixels.data(),
                  3 * call.to.width, call.to, scaleX, scaleY, call.code);
        if (status != resize::StatusOk) {
            state.SkipWithError("resize failed");
        }
        benchmark::DoNotOptimize(destination.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * call.to.width * call.to.height);
}

#ifdef QUENLO_HAVE_OPENCV
int OpenCvInterpolation(std::int32_t code) {
    switch (code) {
    case resize::InterpNearest:
        return cv::INTER_NEAREST;
    case resize::InterpLinear:
        return cv::INTER_LINEAR;
    case resize::InterpCubic:
        return cv::INTER_CUBIC;
    case resize::InterpLanczos:
        return cv::INTER_LANCZOS4;
    default:
        return cv::INTER_AREA;
    }
}

void RunOpenCv(benchmark::State& state, const BenchCall& call) {
    cv::setNumThreads(1);
    const Picture source(call.from.width, call.from.height);
    const cv::Mat in(cv::Size(call.from.width, call.from.height), CV_8UC3,
                     const_cast<std::uint8_t*>(source.pixels.data()));
    const cv::Size to(call.to.width, call.to.height);
    cv::Mat out(to, CV_8UC3);
    for (auto _ : state) {
        cv::resize(in, out, to, 0, 0, OpenCvInterpolation(call.code));
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * call.to.width * call.to.height);
}
#endif

void RegisterAll() {
    for (const BenchCall& call : Calls) {
        for (const resize::ResizeBuild& build : resize::ResizeBuilds()) {
            benchmark::RegisterBenchmark((std::string(build.name) + "/" + call.name).c_str(),
                                         [entry = build.entry, &call](benchmark::State& state) {
                                             RunBuild(state, entry, call);
                                         });
        }
#ifdef QUENLO_HAVE_OPENCV
        benchmark::RegisterBenchmark((std::string("opencv/") + call.name).c_str(),
                                     [&call](benchmark::State& state) { RunOpenCv(state, call); });
#endif
    }
}

// The console output, and at the end the table of medians (or of single runs, without
// repetitions) by call and build, in microseconds of CPU time.
class TableReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a copied or redirected run reads plainly.
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !run.error_occurred) {
                const std::string& name = run.run_name.function_name;
                const std::size_t slash = name.find('/');
                times_[name.substr(slash + 1)][name.substr(0, slash)] = ToMicroseconds(run.GetAdjustedCPUTime(), run.time_unit);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::vector<std::string> builds;
        for (const resize::ResizeBuild& build : resize::ResizeBuilds()) {
            builds.emplace_back(build.name);
        }
        builds.emplace_back("opencv");
        std::printf("\nMedian CPU time per call, us\n%-28s", "call");
        for (const std::string& build : builds) {
            std::printf(" %9s", build.c_str());
        }
        std::printf(" %14s %15s\n", "bestSIMD/cv", "worstSIMD/gen");
        for (const BenchCall& call : Calls) {
            const auto found = times_.find(call.name);
            if (found == times_.end()) {
                continue;
            }
            const std::map<std::string, double>& row = found->second;
            std::printf("%-28s", call.name);
            double best = 0.0;
            double worst = 0.0;
            for (const std::string& build : builds) {
                const auto time = row.find(build);
                if (time == row.end()) {
                    std::printf(" %9s", "-");
                    continue;
                }
                std::printf(" %9.1f", time->second);
                if (build != "generic" && build != "opencv") {
                    best = best == 0.0 ? time->second : std::min(best, time->second);
                    worst = std::max(worst, time->second);
                }
            }
            const auto ratio = [&](double simd, const char* other) {
                const auto time = row.find(other);
                if (simd > 0.0 && time != row.end() && time->second > 0.0) {
                    std::printf(" %*.3f", std::string_view(other) == "opencv" ? 14 : 15, simd / time->second);
                } else {
                    std::printf(" %*s", std::string_view(other) == "opencv" ? 14 : 15, "-");
                }
            };
            ratio(best, "opencv");
            ratio(worst, "generic");
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    static double ToMicroseconds(double value, benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return value / 1e3;
        case benchmark::kMillisecond:
            return value * 1e3;
        case benchmark::kSecond:
            return value * 1e6;
        default:
            return value;
        }
    }

    std::map<std::string, std::map<std::string, double>> times_;  // call, build: microseconds
};

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    // The defaults go first, so the caller's own flags override them.
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.2";
    arguments.insert(arguments.end(), {repetitions, interleaving, aggregates, minTime});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
