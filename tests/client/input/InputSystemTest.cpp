#include "client/input/InputSystem.h"
#include "engine/gui/Touch.h"
#include "engine/gui/TouchManager.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Records what it is offered as "name:kind:detail"; runs its action inside the call. It takes the
// kinds of event and moves the fingers it is built with, read when it joins the chain.
class RecordingHandler : public QUADRON::InputHandler
{
public:
    RecordingHandler(std::string name, std::vector<std::string>& log, bool consumes = false)
        : name(std::move(name))
        , log(log)
        , consumes(consumes)
    {
    }
    bool handleTouch(QUADRON::TouchScreenInput& input) override
    {
        std::string ids;
        for (const auto& touch : input.touches)
            ids += (ids.empty() ? "" : ",") + std::to_string(touch.id);
        log.push_back(name + ":touch:" + ids);
        lastTouch = &input;
        runAction();
        if (consumeFirstFinger && !input.touches.empty())
        {
            input.consumeTouch(input.touches.front());
            return input.removeConsumedTouches();
        }
        return consumes;
    }
    bool handleKeyboard(QUADRON::KeyboardInput& input) override
    {
        log.push_back(name + ":key:" + std::to_string(input.code));
        runAction();
        return consumes;
    }
    bool handleMouse(QUADRON::MouseInput& input) override
    {
        log.push_back(name + ":mouse:" + std::to_string(input.subtype));
        runAction();
        return consumes;
    }
    QUADRON::InputKinds handledKinds() const override { return kinds; }
    QUADRON::FingerKinds movedFingerKinds() const override { return movedFingers; }

    std::string name;
    std::vector<std::string>& log;
    bool consumes;
    bool consumeFirstFinger = false;
    QUADRON::InputKinds kinds = QUADRON::AllInputKinds;
    QUADRON::FingerKinds movedFingers = QUADRON::AllFingerKinds;
    const QUADRON::TouchScreenInput* lastTouch = nullptr;
    std::function<void()> action;

private:
    void runAction()
    {
        // A copy: the action may clear itself.
        if (const std::function<void()> call = action)
            call();
    }
};

bool dispatchKey(QUADRON::InputSystem& system, std::int32_t code)
{
    QUADRON::KeyboardInput record;
    record.code = code;
    return system.handleEvent(record);
}

bool dispatchTouch(QUADRON::InputSystem& system, QUADRON::TouchScreenInput& record)
{
    return system.handleEvent(record);
}

QUADRON::TouchScreenInput touchOf(std::initializer_list<std::int32_t> ids)
{
    QUADRON::TouchScreenInput record;
    record.subtype = QUADRON::TouchScreenInput::Begin;
    for (std::int32_t id : ids)
        record.touches.push_back({id, {static_cast<float>(id), 0.0f}});
    return record;
}

class InputSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }

    std::shared_ptr<RecordingHandler> add(const std::string& name, float priority, bool consumes = false,
                                          QUADRON::InputKinds kinds = QUADRON::AllInputKinds)
    {
        auto handler = std::make_shared<RecordingHandler>(name, log, consumes);
        handler->kinds = kinds;
        system.addHandler(handler, priority);
        return handler;
    }
    std::string joinedLog() const
    {
        std::string joined;
        for (const std::string& entry : log)
            joined += (joined.empty() ? "" : " ") + entry;
        return joined;
    }

    std::vector<std::string> log;
    QUADRON::InputSystem system;
};
}

TEST_F(InputSystemTest, AHandlerGoesBehindEveryHandlerOfItsPriority)
{
    add("300", 300.0f);
    // It would stand behind every priority, and the ones added after it would be put out of order.
    add("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(LogCapture::countContaining("Cannot add an input handler at a priority that is not a number"), 1u);
    add("500a", 500.0f);
    add("500b", 500.0f);
    add("500c", 500.0f);
    add("400", 400.0f);
    add("900", 900.0f);
    EXPECT_FALSE(dispatchKey(system, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"300:key:1", "400:key:1", "500a:key:1", "500b:key:1", "500c:key:1",
                                             "900:key:1"}));
    EXPECT_FALSE(system.isHandlingInput());
}

