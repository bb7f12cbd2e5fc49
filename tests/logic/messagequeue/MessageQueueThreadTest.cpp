#include "logic/messagequeue/MessageQueue.h"

#include "tests/logic/instance/InstanceTestSupport.h"

#include <atomic>
#include <chrono>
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

TEST_F(MessageQueueThreads, AWorkerQueuesSafelyWhileTheQueueIsReplaced)
{
    // As a convex decomposition's completion does, from its own thread, while worlds come and go.
    Instance* target = make();
    std::atomic<int> received{0};
    target->connect(QUADRON::Signals::name,
                    [&](const ZEPH::String&, const Variant* const*, std::int32_t) { ++received; });
    const std::int64_t runtimeId = target->getRuntimeID();
    constexpr int total = 20000;
    std::atomic<bool> done{false};
    MessageQueue::install(std::make_unique<MessageQueue>());
    std::thread worker([&] {
        for (int i = 0; i < total; ++i)
        {
            Instance::emitSignalDeferredTo(runtimeId, QUADRON::Signals::name, Variant(i));
            std::this_thread::yield();
        }
        done = true;
    });
    while (!done)
    {
        MessageQueue* queue = MessageQueue::getGlobal();
        if (queue->getUsed() == 0)
        {
            std::this_thread::yield();
            continue;
        }
        queue->setMsgNumPerFrame(total);
        queue->flush();
        // What arrived since the flush goes with the replaced queue.
        MessageQueue::install(std::make_unique<MessageQueue>());
    }
    worker.join();
    MessageQueue::getGlobal()->setMsgNumPerFrame(total);
    MessageQueue::getGlobal()->flush();
    EXPECT_GT(received.load(), 0);
    EXPECT_LE(received.load(), total);
}
