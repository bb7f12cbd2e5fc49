#include "client/input/InputSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class NamedHandler : public QUADRON::InputHandler
{
public:
    NamedHandler(std::string name, std::vector<std::string>& log, bool consumes = false)
        : name(std::move(name))
        , log(log)
        , consumes(consumes)
    {
    }
    bool handleKeyboard(QUADRON::KeyboardInput& input) override
    {
        log.push_back(name + ":" + std::to_string(input.keyCode));
        // A copy: the callable may replace itself.
        if (const std::function<void()> call = nested)
            call();
        return consumes;
    }
    std::string name;
    std::vector<std::string>& log;
    bool consumes;
    std::function<void()> nested;
};

bool dispatchKey(QUADRON::InputSystem& system, std::int32_t keyCode)
{
    QUADRON::KeyboardInput record;
    record.keyCode = keyCode;
    return system.handleInput([&record](QUADRON::InputHandler& handler) { return handler.handleKeyboard(record); });
}
}

TEST(InputSystem, HandlersRunByPriorityAndEqualPrioritiesInTheOrderAdded)
{
    std::vector<std::string> log;
    QUADRON::InputSystem system;
    system.addHandler(std::make_shared<NamedHandler>("c", log), 300.0f);
    system.addHandler(std::make_shared<NamedHandler>("a", log), 100.0f);
    system.addHandler(std::make_shared<NamedHandler>("b1", log), 250.0f);
    system.addHandler(std::make_shared<NamedHandler>("b2", log), 250.0f);
    EXPECT_FALSE(dispatchKey(system, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b1:1", "b2:1", "c:1"}));
}

TEST(InputSystem, AConsumingHandlerStopsTheChain)
{
    std::vector<std::string> log;
    QUADRON::InputSystem system;
    system.addHandler(std::make_shared<NamedHandler>("first", log, true), 1.0f);
    system.addHandler(std::make_shared<NamedHandler>("second", log), 2.0f);
    EXPECT_TRUE(dispatchKey(system, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"first:5"}));
}

TEST(InputSystem, ANestedDispatchRunsTheWholeChainAndAddingDuringADispatchIsRefused)
{
    std::vector<std::string> log;
    QUADRON::InputSystem system;
    auto first = std::make_shared<NamedHandler>("first", log);
    system.addHandler(first, 1.0f);
    system.addHandler(std::make_shared<NamedHandler>("second", log), 2.0f);
    first->nested = [&] {
        first->nested = nullptr;
        system.addHandler(std::make_shared<NamedHandler>("late", log), 0.0f);
        dispatchKey(system, 2);
    };
    dispatchKey(system, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1", "first:2", "second:2", "second:1"}));
    EXPECT_EQ(system.handlerCount(), 2u);
    EXPECT_FALSE(system.isHandlingInput());
}

TEST(InputSystem, AThrowingHandlerLeavesTheSystemReadyForTheNextEvent)
{
    std::vector<std::string> log;
    QUADRON::InputSystem system;
    auto thrower = std::make_shared<NamedHandler>("thrower", log);
    thrower->nested = [] { throw std::runtime_error("handler failed"); };
    system.addHandler(thrower, 1.0f);
    EXPECT_THROW(dispatchKey(system, 1), std::runtime_error);
    EXPECT_FALSE(system.isHandlingInput());
    system.addHandler(std::make_shared<NamedHandler>("next", log), 2.0f);
    EXPECT_EQ(system.handlerCount(), 2u);
}
