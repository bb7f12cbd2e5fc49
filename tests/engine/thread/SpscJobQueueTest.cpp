/*
 * Tests SpscJobQueue, a queue between one producer and one consumer that keeps its jobs in a ring
 * of blocks. A block of n slots holds n - 1 jobs, which is where the 15, 31 and 511 in the cases
 * come from. Except in the last test one thread plays both sides: enqueueNumbered adds numbered
 * jobs and drain runs them, so the vector they append to shows lost jobs as well as wrong order.
 */
#include "engine/thread/SpscJobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
using Slots = std::vector<std::size_t>;

// Queues count jobs that append first, first + 1, ... to ran.
void enqueueNumbered(SpscJobQueue& queue, std::vector<int>& ran, int first, int count)
{
    // Each job refers to ran, which must live until the jobs have run. A failed ASSERT leaves only
    // this helper; the caller notices the missing jobs by its own size check.
    for (int i = first; i < first + count; ++i)
        ASSERT_TRUE(queue.enqueue([&ran, i] { ran.push_back(i); }));
}

void drain(SpscJobQueue& queue)
{
    SpscJobQueue::Job job;
    while (queue.dequeue(job))
        job();
}

TEST(SpscJobQueue, CapacitySetsTheFirstBlocks)
{
    // Up to 1023 there is one block, the smallest power of two above the capacity: 511 fits in 512
    // slots, but 512 needs 1024. Beyond that, 2000 gives 3021 / 511 = 5 blocks and 5110 gives 6131
    // / 511 = 11, rounded down.
    struct Case
    {
        std::size_t capacity;
        Slots slots;
    } cases[] = {
        {15, {16}},      // the worker thread's queue
        {510, {512}},    // the task queue's
        {511, {512}},
        {512, {1024}},
        {1023, {1024}},
        {1024, Slots(4, 512)}, // (c + 1021) / 511 blocks of 512 from here on
        {2000, Slots(5, 512)},
        {5110, Slots(11, 512)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        SpscJobQueue queue(c.capacity);
        EXPECT_EQ(queue.blockSlots(), c.slots);
        EXPECT_EQ(queue.size(), 0u);
    }
}

TEST(SpscJobQueue, FullBlockGrowsByDoublingUpTo512Slots)
{
    // Blocks of 16 and 32 slots hold 15 + 31 = 46 jobs, so the 47th brings in a block of 64. A
    // block of 512 is followed by another of 512, and one of 1024 by one of its own size. Five
    // blocks of 512 hold 2555 jobs, so job 2556 needs a sixth.
    struct Case
    {
        std::size_t capacity;
        int jobs;
        Slots slots;
    } cases[] = {
        {15, 15, {16}},
        {15, 16, {16, 32}},
        {15, 15 + 31 + 1, {16, 32, 64}},
        {510, 511, {512}},
        {510, 512, {512, 512}}, // not 1024
        {510, 511 + 511 + 1, {512, 512, 512}},
        {1023, 1024, {1024, 1024}},
        {2000, 5 * 511 + 1, Slots(6, 512)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.capacity << " / " << c.jobs);
        SpscJobQueue queue(c.capacity);
        std::vector<int> ran;
        enqueueNumbered(queue, ran, 0, c.jobs);
        EXPECT_EQ(queue.blockSlots(), c.slots);
        EXPECT_EQ(queue.size(), static_cast<std::size_t>(c.jobs));
        drain(queue);
        ASSERT_EQ(ran.size(), static_cast<std::size_t>(c.jobs));
        for (int i = 0; i < c.jobs; ++i)
            ASSERT_EQ(ran[i], i);
        EXPECT_EQ(queue.size(), 0u);
    }
}

TEST(SpscJobQueue, DrainedBlockIsReusedWithoutAllocating)
{
    SpscJobQueue queue(510);
    std::vector<int> ran;
    enqueueNumbered(queue, ran, 0, 512); // the second block holds one job
    drain(queue);
    ASSERT_EQ(queue.blockSlots(), Slots({512, 512}));
    // The consumer now reads the second block; the first one, drained, is next in the ring.
    enqueueNumbered(queue, ran, 512, 511 + 300);
    // The second block, empty again, takes 511 of the new jobs and the first one the other 300, so
    // no third block is needed.
    EXPECT_EQ(queue.blockSlots().size(), 2u);
    EXPECT_EQ(queue.size(), 811u);
    drain(queue);
    ASSERT_EQ(ran.size(), 512u + 811u);
    for (std::size_t i = 0; i < ran.size(); ++i)
        ASSERT_EQ(ran[i], static_cast<int>(i));
}

TEST(SpscJobQueue, DestroysTheJobsLeftInEveryBlock)
{
    auto shared = std::make_shared<int>(0);
    {
        SpscJobQueue queue(15);
        // 15 jobs fill the first block and 25 go into the second, so the destructor has to clear
        // more than the block being read.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(queue.enqueue([shared] {}));
        SpscJobQueue::Job taken;
        ASSERT_TRUE(queue.dequeue(taken));
        taken = nullptr;
        // With taken cleared, 39 queued copies and shared itself make 40; a copy left behind in
        // the dequeued slot would make it 41.
        EXPECT_EQ(shared.use_count(), 40);
    }
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(SpscJobQueue, OrderHoldsAcrossBlocksBetweenTwoThreads)
{
    // Bursts let the producer run ahead (growing and reusing blocks) and then fall behind.
    for (const std::size_t capacity : {std::size_t(15), std::size_t(510), std::size_t(2000)})
    {
        SCOPED_TRACE(capacity);
        SpscJobQueue queue(capacity);
        constexpr int Count = 200000;
        // Plain ints are enough, as the jobs that change them run only on the consuming thread.
        int next = 0;
        int outOfOrder = 0;
        std::thread producer(
            [&]
            {
                for (int i = 0; i < Count; ++i)
                {
                    SpscJobQueue::Job job = [&next, &outOfOrder, i]
                    {
                        // A lost job shows up too: without job 7, job 8 finds next at 7, adds one
                        // to outOfOrder and sets next to 9, so the loop below still ends.
                        outOfOrder += i != next ? 1 : 0;
                        next = i + 1;
                    };
                    // The retry relies on a refused enqueue leaving job untouched; had it been
                    // moved from, its work would be lost.
                    while (!queue.enqueue(std::move(job)))
                        std::this_thread::yield();
                    if (i % 4096 == 0)
                        std::this_thread::yield();
                }
            });
        SpscJobQueue::Job job;
        while (next < Count)
        {
            if (queue.dequeue(job))
                job();
            else
                std::this_thread::yield();
        }
        producer.join();
        EXPECT_EQ(outOfOrder, 0);
        EXPECT_FALSE(queue.dequeue(job));
        EXPECT_EQ(queue.size(), 0u);
    }
}
}
}
