/*
 * Fires named events on an EventSet and checks who runs, in which order, and what the global hook
 * hears afterwards. Most subscribers come from record, which appends a letter to m_order, so a
 * whole walk can be compared as one string, while HookRecord keeps the hook's calls. The later
 * tests change the set from inside a running subscriber: they disconnect, subscribe, throw or
 * delete the set itself. Those tests fix what a fire may still touch after such a change.
 */
#include "engine/exception/Exception.h"
#include "engine/gui/EventArgs.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/ScriptModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// Records what the global hook saw; installed for every test.
struct HookRecord
{
    // Static, since the hook is a plain function pointer without a context. The lists therefore
    // outlive each test, and SetUp has to clear them.
    static inline std::vector<std::string> calls;
    static inline std::vector<EventSet*> sets;
    static void hook(EventSet* set, const GUIString& name, EventArgs& args)
    {
        // Keeps the handled count as it stood when the hook ran, which shows that the hook comes
        // after the subscribers.
        calls.push_back(std::string(name.c_str()) + " handled " + std::to_string(args.handled));
        sets.push_back(set);
    }
};

// A host's script module: subscribes a recorder under the function's name.
class RecordingScriptModule : public ScriptModule
{
public:
    GUIEvent::Connection subscribeEvent(EventSet* target, const GUIString& name, std::uint32_t group,
                                        const GUIString& subscriberName) override
    {
        // The callback outlives this call, so it holds its own copy of the name. It also holds
        // this, so the module must still exist whenever the event is fired.
        std::string function = subscriberName.c_str();
        return target->subscribeEvent(name, group, [this, function](EventArgs&) {
            ran += function + " ";
            return true;
        });
    }
    GUIEvent::Connection subscribeEvent(EventSet* target, const GUIString& name,
                                        const GUIString& subscriberName) override
    {
        // Without a group, the subscription joins the default group, which runs after the numbered
        // ones.
        return subscribeEvent(target, name, GUIEvent::DefaultGroup, subscriberName);
    }

    std::string ran;
};

class EventSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HookRecord::calls.clear();
        HookRecord::sets.clear();
        EventSet::GlobalEventCallback = &HookRecord::hook;
    }
    // Takes the hook away again, so that it does not act outside these tests. destroy also runs
    // after the tests that never created a GUISystem.
    void TearDown() override
    {
        EventSet::GlobalEventCallback = nullptr;
        GUISystem::destroy();
    }

    // The callback keeps the bare pointer, so name has to be a literal or otherwise outlive the
    // subscription. An answer of true raises the handled count by one; false leaves it.
    BoundSlot::Subscriber record(const char* name, bool answer = false)
    {
        return [this, name, answer](EventArgs&) {
            m_order += name;
            return answer;
        };
    }

    // Catches only the engine's Exception; any other type passes through and fails the test. The
    // marker text makes a missing exception show up as a plain mismatch of strings.
    std::string exceptionMessage(const std::function<void()>& operation)
    {
        try
        {
            operation();
        }
        catch (const Exception& error)
        {
            return error.getMessage().c_str();
        }
        return "<no exception>";
    }

    EventSet m_set;
    std::string m_order;
};

TEST_F(EventSetTest, SubscribersRunByGroupThenTheHook)
{
    // Group 0 holds B and D in the order of subscription, group 2 holds A, and C is in the default
    // group, which comes last: BDAC.
    m_set.subscribeEvent("WindowClick", 2, record("A", true));
    m_set.subscribeEvent("WindowClick", 0, record("B", true));
    m_set.subscribeEvent("WindowClick", record("C"));
    m_set.subscribeEvent("WindowClick", 0, record("D"));
    WindowEventArgs args(nullptr);
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "BDAC");
    // A and B answered true. C and D still ran, so a handled event does not end the walk.
    EXPECT_EQ(args.handled, 2u);
    EXPECT_EQ(HookRecord::calls, std::vector<std::string>{"WindowClick handled 2"});
    EXPECT_EQ(HookRecord::sets, std::vector<EventSet*>{&m_set});
}

