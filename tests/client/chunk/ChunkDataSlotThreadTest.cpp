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

using Slot = QUADRON::ChunkDataSlot<QUADRON::SectionLightData>;
constexpr int kCell = 17;

int cellOf(const Slot& slot) { return slot.getValue(kCell); }

// The main thread reads the cell (by read) while the stage thread makes it 5 and takes it back
// to the default, kRounds times, by writeRound.
template <class WriteRound>
void readWhileTheStageThreadWrites(WriteRound&& writeRound, int (*read)(const Slot&) = cellOf)
{
    constexpr int kRounds = 20000;
    Slot slot;
    slot.bind(nullptr, QUADRON::ChunkPos{}, 0);

    ChunkLightRole::beginStages();
    std::atomic<bool> reading{false};
    std::atomic<bool> written{false};
    std::thread stages([&] {
        ChunkLightRole::markStageThread();
        while (!reading.load(std::memory_order_acquire))
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i)
            writeRound(slot);
        written.store(true, std::memory_order_release);
    });
    reading.store(true, std::memory_order_release);
    int wrongValues = 0;
    while (!written.load(std::memory_order_acquire))
    {
        const int value = read(slot);
        wrongValues += value != 0 && value != 5;
    }
    stages.join();
    ChunkLightRole::endStages();

    EXPECT_EQ(wrongValues, 0);
    EXPECT_EQ(slot.getValue(kCell), 0);
    EXPECT_EQ(slot.get(), nullptr);
}

TEST(ChunkDataSlotThreads, MainThreadReadsWhileTheStageThreadReplacesTheArray)
{
    readWhileTheStageThreadWrites([](Slot& slot) {
        slot.setValue(kCell, 5); // a new array
        slot.setValue(kCell, 0); // back to the default: the array goes
    });
}

constexpr int kFirst = kCell & ~15;

void writeRowRound(Slot& slot)
{
    QUADRON::LightRow lit = slot.getRowAsWriter(kFirst);
    lit[kCell - kFirst] = 5;
    lit[0] = 5;
    slot.replaceRow(kFirst, slot.getRowAsWriter(kFirst), lit); // a new array
    const QUADRON::LightRow row = slot.getRowAsWriter(kFirst);
    EXPECT_EQ(row[0], 5);
    EXPECT_EQ(row[kCell - kFirst], 5);
    EXPECT_EQ(row[15], 0);
    slot.replaceRow(kFirst, row, QUADRON::filledLightRow(0)); // back to the default: the array goes
}

// The light spread reads and writes rows whole: the writer's own row read and its row write
// meet the main thread's reads of single cells.
TEST(ChunkDataSlotThreads, MainThreadReadsWhileTheStageThreadWritesRows)
{
    readWhileTheStageThreadWrites(writeRowRound);
}

// A section build copies light a row at a time under one reference of the array.
TEST(ChunkDataSlotThreads, MainThreadReadsRowsWhileTheStageThreadWritesRows)
{
    readWhileTheStageThreadWrites(writeRowRound, [](const Slot& slot) {
        QUADRON::LightRow row{};
        slot.readValues([&](const Slot::Values& values) { row = values.rowAt(kFirst); });
        return int(row[kCell - kFirst]);
    });
}
}
