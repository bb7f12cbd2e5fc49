#include "logic/messagequeue/MessageQueue.h"

#include "tests/logic/instance/InstanceTestSupport.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using QUADRON::Instance;
using QUADRON::MessageQueue;
using QUADRON::Variant;

namespace
{
// Each test installs the queue it needs.
class MessageQueueThreads : public InstanceTest::InstanceFixture
{
protected:
    void TearDown() override
    {
        MessageQueue::install(nullptr);
        InstanceFixture::TearDown();
    }
};
}

TEST_F(MessageQueueThreads, AProducerThreadAndTheFlushingThreadKeepEveryMessageInOrder)
{
    // A small queue, so the flush moves the undispatched messages while the producer appends, and
    // a flush that often finds it empty without the lock.
    MessageQueue::install(std::make_unique<MessageQueue>(64 * (MessageQueue::HeaderSize + MessageQueue::SlotSize)));
    MessageQueue* queue = MessageQueue::getGlobal();
    Instance* target = make();
    std::vector<std::int64_t> values;
    target->connect(QUADRON::Signals::name, [&](const ZEPH::String&, const Variant* const* args, std::int32_t) {
        values.push_back(args[0]->getInteger());
    });
    constexpr std::int64_t total = 20000;
    const std::int64_t runtimeId = target->getRuntimeID();
    const std::int32_t signalId = QUADRON::Signals::name.getId();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (std::int64_t i = 0; i < total && !stop; ++i)
        {
            const Variant value(i);
            const Variant* const args[] = {&value};
            while (queue->pushSignal(runtimeId, signalId, args, 1) != 0 && !stop)
                std::this_thread::yield();
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (static_cast<std::int64_t>(values.size()) < total && std::chrono::steady_clock::now() < deadline)
        queue->flush();
    stop = true;
    producer.join();
    ASSERT_EQ(static_cast<std::int64_t>(values.size()), total);
    for (std::int64_t i = 0; i < total; ++i)
        ASSERT_EQ(values[static_cast<std::size_t>(i)], i);
}

// A convex decomposition ends on its own thread and queues its signal by runtime id, while the
// main thread replaces the queue (a world after another) and removes it (the world gone).
TEST_F(MessageQueueThreads, WorkerEmissionsRaceTheQueueBeingReplacedAndRemoved)
{
    constexpr std::int64_t someRuntimeId = 7;
    constexpr std::uint32_t smallCapacity = 64u << 10;
    const auto emitFromWorker = [] {
        Instance::emitSignalDeferredTo(someRuntimeId, QUADRON::Signals::on_vacd_ready, Variant(1));
    };
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        while (!stop.load(std::memory_order_relaxed))
        {
            emitFromWorker();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 3000; ++round)
    {
        MessageQueue::install(std::make_unique<MessageQueue>(smallCapacity));
        MessageQueue::getGlobal()->flush();
        if (round % 100 == 0)
            MessageQueue::install(nullptr);
    }
    stop = true;
    worker.join();

    // Still routed: a worker's emission lands in the queue installed last.
    MessageQueue::install(std::make_unique<MessageQueue>(smallCapacity));
    std::thread(emitFromWorker).join();
    EXPECT_GT(MessageQueue::getGlobal()->getUsed(), 0u);
}