TEST_F(EventSetTest, UnknownNameReachesOnlyTheHookAndMakesNoEvent)
{
    m_set.subscribeEvent("WindowClick", record("A"));
    EventArgs args;
    m_set.fireEvent("Nobody", args);
    EXPECT_EQ(m_order, "");
    // With false, the lookup only searches; with true, as below, it creates the missing event.
    EXPECT_EQ(m_set.getEventObject("Nobody", false), nullptr);
    EXPECT_EQ(HookRecord::calls, std::vector<std::string>{"Nobody handled 0"});

    ASSERT_NE(m_set.getEventObject("Nobody", true), nullptr);
    EXPECT_EQ(m_set.getEventObject("Nobody", false)->getName(), "Nobody");
}

// Names of one length that differ in their first word, their last unit or a unit past the
// whole words, and the empty name: each finds only its own event.
TEST_F(EventSetTest, NamesOfOneLengthFindTheirOwnEvents)
{
    // At four 16-bit units to an eight-byte word, the names of 12 units fill three words exactly,
    // and the 13th unit of "WindowClicked" lies past them.
    const char* const names[] = {"", "Ab", "Ac", "WindowClickA", "WindowClickB", "XindowClickA", "WindowClicked"};
    const char* const marks[] = {"0", "1", "2", "3", "4", "5", "6"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        m_set.subscribeEvent(names[i], record(marks[i]));
    // Counts down with an unsigned index: the test comes before the decrement, so the body sees 6
    // down to 0 and the loop ends without going below zero.
    for (std::size_t i = std::size(names); i-- > 0;)
    {
        SCOPED_TRACE(names[i]);
        m_order.clear();
        EventArgs args;
        m_set.fireEvent(names[i], args);
        EXPECT_EQ(m_order, marks[i]);
    }
    // Same length and same first eleven units as two known names, yet no match.
    EXPECT_EQ(m_set.getEventObject("WindowClickC", false), nullptr);
}

TEST_F(EventSetTest, MutedSetStillCallsTheHook)
{
    m_set.subscribeEvent("WindowClick", record("A"));
    m_set.setMutedState(true);
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "");
    EXPECT_EQ(HookRecord::calls.size(), 1u);
}

TEST_F(EventSetTest, AddingAnExistingEventThrowsAndChangesNothing)
{
    m_set.subscribeEvent("WindowClick", record("A"));
    EXPECT_EQ(exceptionMessage([&] { m_set.addEvent("WindowClick"); }),
              "An event named 'WindowClick' already exists in the EventSet.");
    // The first subscription still runs, so the refused addEvent did not replace the event.
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "A");

    m_set.addEvent("SizeChanged");
    EXPECT_NE(m_set.getEventObject("SizeChanged", false), nullptr);
}

TEST_F(EventSetTest, ScriptedSubscriptionsGoThroughTheScriptModule)
{
    const char* const noModule = "[EventSet::subscribeScriptedEvent] No scripting module is available";
    EXPECT_EQ(exceptionMessage([&] { m_set.subscribeScriptedEvent("WindowClick", "on_click"); }), noModule);
    GUISystem::create();
    // The same message comes up whether there is no GUISystem at all or one without a script
    // module.
    EXPECT_EQ(exceptionMessage([&] { m_set.subscribeScriptedEvent("WindowClick", 1, "on_click"); }), noModule);
    // Neither failed attempt left an empty event behind.
    EXPECT_EQ(m_set.getEventObject("WindowClick", false), nullptr);

    RecordingScriptModule module;
    GUISystem::Instance()->SetScriptModule(&module);
    // Subscribed first but in the default group, so it runs after "first" in group 1.
    m_set.subscribeScriptedEvent("WindowClick", "later");
    GUIEvent::Connection first = m_set.subscribeScriptedEvent("WindowClick", 1, "first");
    EXPECT_TRUE(first->connected());
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(module.ran, "first later ");
    EXPECT_EQ(args.handled, 2u);
}

