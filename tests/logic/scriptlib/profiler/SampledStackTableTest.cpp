/*
 * Checks how a table of sampled stacks hashes, counts and evicts them. add either raises the count
 * of a stack the table holds or gives it a place, and passes a record that loses its place to the
 * callback. Draining with takeAll empties the table, so drained and evicted records together
 * account for the samples.
 */
#include "logic/scriptlib/profiler/SampledStackTable.h"

#include <gtest/gtest.h>

#include <vector>

using QUADRON::SampledStackTable;
using QUADRON::StackRecord;

namespace
{
std::vector<StackRecord> takeAll(SampledStackTable& table)
{
    std::vector<StackRecord> records;
    table.takeAll([&](const StackRecord& record) { records.push_back(record); });
    return records;
}
}

TEST(SampledStackTable, HashRotatesAndWeighsEachId)
{
    const std::int32_t ids[] = {3, 4};
    EXPECT_EQ(SampledStackTable::hash(ids, 0), 0u);
    // Each step rotates the hash left by 8 bits and adds id * 41: 3 gives 123, and 4 then adds
    // 164.
    EXPECT_EQ(SampledStackTable::hash(ids, 1), 123u);
    EXPECT_EQ(SampledStackTable::hash(ids, 2), (123u << 8) + 164u);
    const std::int32_t wide[] = {0x7fffffff, 5, 6, 7, 8};
    // This product is 0x7fffffd7, so the next shift pushes set bits off the top; a plain shift
    // without the rotation would lose them.
    const std::uint32_t first = 0x7fffffffu * 41u;
    std::uint32_t expected = first;
    for (int i = 1; i < 5; ++i)
        expected = ((expected << 8) | (expected >> 24)) + static_cast<std::uint32_t>(wide[i]) * 41u;
    EXPECT_EQ(SampledStackTable::hash(wide, 5), expected);
}

TEST(SampledStackTable, CountsRepeatedStacksAndEmptyOnes)
{
    SampledStackTable table;
    const std::int32_t ids[] = {3, 4, 5};
    std::vector<StackRecord> evicted;
    const auto keep = [&](const StackRecord& record) { evicted.push_back(record); };
    table.add(ids, 3, keep);
    table.add(ids, 3, keep);
    table.add(ids, 0, keep);
    EXPECT_TRUE(evicted.empty());
    const auto records = takeAll(table);
    ASSERT_EQ(records.size(), 2u);
    // Depth 0 hashes to bucket 0, ahead of the other stack in table order.
    EXPECT_EQ(records[0].depth, 0);
    EXPECT_EQ(records[0].count, 1);
    EXPECT_EQ(records[1].depth, 3);
    EXPECT_EQ(records[1].count, 2);
    EXPECT_EQ(records[1].ids[2], 5);
    EXPECT_TRUE(takeAll(table).empty());
}

TEST(SampledStackTable, EqualDepthCollisionTakesAPlaceAndPushesTheLeastCountedOut)
{
    SampledStackTable table;
    // At depth 1, ids that agree in their low ten bits share a bucket.
    const std::int32_t first[] = {3};
    // 1024 * 41 is a multiple of 1024, so the larger id leaves the low ten bits of the hash alone.
    const std::int32_t second[] = {3 + 1024};
    ASSERT_EQ(SampledStackTable::hash(first, 1) % 1024, SampledStackTable::hash(second, 1) % 1024);
    std::vector<StackRecord> evicted;
    const auto keep = [&](const StackRecord& record) { evicted.push_back(record); };
    table.add(first, 1, keep);
    for (int i = 0; i < 5; ++i)
        table.add(second, 1, keep);

    ASSERT_EQ(evicted.size(), 1u);
    EXPECT_EQ(evicted[0].ids[0], 3);
    EXPECT_EQ(evicted[0].count, 1);
    // The counts are summed, so the check holds however many records the five samples ended up in.
    int samples = 0;
    for (const StackRecord& record : takeAll(table))
    {
        EXPECT_EQ(record.ids[0], 3 + 1024);
        samples += record.count;
    }
    EXPECT_EQ(samples, 5);
}