TEST_F(InputSystemTest, ANativeHandlerIsRemovedAtOnceOrAfterTheRunningDispatch)
{
    auto first = add("first", 1.0f);
    auto second = add("second", 2.0f);
    add("third", 3.0f);
    EXPECT_TRUE(system.removeHandler(second.get()));
    EXPECT_FALSE(system.removeHandler(second.get())) << "no longer there";
    EXPECT_FALSE(system.removeHandler(nullptr));
    EXPECT_EQ(system.handlerCount(), 2u);

    // Inside a dispatch the chain stays as it is until the dispatch ends.
    first->action = [&] {
        first->action = nullptr;
        EXPECT_TRUE(system.removeHandler(first.get()));
        EXPECT_EQ(system.handlerCount(), 2u);
    };
    dispatchKey(system, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:key:1", "third:key:1"}));
    ASSERT_EQ(system.handlerCount(), 1u);
    EXPECT_EQ(system.priorityAt(0), 3.0f);
}

TEST_F(InputSystemTest, AConsumingHandlerStopsTheChain)
{
    add("first", 1.0f);
    add("taker", 2.0f, true);
    add("last", 3.0f);
    EXPECT_TRUE(dispatchKey(system, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"first:key:5", "taker:key:5"}));
    EXPECT_FALSE(system.isHandlingInput());
}

TEST_F(InputSystemTest, ANestedDispatchRunsTheWholeChainAndAHandlerAddedDuringADispatchJoinsAfterIt)
{
    auto first = add("first", 1.0f);
    add("second", 2.0f);
    bool handlingInside = false;
    auto late = std::make_shared<RecordingHandler>("late", log);
    auto withdrawn = std::make_shared<RecordingHandler>("withdrawn", log);
    first->action = [&] {
        first->action = nullptr;
        system.addHandler(late, 0.0f);
        system.addHandler(withdrawn, 0.0f);
        EXPECT_TRUE(system.removeHandler(withdrawn.get())) << "waiting to join";
        EXPECT_EQ(system.handlerCount(), 2u);
        dispatchKey(system, 2);
        handlingInside = system.isHandlingInput();
    };
    dispatchKey(system, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:key:1", "first:key:2", "second:key:2", "second:key:1"}));
    EXPECT_TRUE(handlingInside);
    EXPECT_EQ(LogCapture::countContaining("Cannot add input handler"), 0u);
    ASSERT_EQ(system.handlerCount(), 3u);
    EXPECT_EQ(system.handlerAt(0), late.get());
    EXPECT_FALSE(system.isHandlingInput());
    log.clear();
    dispatchKey(system, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"late:key:3", "first:key:3", "second:key:3"}));
}

TEST_F(InputSystemTest, AThrowingHandlerLeavesTheSystemReadyForTheNextEvent)
{
    auto thrower = add("thrower", 1.0f);
    thrower->action = [] { throw std::runtime_error("handler failed"); };
    EXPECT_THROW(dispatchKey(system, 1), std::runtime_error);
    EXPECT_FALSE(system.isHandlingInput());
    add("next", 2.0f);
    EXPECT_EQ(system.handlerCount(), 2u);
}

TEST_F(InputSystemTest, ChangingTheInputOutsideADispatchIsRefused)
{
    add("only", 1.0f);
    const char* refusal = "Cannot change input when InputSystem is not handling an input";
    const std::size_t before = LogCapture::countContaining(refusal);
    system.changeInput(QUADRON::KeyboardInput{});
    system.changeInput(QUADRON::MouseInput{});
    system.changeInput(touchOf({1}));
    EXPECT_EQ(LogCapture::countContaining(refusal), before + 3);
    EXPECT_FALSE(system.isHandlingInput());
    dispatchKey(system, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"only:key:7"}));
}

TEST_F(InputSystemTest, ATouchReplacedByAKeyReachesTheLaterHandlersAsAKey)
{
    auto changer = add("changer", 1.0f);
    add("middle", 2.0f);
    add("taker", 3.0f, true);
    changer->action = [&] {
        QUADRON::KeyboardInput key;
        key.subtype = QUADRON::KeyboardInput::KeyDown;
        key.code = 65;
        system.changeInput(key);
    };
    QUADRON::TouchScreenInput touch = touchOf({4});
    EXPECT_TRUE(dispatchTouch(system, touch));
    EXPECT_EQ(log, (std::vector<std::string>{"changer:touch:4", "middle:key:65", "taker:key:65"}));
    EXPECT_FALSE(system.isHandlingInput());
    // The next event is the caller's again.
    changer->action = nullptr;
    log.clear();
    EXPECT_TRUE(dispatchKey(system, 9));
    EXPECT_EQ(log, (std::vector<std::string>{"changer:key:9", "middle:key:9", "taker:key:9"}));
}