TEST_F(EventSetTest, ConnectionsOutliveTheirEvents)
{
    {
        // Dropping the returned connection keeps the subscription.
        m_set.subscribeEvent("WindowClick", record("A"));
    }
    GUIEvent::Connection connection = m_set.subscribeEvent("WindowClick", record("B"));
    EXPECT_TRUE(connection->connected());
    EXPECT_EQ(connection.useCount(), 2u); // the event's and ours
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "AB");

    // The event gives up its reference, so the count falls from 2 to 1, and the slot that is left
    // reports itself as disconnected.
    m_set.removeAllEvents();
    EXPECT_FALSE(connection->connected());
    EXPECT_EQ(connection.useCount(), 1u);
    // Disconnecting a slot whose event is gone has no effect.
    connection->disconnect();
    // Firing the removed name runs nobody and does not bring the event back, as the last check
    // shows.
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "AB");
    EXPECT_EQ(m_set.getEventObject("WindowClick", false), nullptr);
}

TEST_F(EventSetTest, ACallableDestructorMayDisconnectItsNeighbours)
{
    // Dropping the first callable disconnects the second slot while the event goes away.
    struct DisconnectOnDrop
    {
        // A pointer to a connection, because the second subscription does not exist yet when the
        // first callable is built; it is filled in later.
        std::shared_ptr<GUIEvent::Connection> other;
        ~DisconnectOnDrop()
        {
            // Either the pointer or the connection it points to may still be empty.
            if (other && *other)
                (*other)->disconnect();
        }
    };
    auto second = std::make_shared<GUIEvent::Connection>();
    auto guard = std::make_shared<DisconnectOnDrop>();
    guard->other = second;
    GUIEvent::Connection first = m_set.subscribeEvent("WindowClick", [guard](EventArgs&) { return false; });
    // Leaves the subscribed callable as the only owner, so the destructor runs when the event
    // drops that callable and not at the end of the test.
    guard.reset();
    *second = m_set.subscribeEvent("WindowClick", record("B"));
    // Dropping the first callable calls disconnect on the second slot in the middle of the
    // removal, so the removal has to bear its slots changing under it.
    m_set.removeAllEvents();
    EXPECT_FALSE(first->connected());
    EXPECT_FALSE((*second)->connected());
}

TEST_F(EventSetTest, DisconnectingEndsOnlyThatSubscription)
{
    GUIEvent::Connection a = m_set.subscribeEvent("WindowClick", record("A"));
    m_set.subscribeEvent("WindowClick", record("B"));
    a->disconnect();
    EXPECT_FALSE(a->connected());
    // A second disconnect does nothing.
    a->disconnect();
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "B");
    // The disconnected slot has left the event and is not merely marked.
    EXPECT_EQ(m_set.getEventObject("WindowClick", false)->getSubscriptionCount(), 1u);
}

TEST_F(EventSetTest, ASubscriberThatThrowsStopsTheWalk)
{
    m_set.subscribeEvent("WindowClick", 0, [](EventArgs&) -> bool { throw std::runtime_error("subscriber failed"); });
    m_set.subscribeEvent("WindowClick", 1, record("B"));
    EventArgs args;
    // The exception passes through fireEvent unchanged. It skips the later group and the hook as
    // well.
    EXPECT_THROW(m_set.fireEvent("WindowClick", args), std::runtime_error);
    EXPECT_EQ(m_order, "");
    EXPECT_TRUE(HookRecord::calls.empty());
    // The set stays usable: the throwing slot can be disconnected like any other.
    m_set.removeAllEvents();
}

