/*
 * Exercises how an Instance connects, emits, defers and removes signal handlers, and how scene
 * events reach Lua. Instances come from the fixture's make(), which records their runtime ids for
 * teardown. Most tests connect handlers that append text to a shared list, emit, and compare the
 * whole list, so a missing, extra or reordered call fails the comparison. The scene event tests
 * instead read back the Lua table that the fixture's scene_event function fills.
 */
#include "InstanceTestSupport.h"

#include <memory>

using QUADRON::Instance;
using QUADRON::Signal;
using QUADRON::Variant;
namespace Signals = QUADRON::Signals;

namespace
{
class InstanceSignal : public InstanceTest::InstanceFixture
{
protected:
    // A handler that appends its tag and the argument count it saw.
    QUADRON::SignalHandler recorder(const char* tag)
    {
        // The closure keeps the raw tag pointer and the fixture's address, so a tag must outlive
        // the handler; the tests pass string literals. With tag "a" and two arguments it appends
        // "a:2".
        return [this, tag](const ZEPH::String&, const Variant* const*, std::int32_t count) {
            calls.push_back(std::string(tag) + ":" + std::to_string(count));
        };
    }

    // Starts empty in each test, because googletest builds a new fixture object for each one.
    std::vector<std::string> calls;
};
}

TEST_F(InstanceSignal, ConnectionIdsCountAcrossInstancesAndSignals)
{
    Instance* one = make();
    Instance* two = make();
    const std::int32_t first = one->connect(Signals::size, recorder("a"));
    // An empty handler is refused with -1 and uses up no id: the next connection, though on the
    // other instance and another signal, gets first + 1.
    EXPECT_EQ(two->connect(Signals::size, QUADRON::SignalHandler()), -1);
    EXPECT_EQ(two->connect(Signals::position, recorder("b")), first + 1);
    EXPECT_EQ(one->connect(Signals::position, recorder("c")), first + 2);
    EXPECT_GE(LogCapture::countContaining("Connect nothing for signal: size"), 1u);
}

TEST_F(InstanceSignal, HandlersRunInConnectionOrderAndDisconnectInPlace)
{
    Instance* instance = make();
    instance->connect(Signals::size, recorder("first"));
    const std::int32_t second = instance->connect(Signals::size, recorder("second"));
    instance->connect(Signals::size, recorder("third"));
    instance->emitSignal(Signals::size, Variant(1));
    instance->disconnect(Signals::size, second);
    // Neither an id of -1 nor an unknown signal name may remove anything, so "first" and "third"
    // must still answer the next emission.
    instance->disconnect("size", -1);
    instance->disconnect("no such signal", second);
    instance->emitSignalById(Signals::size.getId(), Variant(1), Variant(2));
    // No signal is expected under this id; the call must return without running a handler.
    instance->emitSignalById(100000);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:1", "third:1", "first:2", "third:2"}));
}

TEST_F(InstanceSignal, HandlersMayConnectAndDisconnectDuringAnEmission)
{
    Instance* instance = make();
    // Captured by reference because the connector is connected first, before the victim's id
    // exists. It is set before the first emission.
    std::int32_t victim = -1;
    instance->connect(Signals::ready, [&](const ZEPH::String&, const Variant* const*, std::int32_t) {
        calls.push_back("connector");
        // True only in the first emission, when "connector" is the sole entry. The second emission
        // starts with three entries, so it connects no further "late".
        if (calls.size() == 1)
            instance->connect(Signals::ready, recorder("late"));
        instance->disconnect(Signals::ready, victim);
    });
    victim = instance->connect(Signals::ready, recorder("victim"));
    const std::int32_t self = instance->connect(Signals::ready, recorder("self"));
    // Runs after "self" has already been called, so the removal shows only in the second emission.
    instance->connect(Signals::ready, [&, self](const ZEPH::String&, const Variant* const*, std::int32_t) {
        instance->disconnect(Signals::ready, self);
    });
    instance->emitSignal(Signals::ready);
    instance->emitSignal(Signals::ready);
    // In the first emission the victim is removed before its turn and stays silent, while "late",
    // appended to the end of the list, is still reached. In the second, both disconnect calls name
    // ids already gone and change nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"connector", "self:0", "late:0", "connector", "late:0"}));
}

