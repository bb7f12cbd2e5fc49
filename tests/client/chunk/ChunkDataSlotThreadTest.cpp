#include "client/chunk/ChunkDataSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A light slot handed between the thread that writes light during a frame's stages and the
// main thread that reads it meanwhile. Every write here creates or releases the array, so
// each read races a replacement of the slot's pointer; ThreadSanitizer judges the hand-over.
namespace
{
using QUADRON::ChunkLightRole;

TEST(ChunkDataSlotThreads, MainThreadReadsWhileTheStageThreadReplacesTheArray)
{
    constexpr int kCell = 17;
    constexpr int kRounds = 20000;
    QUADRON::ChunkDataSlot<QUADRON::SectionLightData> slot;
    slot.bind(nullptr, QUADRON::ChunkPos{}, 0);

    ChunkLightRole::beginStages();
    std::atomic<bool> reading{false};
    std::atomic<bool> written{false};
    std::thread stages([&] {
        ChunkLightRole::markStageThread();
        while (!reading.load(std::memory_order_acquire))
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i)
        {
            slot.setValue(kCell, 5); // a new array
            slot.setValue(kCell, 0); // back to the default: the array goes
        }
        written.store(true, std::memory_order_release);
    });
    reading.store(true, std::memory_order_release);
    int wrongValues = 0;
    while (!written.load(std::memory_order_acquire))
    {
        const int value = slot.getValue(kCell);
        wrongValues += value != 0 && value != 5;
    }
    stages.join();
    ChunkLightRole::endStages();

    EXPECT_EQ(wrongValues, 0);
    EXPECT_EQ(slot.getValue(kCell), 0);
    EXPECT_EQ(slot.get(), nullptr);
}
}
