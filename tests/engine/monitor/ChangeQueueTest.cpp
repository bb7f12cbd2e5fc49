/*
 * Drives the monitor's change queue from a single thread: how much it holds, what a failed enqueue
 * or dequeue leaves behind, and whether order and record contents survive. Records are built from
 * a number, so a dequeued one can be checked by building it again.
 */
#include "engine/monitor/ResourceMonitor.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
ResourceChangeEvent numberedChange(int number)
{
    ResourceChangeEvent record;
    record.type = number;
    record.name = String("/game/shaders/") + std::to_string(number).c_str() + ".vs";
    return record;
}

class ChangeQueueTest : public ::testing::Test
{
protected:
    ResourceMonitor::ChangeQueue m_queue{ResourceMonitor::ChangeQueueRequest};
};

TEST_F(ChangeQueueTest, Holds511RecordsAndTakesOneMoreAfterADequeue)
{
    EXPECT_EQ(m_queue.max_capacity(), 511u);
    for (int i = 0; i < 511; ++i)
        ASSERT_TRUE(m_queue.try_enqueue(numberedChange(i))) << i;
    EXPECT_FALSE(m_queue.try_enqueue(numberedChange(511)));
    // Exact here despite the method's name, as no other thread touches the queue.
    EXPECT_EQ(m_queue.size_approx(), 511u);

    ResourceChangeEvent out;
    ASSERT_TRUE(m_queue.try_dequeue(out));
    EXPECT_EQ(out.type, 0);
    // Taking out record 0 frees one slot: 512 fills it and 513 is refused. The refused 511 was not
    // kept.
    EXPECT_TRUE(m_queue.try_enqueue(numberedChange(512)));
    EXPECT_FALSE(m_queue.try_enqueue(numberedChange(513)));
}

TEST_F(ChangeQueueTest, DequeueOnEmptyLeavesTheCallersRecord)
{
    ResourceChangeEvent out = numberedChange(7);
    // Set by hand because numberedChange leaves this field alone; a dequeue that cleared the
    // record before failing would show here.
    out.secondName = "kept";
    EXPECT_FALSE(m_queue.try_dequeue(out));
    EXPECT_EQ(out.type, 7);
    EXPECT_EQ(out.name, "/game/shaders/7.vs");
    EXPECT_EQ(out.secondName, "kept");

    // Emptied again after use, too.
    ASSERT_TRUE(m_queue.try_enqueue(numberedChange(1)));
    ASSERT_TRUE(m_queue.try_dequeue(out));
    EXPECT_FALSE(m_queue.try_dequeue(out));
    EXPECT_EQ(out.type, 1);
}

TEST_F(ChangeQueueTest, KeepsOrderAcrossTheWrapOfItsSlots)
{
    // Batches of 300 in and out move the slots round the 512-slot block several times.
    int next = 0;
    // Six rounds pass 1800 records through 512 slots, about three and a half times round. Draining
    // after each batch keeps 300 below the limit of 511.
    int expected = 0;
    for (int round = 0; round < 6; ++round)
    {
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(m_queue.try_enqueue(numberedChange(next++)));
        ResourceChangeEvent out;
        while (m_queue.try_dequeue(out))
        {
            ASSERT_EQ(out.type, expected);
            ASSERT_EQ(out.name, numberedChange(expected).name);
            ++expected;
        }
    }
    EXPECT_EQ(expected, next);
}

TEST_F(ChangeQueueTest, RecordsComeOutWhole)
{
    ResourceChangeEvent in;
    in.type = ResourceChangeType::Renamed;
    // Too long for a string's inline buffer, so a record copied byte by byte would share or lose
    // its text.
    in.name = "/game/Media/shader/a_long_enough_name_to_live_on_the_heap_before.vs";
    in.secondName = "/game/Media/shader/a_long_enough_name_to_live_on_the_heap_after.vs";
    in.fileName = "a_long_enough_name_to_live_on_the_heap_after.vs";
    in.ext = "vs";
    in.group = "General";
    in.folder = "/game/Media/shader";
    ASSERT_TRUE(m_queue.try_enqueue(in));

    ResourceChangeEvent out;
    ASSERT_TRUE(m_queue.try_dequeue(out));
    EXPECT_EQ(out.type, in.type);
    EXPECT_EQ(out.name, in.name);
    EXPECT_EQ(out.secondName, in.secondName);
    EXPECT_EQ(out.fileName, in.fileName);
    EXPECT_EQ(out.ext, in.ext);
    EXPECT_EQ(out.group, in.group);
    EXPECT_EQ(out.folder, in.folder);
}
}
}
