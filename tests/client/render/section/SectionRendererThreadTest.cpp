#include "tests/client/render/section/SectionRendererFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using QUADRON::SectionRenderer;

namespace
{
class SectionRendererThreads : public SectionRendererTest::SectionRendererFixture
{
};
}

// The tessellation thread runs a step while the main thread marks the section dirty: whatever
// the interleaving, the mark survives and the section is rebuilt.
TEST_F(SectionRendererThreads, DirtyMarkLandingDuringAStepIsNeverLost)
{
    SectionRenderer& r = renderer(0, 3, 0);
    std::atomic<int> round{-1};
    std::atomic<int> stepped{-1};
    constexpr int kRounds = 20000;
    std::thread tessThread([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            while (round.load(std::memory_order_acquire) != i)
                std::this_thread::yield();
            r.toPrepareSection();
            r.skipToOccluderStep();
            stepped.store(i, std::memory_order_release);
        }
    });
    int lost = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        r.setBuildState(SectionRenderer::StateReady);
        round.store(i, std::memory_order_release);
        // Vary where the mark lands relative to the step.
        for (int spin = 0; spin < i % 512; ++spin)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        r.markDirty();
        while (stepped.load(std::memory_order_acquire) != i)
            std::this_thread::yield();
        lost += r.getBuildState() != SectionRenderer::StateReleased ? 1 : 0;
    }
    tessThread.join();
    EXPECT_EQ(lost, 0);
}
