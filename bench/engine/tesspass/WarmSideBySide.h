#pragma once

#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

namespace Bench
{
// Rounds of both sides run before the timing: first uses (a driver's first store of a size, a
// first touch of the pass's scratch pages, a program's first link) are paid by the rows before
// this one in a whole run and by no one when the row runs alone.
constexpr int WarmUpRounds = 4;

// As timeSideBySide with perBatch 1, after WarmUpRounds untimed calls of each side, each round
// closed by finish as the timed ones are.
template <typename Ours, typename Reference, typename Finish>
void timeWarmSideBySide(benchmark::State& state, Ours ours, Reference reference, Finish finish)
{
    for (int round = 0; round < WarmUpRounds; ++round)
    {
        ours(0);
        finish();
        reference(0);
        finish();
    }
    timeSideBySide(state, 1, ours, reference, finish);
}
}
