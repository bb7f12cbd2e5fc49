/*
 * Drives the deferred signal queue through the installed global instance: signals are pushed or
 * emitted deferred, nothing reaches a handler until a flush, and a scene tick performs one. The
 * tests pin the number of messages per flush, the capacity limit and the reuse of space, and what
 * handlers may do while a flush runs. They also cover removed targets, a missing queue and the Lua
 * binding. Listeners made by the fixture write into its shared counters, which the tests compare.
 */
#include "logic/messagequeue/MessageQueue.h"
#include "logic/messagequeue/bindings/MessageQueueScriptClass.h"

#include "tests/logic/instance/InstanceTestSupport.h"

using QUADRON::Instance;
using QUADRON::MessageQueue;
using QUADRON::Variant;

namespace
{
class MessageQueueTest : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        QUADRON::registerMessageQueueScriptClass();
        InstanceFixture::SetUp();
        // The queue is handed over by unique_ptr and the member only borrows it. A test that
        // installs another queue must fetch the pointer again, or it is left pointing at the old
        // one.
        MessageQueue::install(std::make_unique<MessageQueue>());
        queue = MessageQueue::getGlobal();
    }

    void TearDown() override
    {
        // Uninstalled before the base fixture is torn down, so no queue of this test outlives its
        // instances.
        MessageQueue::install(nullptr);
        InstanceFixture::TearDown();
    }

    // An instance that counts the emissions of the signal "name" and keeps their first texts.
    Instance* listener()
    {
        // The handler captures the fixture, so several listeners add to the same received, counts
        // and texts.
        Instance* instance = make();
        instance->connect(QUADRON::Signals::name,
                          [this](const ZEPH::String&, const Variant* const* args, std::int32_t count) {
                              ++received;
                              counts.push_back(count);
                              if (count > 0)
                                  texts.emplace_back(args[0]->getText().c_str());
                          });
        return instance;
    }

    // Pushes a message with at most one argument, the other four being empty; 0 means it was
    // accepted.
    std::int32_t push(Instance* target, const Variant& argument = Variant())
    {
        return queue->pushDeferredSignal(target, QUADRON::Signals::name.getId(), argument, Variant(), Variant(),
                                         Variant(), Variant());
    }

    MessageQueue* queue = nullptr;
    int received = 0;
    std::vector<std::int32_t> counts;
    std::vector<std::string> texts;
};
}

