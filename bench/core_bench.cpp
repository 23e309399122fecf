// Cost of one refresh's computation: a full evaluation with both result lines.
// Goal: under 300 ns per evaluation.

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/evaluation.h"
#include "core/number_format.h"

namespace {

struct Combination {
    core::BandScheme scheme;
    core::SlotColours colours;
};

// A fixed pseudo-random spread over every scheme's combinations, so that
// all suffixes, tolerances and rounding paths take part.
std::vector<Combination> spread(std::vector<core::BandScheme> schemes, std::size_t count) {
    // The constant seed repeats the same draws in each call, so builds with the same standard
    // library time the same inputs.
    std::mt19937 random(20160101);
    std::vector<Combination> combinations;
    combinations.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        // Schemes take turns: of 4096 combinations over three schemes, the first gets 1366 and the
        // others 1365 each. The list must not be empty, since its size is the divisor.
        Combination c{schemes[n % schemes.size()], {}};
        for (const core::BandSlot& slot : core::slotsOf(c.scheme)) {
            // Both bounds are inclusive, hence the minus one.
            std::uniform_int_distribution<std::size_t> pick(0, slot.choices->entries.size() - 1);
            c.colours.set(slot.number, slot.choices->entries[pick(random)]);
        }
        combinations.push_back(c);
    }
    return combinations;
}

void runEvaluations(benchmark::State& state, const std::vector<Combination>& combinations) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Combination& c = combinations[i];
        core::Evaluation e = core::evaluateBands(c.scheme, c.colours);
        benchmark::DoNotOptimize(e);
        // Wrapping by comparison keeps a division out of the timed loop.
        if (++i == combinations.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_EvaluateBandsAllSchemes(benchmark::State& state) {
    // Static, so the inputs are built once even if the library calls this function repeatedly to
    // settle the iteration count.
    static const auto combinations =
        spread({core::BandScheme::Bands4, core::BandScheme::Bands5, core::BandScheme::Bands6}, 4096);
    runEvaluations(state, combinations);
}
BENCHMARK(BM_EvaluateBandsAllSchemes);

void BM_EvaluateBands(benchmark::State& state) {
    // The cast relies on each enumerator equalling its band count; slotsOf throws for a number
    // other than 4, 5 or 6.
    const auto combinations = spread({static_cast<core::BandScheme>(state.range(0))}, 4096);
    runEvaluations(state, combinations);
}
BENCHMARK(BM_EvaluateBands)->ArgName("bands")->Arg(4)->Arg(5)->Arg(6);

// The three fixed-point numbers are most of an evaluation's cost.
void BM_FormatFixed3(benchmark::State& state) {
    // The first value is what 47 × 0.01 gives; the last lies just below the rounding tie 1.0005.
    const double values[] = {0.47000000000000003, 4.7, 568.284, 1048.95, 999.0, 1.0004999999999999};
    std::size_t i = 0;
    for (auto _ : state) {
        std::array<char, core::fixed3MaxChars> text;
        benchmark::DoNotOptimize(core::writeFixed3(text.data(), values[i]));
        if (++i == std::size(values)) i = 0;
    }
}
BENCHMARK(BM_FormatFixed3);

}  // namespace

BENCHMARK_MAIN();