// Handlers run where they are stored: one removed while it runs must live until its call
// returns, also when a nested emission removes it and later connections grow the list.
TEST_F(InstanceSignal, AHandlerRemovedWhileItRunsFinishesItsCall)
{
    Instance* instance = make();
    const auto token = std::make_shared<int>(0); // counts the handler's copy while it lives
    const std::string tag(64, 'x');              // a capture held on the heap
    std::int32_t self = -1;
    int depth = 0;
    self = instance->connect(Signals::ready, [&, token, tag](const ZEPH::String&, const Variant* const*,
                                                             std::int32_t) {
        // The outer call sees depth 1 and emits again; the nested call sees 2 and disconnects the
        // handler while both calls are still active.
        if (++depth == 1)
        {
            instance->emitSignal(Signals::ready);
            for (int i = 0; i < 16; ++i)
                instance->connect(Signals::ready, recorder("late"));
        }
        else
            instance->disconnect(Signals::ready, self);
        // Reads the captures after the removal. Both calls report depth 2, since the counter is
        // never lowered, and a use count of 2: the test's own token plus the one in the stored
        // handler.
        calls.push_back(std::to_string(depth) + ":" + std::to_string(tag.size()) + ":" +
                        std::to_string(token.use_count()));
    });
    instance->emitSignal(Signals::ready);
    // Once the outermost emission has returned, the removed handler and its token copy must be
    // gone.
    EXPECT_EQ(token.use_count(), 1);
    instance->emitSignal(Signals::ready);

    std::vector<std::string> expected = {"2:64:2", "2:64:2"};
    // The 16 late handlers run once at the end of the first emission, as they were connected
    // during it, and once in the second: 32 entries.
    expected.insert(expected.end(), 32, "late:0");
    EXPECT_EQ(calls, expected);
}

// A handler removed while another one runs is destroyed at once, as outside an emission.
TEST_F(InstanceSignal, AHandlerRemovedByAnotherGoesAtOnce)
{
    Instance* instance = make();
    const auto token = std::make_shared<int>(0);
    const std::int32_t first =
        instance->connect(Signals::size, [token](const ZEPH::String&, const Variant* const*, std::int32_t) {});
    long seen = 0;
    instance->connect(Signals::size, [&](const ZEPH::String&, const Variant* const*, std::int32_t) {
        instance->disconnect(Signals::size, first);
        // Read right after the disconnect, still inside the emission: 1 means the removed
        // handler's copy has already been released.
        seen = token.use_count();
    });
    instance->emitSignal(Signals::size);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(instance->hasSignalHandlers(Signals::ready));
    EXPECT_TRUE(instance->hasSignalHandlers(Signals::size));
}

