#include <CEGUI/Event.h>
#include <CEGUI/EventArgs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Heard = std::vector<std::string>;

// A subscriber that, when called, disconnects the connection it is given (its own or
// another's), then notes its name: a functor deleted as its connection goes would be read
// after it was freed.
struct DisconnectingSlot
{
    CEGUI::Event::Connection* toDisconnect;
    Heard* heard;
    std::string name;

    bool operator()(const CEGUI::EventArgs&) const
    {
        if (toDisconnect != nullptr && toDisconnect->isValid())
            (*toDisconnect)->disconnect();
        heard->push_back(name);
        return true;
    }
};

CEGUI::Event::Connection subscribe(CEGUI::Event& event, CEGUI::Event::Connection* toDisconnect, Heard& heard,
                                   const std::string& name)
{
    return event.subscribe(CEGUI::Event::Subscriber(DisconnectingSlot{toDisconnect, &heard, name}));
}

// A handler that destroys its own window, or unsubscribes, disconnects slots of the event it is
// heard from while that event fires.
TEST(CeguiEventSlots, ASlotDisconnectedWhileTheEventFiresIsCalledNoMoreAndGoesAfterwards)
{
    CEGUI::Event event("Clicked");
    Heard heard;
    CEGUI::Event::Connection first;
    CEGUI::Event::Connection second;
    first = subscribe(event, &first, heard, "first disconnects itself");
    second = subscribe(event, nullptr, heard, "second");
    CEGUI::Event::Connection third = subscribe(event, &second, heard, "third disconnects the second");
    CEGUI::Event::Connection fourth = subscribe(event, nullptr, heard, "fourth");

    CEGUI::EventArgs args;
    event(args);
    EXPECT_EQ(heard, (Heard{"first disconnects itself", "second", "third disconnects the second", "fourth"}));
    EXPECT_EQ(args.handled, 4u);
    EXPECT_FALSE(first->connected());
    EXPECT_FALSE(second->connected());
    EXPECT_TRUE(third->connected());

    heard.clear();
    event(args);
    EXPECT_EQ(heard, (Heard{"third disconnects the second", "fourth"}));
}

TEST(CeguiEventSlots, ASlotDisconnectedBeforeItsTurnIsNotCalled)
{
    CEGUI::Event event("Clicked");
    Heard heard;
    CEGUI::Event::Connection later;
    CEGUI::Event::Connection first = subscribe(event, &later, heard, "first disconnects the later");
    later = subscribe(event, nullptr, heard, "later");
    CEGUI::EventArgs args;
    event(args);
    EXPECT_EQ(heard, (Heard{"first disconnects the later"}));
    EXPECT_FALSE(later->connected());
    // Outside a firing a disconnection takes the slot away at once.
    first->disconnect();
    heard.clear();
    event(args);
    EXPECT_TRUE(heard.empty());
}
}