TEST_F(InputSystemTest, AfterAChangeEachHandlerGetsItsOwnCopyBeforeItAllShareTheCallersEvent)
{
    auto changer = add("changer", 1.0f);
    auto taker = add("taker", 2.0f);
    auto last = add("last", 3.0f);
    taker->consumeFirstFinger = true;

    // No change: the taken finger is gone for the next handler, and all see the caller's object.
    QUADRON::TouchScreenInput shared = touchOf({3, 5});
    EXPECT_FALSE(dispatchTouch(system, shared));
    EXPECT_EQ(log, (std::vector<std::string>{"changer:touch:3,5", "taker:touch:3,5", "last:touch:5"}));
    EXPECT_EQ(taker->lastTouch, &shared);
    EXPECT_EQ(last->lastTouch, &shared);

    // Changed: the finger the taker consumes is still there for the last handler.
    log.clear();
    changer->action = [&] { system.changeInput(touchOf({1, 2})); };
    QUADRON::TouchScreenInput original = touchOf({8});
    EXPECT_FALSE(dispatchTouch(system, original));
    EXPECT_EQ(log, (std::vector<std::string>{"changer:touch:8", "taker:touch:1,2", "last:touch:1,2"}));
    EXPECT_NE(last->lastTouch, &original);
    EXPECT_EQ(original.touches.size(), 1u);
}

TEST_F(InputSystemTest, AReplacementKeepsItsEventWhileItsHandlerReplacesItAgain)
{
    auto changer = add("changer", 1.0f);
    auto again = add("again", 2.0f);
    add("last", 3.0f);
    changer->action = [&] { system.changeInput(touchOf({1})); };
    again->action = [&] {
        QUADRON::MouseInput mouse;
        mouse.subtype = QUADRON::MouseInput::Move;
        system.changeInput(mouse);
    };
    QUADRON::TouchScreenInput touch = touchOf({6});
    dispatchTouch(system, touch);
    EXPECT_EQ(log, (std::vector<std::string>{"changer:touch:6", "again:touch:1", "last:mouse:7"}));
}

TEST_F(InputSystemTest, ADispatchNestedAfterAChangeHasItsOwnEventAndTheOuterGoesOnWithItsChange)
{
    auto changer = add("changer", 1.0f);
    auto nester = add("nester", 2.0f);
    add("last", 3.0f);
    changer->action = [&] {
        changer->action = nullptr;
        system.changeInput(touchOf({1}));
    };
    // Inside, the nester changes the inner event the second time it runs.
    nester->action = [&] {
        nester->action = [&] {
            QUADRON::MouseInput mouse;
            mouse.subtype = QUADRON::MouseInput::Move;
            system.changeInput(mouse);
        };
        dispatchKey(system, 2);
    };
    QUADRON::TouchScreenInput touch = touchOf({6});
    EXPECT_FALSE(dispatchTouch(system, touch));
    EXPECT_EQ(joinedLog(), "changer:touch:6 nester:touch:1 changer:key:2 nester:key:2 last:mouse:7 last:touch:1");
    EXPECT_FALSE(system.isHandlingInput());
}

