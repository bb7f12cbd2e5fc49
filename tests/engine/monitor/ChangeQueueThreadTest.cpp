#include "engine/monitor/ResourceMonitor.h"

#include <gtest/gtest.h>

#include <thread>

namespace ZEPH
{
namespace
{
// The watcher's side and the main thread's side at once, the producer spinning on a full
// queue: every record arrives, in order, with its text.
TEST(ChangeQueueThreads, OneProducerAndOneConsumerLoseAndReorderNothing)
{
    constexpr int kRecords = 1000000;
    ResourceMonitor::ChangeQueue queue(ResourceMonitor::ChangeQueueRequest);
    const auto extensionOf = [](int number) { return number % 3 == 0 ? "vs" : number % 3 == 1 ? "ps" : "png"; };

    std::thread producer(
        [&]
        {
            for (int i = 0; i < kRecords; ++i)
            {
                ResourceChangeEvent record;
                record.type = i;
                record.ext = extensionOf(i);
                while (!queue.try_enqueue(record))
                    std::this_thread::yield();
            }
        });

    int received = 0;
    int firstWrong = -1;
    ResourceChangeEvent record;
    while (received < kRecords)
    {
        if (!queue.try_dequeue(record))
            continue;
        if (firstWrong < 0 && (record.type != received || record.ext != extensionOf(received)))
            firstWrong = received;
        ++received;
    }
    producer.join();
    EXPECT_EQ(firstWrong, -1);
    EXPECT_FALSE(queue.try_dequeue(record));
}
}
}