// What a subscriber may do to the event being fired: the walk covers the connections of its
// start, skips those disconnected before their turn, and touches nothing that was destroyed.
TEST_F(EventSetTest, SubscribersMayDisconnectDuringAFire)
{
    // Both are declared before the callbacks that capture them by reference, and are assigned only
    // when the subscriptions return.
    GUIEvent::Connection second;
    GUIEvent::Connection self;
    m_set.subscribeEvent("WindowClick", [&](EventArgs&) {
        m_order += 'A';
        second->disconnect();
        return true;
    });
    second = m_set.subscribeEvent("WindowClick", record("B", true));
    const std::string capturedText = "C"; // read after the slot's own disconnect
    self = m_set.subscribeEvent("WindowClick", [&, capturedText](EventArgs&) {
        // The callable is still running here, so it must not be destroyed before it returns:
        // capturedText is read two lines further on.
        self->disconnect();
        EXPECT_FALSE(self->connected());
        m_order += capturedText;
        return true;
    });
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "ACA");
    // The first fire counts A and C, with B disconnected before its turn; the second counts A
    // alone. The same args serve both fires, so the counts add up to 3.
    EXPECT_EQ(args.handled, 3u);
    EXPECT_FALSE(second->connected());
}

TEST_F(EventSetTest, SubscriptionsMadeDuringAFireWaitForTheNext)
{
    std::vector<GUIEvent::Connection> added;
    m_set.subscribeEvent("WindowClick", 5, [&](EventArgs&) {
        m_order += 'A';
        // Subscribes only once. Group 9 lies behind the running group, so a walk that picked up
        // new slots would already reach N in the first fire.
        if (added.empty())
            added.push_back(m_set.subscribeEvent("WindowClick", 9, record("N")));
        return false;
    });
    m_set.subscribeEvent("WindowClick", 7, record("B"));
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "AB");
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "ABABN");
}

TEST_F(EventSetTest, ASubscriberMayDestroyTheSet)
{
    // On the heap, because a subscriber deletes it during the fire.
    auto* window = new EventSet;
    window->subscribeEvent("WindowDestroy", 0, record("A"));
    window->subscribeEvent("WindowDestroy", 1, [&](EventArgs&) {
        m_order += 'B';
        // Destroys the set and the slot that holds this very callback. After this the walk may not
        // touch the set again, so C and D never run.
        delete window;
        return true;
    });
    // Dropped with the set: no one else holds these slots.
    window->subscribeEvent("WindowDestroy", 2, record("C"));
    window->subscribeEvent("WindowDestroy", record("D"));
    EventArgs args;
    window->fireEvent("WindowDestroy", args);
    EXPECT_EQ(m_order, "AB");
    // args belongs to the test and not to the set, so B's answer is still counted.
    EXPECT_EQ(args.handled, 1u);
    // The hook still hears of the event, without the destroyed set.
    EXPECT_EQ(HookRecord::calls, std::vector<std::string>{"WindowDestroy handled 1"});
    EXPECT_EQ(HookRecord::sets, std::vector<EventSet*>{nullptr});
}

TEST_F(EventSetTest, NestedFiresOfOneSetSurviveItsDestruction)
{
    auto* window = new EventSet;
    int depth = 0;
    window->subscribeEvent("Outer", [&](EventArgs& args) {
        ++depth;
        // The inner fire deletes the set while two fireEvent calls are active, and each of them
        // has to notice it on its own.
        window->fireEvent("Inner", args);
        return true;
    });
    window->subscribeEvent("Inner", [&](EventArgs&) {
        delete window;
        return true;
    });
    window->subscribeEvent("Outer", record("late"));
    EventArgs args;
    window->fireEvent("Outer", args);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(m_order, "");
    // The hook ran for Inner and then for Outer, both times without a set, and "late" was never
    // reached.
    EXPECT_EQ(HookRecord::sets, (std::vector<EventSet*>{nullptr, nullptr}));
}
}