TEST_F(InputSystemTest, ARecordReachesOnlyTheHandlersThatTakeItsKind)
{
    using QUADRON::InputType;
    namespace Kind = QUADRON::InputKind;
    const std::size_t refusals = LogCapture::countContaining("Cannot add a null input handler");
    system.addHandler(nullptr, 0.0f);
    EXPECT_EQ(LogCapture::countContaining("Cannot add a null input handler"), refusals + 1);
    EXPECT_EQ(system.handlerCount(), 0u);

    // Two handlers that say nothing, around two that take a few kinds; the key handler consumes.
    add("all", 1.0f);
    add("moves", 2.0f, false, Kind::touch({QUADRON::TouchScreenInput::Move}) | Kind::mouse({QUADRON::MouseInput::Move}));
    add("keys", 3.0f, true, Kind::allOf(InputType::Keyboard));
    add("last", 4.0f);

    struct Case
    {
        InputType type;
        std::int32_t subtype;
        const char* offeredTo;
        bool consumed;
    };
    const Case cases[] = {
        {InputType::TouchScreen, QUADRON::TouchScreenInput::Move, "all:touch: moves:touch: last:touch:", false},
        {InputType::TouchScreen, QUADRON::TouchScreenInput::Begin, "all:touch: last:touch:", false},
        {InputType::TouchScreen, 0, "all:touch: last:touch:", false},
        {InputType::Mouse, QUADRON::MouseInput::Move, "all:mouse:7 moves:mouse:7 last:mouse:7", false},
        {InputType::Mouse, 99, "all:mouse:99 last:mouse:99", false},
        {InputType::Keyboard, QUADRON::KeyboardInput::KeyDown, "all:key:0 keys:key:0", true},
        {InputType::Keyboard, -4, "all:key:0 keys:key:0", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + ":" + std::to_string(c.subtype));
        log.clear();
        bool consumed = false;
        if (c.type == InputType::TouchScreen)
        {
            QUADRON::TouchScreenInput record;
            record.subtype = c.subtype;
            consumed = system.handleEvent(record);
        }
        else if (c.type == InputType::Mouse)
        {
            QUADRON::MouseInput record;
            record.subtype = c.subtype;
            consumed = system.handleEvent(record);
        }
        else
        {
            QUADRON::KeyboardInput record;
            record.subtype = c.subtype;
            consumed = system.handleEvent(record);
        }
        EXPECT_EQ(joinedLog(), c.offeredTo);
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST_F(InputSystemTest, AnEventChangedByAHandlerGoesOnByItsNewKind)
{
    namespace Kind = QUADRON::InputKind;
    auto changer = add("changer", 1.0f);
    auto moves = add("moves", 2.0f, false, Kind::touch({QUADRON::TouchScreenInput::Move}));
    add("begins", 3.0f, false, Kind::touch({QUADRON::TouchScreenInput::Begin}));

    // In place: the record the caller shares with every handler.
    QUADRON::TouchScreenInput touch = touchOf({4});
    changer->action = [&touch] { touch.subtype = QUADRON::TouchScreenInput::Move; };
    EXPECT_FALSE(system.handleEvent(touch));
    EXPECT_EQ(joinedLog(), "changer:touch:4 moves:touch:4");

    // Replaced: the replacement's kind, whatever the caller's record is.
    log.clear();
    changer->action = [&] { system.changeInput(touchOf({2})); };
    QUADRON::TouchScreenInput move = touchOf({6});
    move.subtype = QUADRON::TouchScreenInput::Move;
    EXPECT_FALSE(system.handleEvent(move));
    EXPECT_EQ(joinedLog(), "changer:touch:6 begins:touch:2");

    // Replaced again by a handler the replacement reached: the newer one's kind from there on.
    log.clear();
    changer->action = [&] {
        QUADRON::TouchScreenInput replacement = touchOf({3});
        replacement.subtype = QUADRON::TouchScreenInput::Move;
        system.changeInput(replacement);
    };
    moves->action = [&] { system.changeInput(touchOf({5})); };
    QUADRON::TouchScreenInput begin = touchOf({7});
    EXPECT_FALSE(system.handleEvent(begin));
    EXPECT_EQ(joinedLog(), "changer:touch:7 moves:touch:3 begins:touch:5");
}

TEST_F(InputSystemTest, ATouchMoveReachesOnlyTheHandlersThatMoveOneOfItsFingersAsTheyAreWhenEachIsOffered)
{
    using ZEPH::Touch;
    namespace Finger = QUADRON::FingerKind;
    struct TouchManagerScope
    {
        ~TouchManagerScope() { ZEPH::Singleton<ZEPH::TouchManager>::destroy(); }
    } scope;
    ZEPH::TouchManager* touches = ZEPH::Singleton<ZEPH::TouchManager>::create();
    // Fingers 1 to 4 have records of the GUI, the scene, the other owners and an unknown type;
    // finger 5 has none.
    touches->createTouch(1, Touch::TypeGUI, 0);
    touches->createTouch(2, Touch::TypeScene, 0);
    touches->createTouch(3, Touch::TypeOther, 0);
    touches->createTouch(4, 9, 0);
    const auto addMoving = [this](const char* name, float priority, QUADRON::FingerKinds fingers) {
        auto handler = std::make_shared<RecordingHandler>(name, log);
        handler->movedFingers = fingers;
        system.addHandler(handler, priority);
        return handler;
    };
    auto first = add("first", 1.0f);
    auto gui = addMoving("gui", 2.0f, Finger::ofRecordType(Touch::TypeGUI));
    addMoving("unrecorded", 3.0f, Finger::Unrecorded);
    addMoving("other", 4.0f, Finger::ofRecordType(Touch::TypeOther));
    addMoving("unknown", 5.0f, Finger::OtherRecord);
    add("last", 6.0f);

    struct Case
    {
        std::int32_t subtype;
        std::vector<std::int32_t> ids;
        const char* offeredTo;
    };
    const Case cases[] = {
        {QUADRON::TouchScreenInput::Move, {2}, "first:touch:2 last:touch:2"},
        {QUADRON::TouchScreenInput::Move, {2, 1}, "first:touch:2,1 gui:touch:2,1 last:touch:2,1"},
        {QUADRON::TouchScreenInput::Move, {5}, "first:touch:5 unrecorded:touch:5 last:touch:5"},
        {QUADRON::TouchScreenInput::Move, {3, 4}, "first:touch:3,4 other:touch:3,4 unknown:touch:3,4 last:touch:3,4"},
        // Without fingers a handler's answer is its own: the move is offered.
        {QUADRON::TouchScreenInput::Move,
         {},
         "first:touch: gui:touch: unrecorded:touch: other:touch: unknown:touch: last:touch:"},
        // Only moves go by their fingers.
        {QUADRON::TouchScreenInput::Begin,
         {2},
         "first:touch:2 gui:touch:2 unrecorded:touch:2 other:touch:2 unknown:touch:2 last:touch:2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offeredTo);
        log.clear();
        QUADRON::TouchScreenInput record;
        record.subtype = c.subtype;
        for (const std::int32_t id : c.ids)
            record.touches.push_back({id, {0.0f, 0.0f}});
        EXPECT_FALSE(system.handleEvent(record));
        EXPECT_EQ(joinedLog(), c.offeredTo);
    }

    // A finger's record as an earlier handler left it: the scene finger taken over by the GUI,
    // and the finger without a record given one.
    first->action = [touches] {
        touches->getTouch(2)->setTouchType(Touch::TypeGUI);
        touches->createTouch(5, Touch::TypeOther, 0);
    };
    log.clear();
    QUADRON::TouchScreenInput move = touchOf({2, 5});
    move.subtype = QUADRON::TouchScreenInput::Move;
    EXPECT_FALSE(system.handleEvent(move));
    EXPECT_EQ(joinedLog(), "first:touch:2,5 gui:touch:2,5 other:touch:2,5 last:touch:2,5");

    // And as a handler between two that move only some fingers left them.
    first->action = nullptr;
    gui->action = [touches] { touches->destroyTouch(5); };
    log.clear();
    EXPECT_FALSE(system.handleEvent(move));
    EXPECT_EQ(joinedLog(), "first:touch:2,5 gui:touch:2,5 unrecorded:touch:2,5 last:touch:2,5");
}

TEST_F(InputSystemTest, AMoveGoesByItsFingersOnlyWhileItIsTheCallersRecord)
{
    using ZEPH::Touch;
    struct TouchManagerScope
    {
        ~TouchManagerScope() { ZEPH::Singleton<ZEPH::TouchManager>::destroy(); }
    } scope;
    ZEPH::Singleton<ZEPH::TouchManager>::create()->createTouch(2, Touch::TypeScene, 0);
    auto changer = add("changer", 1.0f);
    auto gui = std::make_shared<RecordingHandler>("gui", log);
    gui->movedFingers = QUADRON::FingerKind::ofRecordType(Touch::TypeGUI);
    system.addHandler(gui, 2.0f);
    add("last", 3.0f);
    const auto moveOf = [](std::int32_t id) {
        QUADRON::TouchScreenInput move = touchOf({id});
        move.subtype = QUADRON::TouchScreenInput::Move;
        return move;
    };

    // Made a move in place by an earlier handler: the scene finger is none of the GUI's.
    QUADRON::TouchScreenInput begin = touchOf({2});
    changer->action = [&begin] { begin.subtype = QUADRON::TouchScreenInput::Move; };
    EXPECT_FALSE(system.handleEvent(begin));
    EXPECT_EQ(joinedLog(), "changer:touch:2 last:touch:2");

    // A move no longer: every handler of its kind.
    log.clear();
    QUADRON::TouchScreenInput move = moveOf(2);
    changer->action = [&move] { move.subtype = QUADRON::TouchScreenInput::Begin; };
    EXPECT_FALSE(system.handleEvent(move));
    EXPECT_EQ(joinedLog(), "changer:touch:2 gui:touch:2 last:touch:2");

    // A move put in place by changeInput is offered whatever its fingers.
    log.clear();
    changer->action = [&] { system.changeInput(moveOf(2)); };
    QUADRON::TouchScreenInput other = touchOf({2});
    EXPECT_FALSE(system.handleEvent(other));
    EXPECT_EQ(joinedLog(), "changer:touch:2 gui:touch:2 last:touch:2");
}
