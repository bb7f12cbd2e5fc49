#include "engine/gui/EventArgs.h"
#include "engine/gui/EventSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// Records what the global hook saw; installed for one test.
struct HookRecord
{
    static inline std::vector<std::string> calls;
    static bool hook(EventSet*, const String& name, EventArgs& args)
    {
        calls.push_back(std::string(name.c_str()) + " handled " + std::to_string(args.handled));
        return true;
    }
};

class EventSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HookRecord::calls.clear();
        EventSet::setGlobalEventCallback(&HookRecord::hook);
    }
    void TearDown() override { EventSet::setGlobalEventCallback(nullptr); }

    BoundSlot::Subscriber record(const char* name, bool answer = false)
    {
        return [this, name, answer](EventArgs&) {
            m_order += name;
            return answer;
        };
    }

    EventSet m_set;
    std::string m_order;
};

TEST_F(EventSetTest, SubscribersRunByGroupThenTheHook)
{
    m_set.subscribeEvent("WindowClick", 2, record("A", true));
    m_set.subscribeEvent("WindowClick", 0, record("B", true));
    m_set.subscribeEvent("WindowClick", record("C"));
    m_set.subscribeEvent("WindowClick", 0, record("D"));
    WindowEventArgs args(nullptr);
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "BDAC");
    EXPECT_EQ(args.handled, 2);
    EXPECT_EQ(HookRecord::calls, std::vector<std::string>{"WindowClick handled 2"});
}

TEST_F(EventSetTest, UnknownNameReachesOnlyTheHookAndMakesNoEvent)
{
    EventArgs args;
    m_set.fireEvent("Nobody", args);
    EXPECT_EQ(m_set.getEventObject("Nobody", false), nullptr);
    EXPECT_EQ(HookRecord::calls, std::vector<std::string>{"Nobody handled 0"});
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

TEST_F(EventSetTest, DisconnectsDuringAFireAreSafe)
{
    GUIEvent::Connection second;
    GUIEvent::Connection self;
    m_set.subscribeEvent("WindowClick", [&](EventArgs&) {
        m_order += 'A';
        second->disconnect();
        return false;
    });
    second = m_set.subscribeEvent("WindowClick", record("B"));
    self = m_set.subscribeEvent("WindowClick", [&](EventArgs&) {
        self->disconnect();
        m_order += 'C';
        return false;
    });
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "ACA");
    EXPECT_FALSE(second->connected());
}

TEST_F(EventSetTest, RemovedEventsLeaveTheirConnectionsInert)
{
    GUIEvent::Connection connection = m_set.subscribeEvent("WindowClick", record("A"));
    m_set.removeAllEvents();
    EXPECT_FALSE(connection->connected());
    connection->disconnect();
    EventArgs args;
    m_set.fireEvent("WindowClick", args);
    EXPECT_EQ(m_order, "");
}
}