TEST_F(InstanceSignal, TheArgumentCountStopsAtTheFirstEmptyValue)
{
    const struct
    {
        std::vector<Variant> args;
        std::int32_t expected;
    } cases[] = {
        {{}, 0},
        {{Variant(), Variant(2)}, 0},
        {{Variant(1), Variant(), Variant(3)}, 1},
        {{Variant::valueless(), Variant(true)}, 2},
        {{Variant(1), Variant(2.5), Variant("three"), Variant(ZEPH::Vector2(1, 2)), Variant(ZEPH::Vector3(1, 2, 3))},
         5},
    };
    Instance* instance = make();
    // Starts at a value no case expects, so a handler that never ran would fail the first case.
    std::int32_t seen = -1;
    instance->connect(Signals::volume_changed,
                      [&seen](const ZEPH::String&, const Variant* const*, std::int32_t count) { seen = count; });
    for (const auto& c : cases)
    {
        std::vector<Variant> args = c.args;
        // Pads with default Variants so that all five can be passed. The padding also ends the
        // count: {1, empty, 3} becomes five values and yields 1, as the 3 lies behind the gap.
        args.resize(5);
        instance->emitSignal(Signals::volume_changed, args[0], args[1], args[2], args[3], args[4]);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(InstanceSignal, StaticSignalsHaveTheirIdsAndNewNamesFollow)
{
    EXPECT_EQ(Signal::getOrCreate("ready"), &Signals::ready);
    EXPECT_EQ(Signals::ready.getId(), 6);
    EXPECT_EQ(Signals::update_material.getId(), 1);
    EXPECT_EQ(Signals::light_actived.getId(), 29);
    Signal* fresh = Signal::getOrCreate("InstanceSignal.fresh");
    // Only a lower bound, because names created earlier in the same process take ids too.
    EXPECT_GE(fresh->getId(), 30);
    EXPECT_EQ(Signal::getOrCreate("InstanceSignal.fresh"), fresh);
    EXPECT_EQ(Signal::findById(fresh->getId()), fresh);
}

TEST_F(InstanceSignal, DeferredEmissionsReachOnlyLiveInstances)
{
    struct Queued
    {
        std::int64_t runtimeId;
        std::int32_t signalId;
        std::vector<Variant> args;
    };
    std::vector<Queued> queue;
    Instance::setDeferredSignalSink(
        [&queue](std::int64_t runtimeId, std::int32_t signalId, const Variant* const* args, std::int32_t count) {
            queue.push_back({runtimeId, signalId, {}});
            // Stores copies, because the emitted Variants are temporaries that end with the
            // emitting statement, while the queue is read later.
            for (std::int32_t i = 0; i < count; ++i)
                queue.back().args.push_back(*args[i]);
        });
    Instance* kept = make();
    Instance* gone = make();
    std::string seen;
    kept->connect(Signals::update_instance, [&seen](const ZEPH::String& name, const Variant* const* args,
                                                     std::int32_t count) {
        seen = std::string(name.c_str()) + ":" + std::to_string(count) + ":" + args[0]->getText().c_str();
    });
    gone->connect(Signals::update_instance, recorder("gone"));
    // The empty second value cuts the list, so one argument is queued and the 3 is dropped.
    kept->emitSignalDeferred(Signals::update_instance, Variant("now"), Variant(), Variant(3));
    gone->emitSignalDeferred(Signals::update_instance);
    EXPECT_TRUE(seen.empty());
    // Destroyed between queuing and dispatch: its message still carries the runtime id, but must
    // no longer reach the "gone" handler.
    gone->destroy();

    for (const Queued& message : queue)
    {
        std::vector<const Variant*> args;
        for (const Variant& arg : message.args)
            args.push_back(&arg);
        Instance::dispatchDeferredSignal(message.runtimeId, message.signalId, args.data(),
                                         static_cast<std::int32_t>(args.size()));
    }
    // The sink refers to the local queue, so it is taken out before the queue goes out of scope.
    Instance::setDeferredSignalSink(nullptr);
    EXPECT_EQ(seen, "update_instance:1:now");
    EXPECT_TRUE(calls.empty());
}

TEST_F(InstanceSignal, SceneEventsReachTheScript)
{
    Instance* instance = make();
    const std::int32_t id = instance->subscribeSceneEvent("position");
    instance->subscribeSceneEvent("InstanceSignal.custom");
    instance->emitSignal(Signals::position, Variant(ZEPH::Vector3(1, 2, 3)), Variant("b"));
    EXPECT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("events[1].name"), "position");
    EXPECT_EQ(eval("#events[1].args"), "2");
    // The vector component is a Lua float and prints as "3.0", whereas the integer argument
    // further down prints as "7".
    EXPECT_EQ(eval("events[1].args[1].z"), "3.0");
    EXPECT_EQ(eval("events[1].args[2]"), "b");

    instance->emitSignal(*Signal::getOrCreate("InstanceSignal.custom"));
    EXPECT_EQ(eval("events[2].name"), "InstanceSignal.custom");
    EXPECT_EQ(eval("#events[2].args"), "0");

    instance->unsubscribeSceneEvent("position", id);
    instance->emitSignal(Signals::position);
    // Needs no subscription. It becomes the third event because the emission just before it, after
    // the unsubscribe, adds none.
    instance->fireSceneEvent("direct", Variant(true), Variant(7));
    EXPECT_EQ(eval("#events"), "3");
    EXPECT_EQ(eval("events[3].args[1]"), "true");
    EXPECT_EQ(eval("events[3].args[2]"), "7");
}

TEST_F(InstanceSignal, AFailingSceneEventScriptLetsTheCallerGoOn)
{
    ASSERT_EQ(luaL_dostring(L, "function scene_event() error('broken handler') end"), LUA_OK);
    // The stack height must be the same after the failed call; a leftover error message would pile
    // up with each failing event.
    const int top = lua_gettop(L);
    make()->fireSceneEvent("anything");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_GE(LogCapture::countContaining("broken handler"), 1u);
}

TEST_F(InstanceSignal, ASignalWhoseIdSharesTheFilterBitOfAConnectedOneHasNoHandlers)
{
    // The first created signal whose id is 32 apart from "position" (or a multiple of it).
    Signal* twin = nullptr;
    for (int n = 0; n < 64 && twin == nullptr; ++n)
    {
        Signal* created = Signal::getOrCreate(ZEPH::String("filter bit twin ") + std::to_string(n).c_str());
        // The low five bits of the difference are zero for ids such as position's plus 32 or plus
        // 64. Any 32 successive ids include one match, so 64 names leave room to spare.
        if (((created->getId() - Signals::position.getId()) & 31) == 0 && created != &Signals::position)
            twin = created;
    }
    if (twin == nullptr)
        GTEST_FAIL() << "no signal shares the filter bit of position";
    Instance* instance = make();
    EXPECT_FALSE(instance->hasSignalHandlers(Signals::position));
    instance->connect(*twin, recorder("twin"));
    EXPECT_TRUE(instance->hasSignalHandlers(*twin));
    // With only the twin connected, a match on the shared bit must not be taken as an answer; the
    // signal itself has to be looked up.
    EXPECT_FALSE(instance->hasSignalHandlers(Signals::position));
    const std::int32_t id = instance->connect(Signals::position, recorder("position"));
    EXPECT_TRUE(instance->hasSignalHandlers(Signals::position));
    instance->disconnect(Signals::position, id);
    EXPECT_FALSE(instance->hasSignalHandlers(Signals::position));
    // Removing position's last handler must not hide the twin, which still relies on the same bit.
    EXPECT_TRUE(instance->hasSignalHandlers(*twin));
    // Another instance's connections tell nothing about this one.
    EXPECT_FALSE(make()->hasSignalHandlers(*twin));
}