TEST_F(MessageQueueTest, FlushesTheSetNumberOfMessagesEachTime)
{
    Instance* target = listener();
    for (int i = 0; i < 25; ++i)
        target->emitSignalDeferred(QUADRON::Signals::name, Variant(std::to_string(i).c_str()));
    // Emitting deferred only queues; no handler has run yet.
    EXPECT_EQ(received, 0);
    std::vector<int> perFlush;
    for (int tick = 0; tick < 3; ++tick)
    {
        const int before = received;
        sceneManager.tick(0);
        perFlush.push_back(received - before);
    }
    // Without a setting a flush delivers ten messages, so 25 take three ticks: 10, 10 and the
    // remaining 5.
    EXPECT_EQ(perFlush, (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(queue->getUsed(), 0u);
    ASSERT_EQ(texts.size(), 25u);
    EXPECT_EQ(texts.front(), "0");
    EXPECT_EQ(texts.back(), "24");
    // An empty flush, then one message into the emptied queue: the next tick delivers it.
    sceneManager.tick(0);
    target->emitSignalDeferred(QUADRON::Signals::name, Variant("late"));
    sceneManager.tick(0);
    EXPECT_EQ(texts.back(), "late");
    EXPECT_EQ(received, 26);
}

TEST_F(MessageQueueTest, MessagesOfARemovedInstanceAreDroppedWithTheirValues)
{
    Instance* target = listener();
    Instance* survivor = listener();
    push(target, Variant("a text long enough to need its own heap block, past any small-string buffer"));
    push(survivor, Variant("kept"));
    // Destroyed while its message is still queued ahead of the survivor's: the flush has to pass
    // over it, reach "kept" and still give back the space of both.
    target->destroy();
    queue->flush();
    EXPECT_EQ(texts, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(queue->getUsed(), 0u);
}

TEST_F(MessageQueueTest, DeferredArgumentsStopAtTheFirstEmptyValue)
{
    Instance* target = listener();
    target->emitSignalDeferred(QUADRON::Signals::name, Variant(1), Variant(), Variant("x"));
    queue->flush();
    // The empty second argument ends the list, so the handler gets one argument and "x" is not
    // delivered though it has a value.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1}));
}

TEST_F(MessageQueueTest, AMessageMustEndBelowTheCapacity)
{
    const std::uint32_t fiveArguments = MessageQueue::HeaderSize + 5 * MessageQueue::SlotSize;
    const struct
    {
        std::uint32_t capacity;
        std::int32_t expected;
    } cases[] = {
        {fiveArguments - 1, MessageQueue::OutOfMemory},
        {fiveArguments, MessageQueue::OutOfMemory}, // ending exactly at the capacity is refused
        {fiveArguments + 1, 0},
    };
    Instance* target = listener();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        // A separate queue that is neither installed nor flushed, so its used size after one push
        // is exactly that message or nothing.
        MessageQueue small(c.capacity);
        const std::size_t before = LogCapture::countContaining("Message queue out of memory");
        EXPECT_EQ(small.pushDeferredSignal(target, QUADRON::Signals::name.getId(), Variant(1), Variant(2),
                                           Variant(3), Variant(4), Variant("five")),
                  c.expected);
        // The log count runs on across cases, hence the difference: a refused push logs once, an
        // accepted one not at all.
        EXPECT_EQ(LogCapture::countContaining("Message queue out of memory"), before + (c.expected == 0 ? 0 : 1));
        EXPECT_EQ(small.getUsed(), c.expected == 0 ? fiveArguments : 0u);
    }
}

TEST_F(MessageQueueTest, ASteadyProducerNeverFillsTheQueueWhileTheConsumerKeepsUp)
{
    // Room for about forty messages, far fewer than pass through.
    MessageQueue::install(std::make_unique<MessageQueue>(40 * (MessageQueue::HeaderSize + MessageQueue::SlotSize)));
    // The pointer from SetUp went stale with the install above.
    queue = MessageQueue::getGlobal();
    Instance* target = listener();
    int sent = 0;
    for (int i = 0; i < 5; ++i, ++sent) // a backlog that keeps every flush from reaching the end
        ASSERT_EQ(push(target, Variant("backlog")), 0);
    // Each tick adds ten and delivers ten, so the five of the backlog stay and at most 15 messages
    // wait. As a message must end below the capacity, 39 fit; if delivered space were not reused,
    // the 40th push, in the fourth tick, would fail.
    for (int tick = 0; tick < 500; ++tick)
    {
        for (int i = 0; i < 10; ++i, ++sent)
            ASSERT_EQ(push(target, Variant(std::to_string(sent).c_str())), 0) << "tick " << tick;
        queue->flush();
    }
    // Drains the last five; then received must equal the 5005 sent, and the last text is "5004".
    while (queue->getUsed() != 0)
        queue->flush();
    EXPECT_EQ(received, sent);
    EXPECT_EQ(texts.back(), std::to_string(sent - 1));
}

TEST_F(MessageQueueTest, HandlersMayQueueMoreButNotFlushAgain)
{
    Instance* target = make();
    int calls = 0;
    target->connect(QUADRON::Signals::name, [&](const ZEPH::String&, const Variant* const*, std::int32_t) {
        ++calls;
        queue->flush(); // refused: a flush is running
        // The first two calls queue one message each, and the flush already running delivers them:
        // one push gives three calls.
        if (calls < 3)
            push(target);
    });
    push(target);
    queue->flush();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(queue->getUsed(), 0u);
}

// A handler that lowers the number per flush below what the running flush has delivered ends
// that flush: it would otherwise never meet the number again and deliver all it finds, messages
// its handlers keep queueing too.
TEST_F(MessageQueueTest, ANumberLoweredDuringTheFlushEndsIt)
{
    Instance* target = make();
    int calls = 0;
    target->connect(QUADRON::Signals::name, [&](const ZEPH::String&, const Variant* const*, std::int32_t) {
        ++calls;
        if (calls == 5)
        {
            // Lowers the limit to 2 when five messages are already delivered, so the running count
            // is past it.
            EXPECT_EQ(luaL_dostring(L, "MessageQueue.Instance():setMsgNumPerFrame(2)"), LUA_OK);
        }
        // Each message queues the next, as a handler that answers a change with another does.
        if (calls < 200)
            push(target);
    });
    push(target);
    queue->flush();
    EXPECT_EQ(calls, 5);
    queue->flush();
    // The message queued by the fifth call was kept; the next flush starts counting afresh and
    // delivers two under the new limit, 5 + 2 = 7.
    EXPECT_EQ(calls, 7);
}

TEST_F(MessageQueueTest, WithoutAQueueDeferredEmissionsAreDropped)
{
    Instance* target = listener();
    MessageQueue::install(nullptr);
    target->emitSignalDeferred(QUADRON::Signals::name, Variant("lost"));
    MessageQueue::install(std::make_unique<MessageQueue>());
    // The listener is still connected and the new queue is flushed, so zero received shows the
    // emission was dropped and not held back for a later queue.
    queue = MessageQueue::getGlobal();
    queue->flush();
    EXPECT_EQ(received, 0);
}

TEST_F(MessageQueueTest, ScriptsSetTheNumberPerFlush)
{
    Instance* target = listener();
    ASSERT_EQ(luaL_dostring(L, "MessageQueue.Instance():setMsgNumPerFrame(3)"), LUA_OK) << lua_tostring(L, -1);
    for (int i = 0; i < 5; ++i)
        push(target);
    queue->flush();
    // Three of the five are delivered; the other two are still queued when the queue is
    // uninstalled.
    EXPECT_EQ(received, 3);
    MessageQueue::install(nullptr);
    // With no queue installed the script gets nil, not an error.
    EXPECT_EQ(eval("MessageQueue.Instance()"), "nil");
}
