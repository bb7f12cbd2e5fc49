/*
 * Checks the per-kind counts and byte totals of MemoryProfiler, first through direct calls and
 * then through objects derived from ObjectStat that report themselves. The fixture creates the
 * single profiler instance before a test and destroys it afterwards, so the totals start at zero.
 * Tracked objects must die before TearDown, while the profiler they report to still exists.
 */
#include "engine/debug/MemoryProfiler.h"
#include "engine/debug/ObjectStat.h"

#include <gtest/gtest.h>

namespace
{
using ZEPH::MemoryProfiler;

class MemoryProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override { MemoryProfiler::create(); }
    void TearDown() override { MemoryProfiler::destroy(); }

    MemoryProfiler& profiler() { return *MemoryProfiler::Instance(); }
};

TEST_F(MemoryProfilerTest, CountsAndBytesNeverGoBelowZero)
{
    EXPECT_EQ(profiler().getCount(MemoryProfiler::Mesh), 0);
    EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Mesh), 0u);

    profiler().addBytes(MemoryProfiler::Mesh, 100, false); // no entry yet: nothing
    profiler().removeCount(MemoryProfiler::Mesh, 100);
    EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Mesh), 0u);
    EXPECT_EQ(profiler().getCount(MemoryProfiler::Mesh), 0);

    profiler().addCount(MemoryProfiler::Mesh);
    profiler().addBytes(MemoryProfiler::Mesh, 100, false);
    // The last argument true takes bytes away: 100 - 30 leaves 70. Taking 500 from those 70 then
    // stops at 0, where an unsigned total would otherwise wrap to a huge value.
    profiler().addBytes(MemoryProfiler::Mesh, 30, true);
    EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Mesh), 70u);
    profiler().addBytes(MemoryProfiler::Mesh, 500, true);
    EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Mesh), 0u);

    // One entry is counted here, so removing ten already passes zero; the second removal starts
    // from zero.
    profiler().removeCount(MemoryProfiler::Mesh, 10);
    profiler().removeCount(MemoryProfiler::Mesh, 10);
    EXPECT_EQ(profiler().getCount(MemoryProfiler::Mesh), 0);
    EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Mesh), 0u);
}

// The smallest tracked object: its kind is set in the constructor, which counts it, and its size
// is a plain field the test can change. A new size reaches the profiler through updateStatSize.
class TrackedTexture : public ZEPH::ObjectStat
{
public:
    TrackedTexture() { setStatKind(MemoryProfiler::Texture); }
    std::uint64_t getMemorySize() const override { return size; }
    std::uint64_t size = 0;
};

TEST_F(MemoryProfilerTest, TrackedObjectsReportTheirLifeAndSize)
{
    {
        TrackedTexture first;
        TrackedTexture second;
        EXPECT_EQ(profiler().getCount(MemoryProfiler::Texture), 2);

        first.size = 4096;
        first.updateStatSize();
        second.size = 1000;
        second.updateStatSize();
        EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Texture), 5096u);

        // A second report replaces the object's earlier one and does not add to it: 1024 + 1000 =
        // 2024, not 5096 + 1024.
        first.size = 1024;
        first.updateStatSize();
        EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Texture), 2024u);

        second.setStatKind(MemoryProfiler::Mesh); // moves with its reported size
        EXPECT_EQ(profiler().getCount(MemoryProfiler::Texture), 1);
        EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Texture), 1024u);
        EXPECT_EQ(profiler().getCount(MemoryProfiler::Mesh), 1);
        second.setStatKind(MemoryProfiler::Mesh); // already its kind: no second count
        EXPECT_EQ(profiler().getCount(MemoryProfiler::Mesh), 1);
    }
    // Both destructors have run by now and taken back the count and the last reported size under
    // the kind each object had at its end.
    EXPECT_EQ(profiler().getCount(MemoryProfiler::Texture), 0);
    EXPECT_EQ(profiler().getMemorySize(MemoryProfiler::Texture), 0u);
    EXPECT_EQ(profiler().getCount(MemoryProfiler::Mesh), 0);
}
}
