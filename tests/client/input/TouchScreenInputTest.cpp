/*
 * Checks how a touch record keeps and gives up its fingers, and how mouse events are turned into
 * touch records. The record tests fill touches, mark fingers with consumeTouch and then let
 * removeConsumedTouches drop the marked ones; idsOf reduces what is left to ids in order, so that
 * expectations compare plain vectors. The mouse tests pass a mouse record and a limit of rows to
 * handleMouseAsTouch and look at the touch record its routine receives and at the result, which
 * tells whether the routine took the whole event.
 */
#include "client/input/InputRecords.h"
#include "client/input/MouseAsTouch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::vector<std::int32_t> idsOf(const QUADRON::TouchScreenInput& input)
{
    std::vector<std::int32_t> ids;
    for (const auto& touch : input.touches)
        ids.push_back(touch.id);
    return ids;
}
}

TEST(TouchScreenInput, RemovingConsumedTouchesKeepsTheRestInOrderOrAnEventTakenWhole)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> fingers;
        // Marks count by finger, not by number: in "taken twice" two marks of 5 face two fingers,
        // yet 3 was never taken, so it stays and the result is false.
        std::vector<std::int32_t> consumed;
        // With no fingers at all nothing is left to handle, so zero of zero counts as used up.
        bool usedUp;
        // A used-up event keeps its full list: taking 8, 3 and 5 still leaves 3, 5, 8.
        std::vector<std::int32_t> left;
    };
    const Case cases[] = {
        {"one of three", {3, 5, 8}, {5}, false, {3, 8}},
        {"all three", {3, 5, 8}, {8, 3, 5}, true, {3, 5, 8}},
        {"none of two", {3, 5}, {}, false, {3, 5}},
        {"no fingers", {}, {}, true, {}},
        {"taken twice", {3, 5}, {5, 5}, false, {3}},
        // More fingers taken than the record holds in itself.
        {"six of seven", {1, 2, 3, 4, 5, 6, 7}, {7, 5, 3, 1, 2, 4}, false, {6}},
        {"seven, one twice", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 6, 7}, true, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QUADRON::TouchScreenInput input;
        for (std::int32_t id : c.fingers)
            input.touches.push_back({id, {}});
        for (std::int32_t id : c.consumed)
            input.consumeTouch({id, {}});
        EXPECT_EQ(input.removeConsumedTouches(), c.usedUp);
        EXPECT_EQ(idsOf(input), c.left);
    }
}

TEST(TouchScreenInput, TheConsumedSetIsClearedForTheNextHandler)
{
    QUADRON::TouchScreenInput input;
    input.touches = {{1, {}}, {2, {}}, {3, {}}};
    input.consumeTouch(input.touches[1]);
    EXPECT_FALSE(input.removeConsumedTouches());
    // The next handler takes one of the two left: one stays.
    input.consumeTouch(input.touches[0]);
    EXPECT_FALSE(input.removeConsumedTouches());
    EXPECT_EQ(idsOf(input), (std::vector<std::int32_t>{3}));

    // Past the ids the record holds in itself too.
    input.touches = {{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}, {6, {}}};
    for (std::int32_t id : {1, 2, 3, 4, 5})
        input.consumeTouch({id, {}});
    EXPECT_FALSE(input.removeConsumedTouches());
    // Finger 5 was taken and removed a moment ago. Put down again it must stay, which it would not
    // if its old mark were still held.
    input.touches.push_back({5, {}});
    EXPECT_FALSE(input.removeConsumedTouches());
    EXPECT_EQ(idsOf(input), (std::vector<std::int32_t>{6, 5}));
}

// A record keeps its first fingers in itself: a copy, a move or an assignment must leave each
// record with fingers of its own, still there after the other record is gone (the sanitizer
// build shows a finger read from a dead record), whether they fit in the record or not.
TEST(TouchScreenInput, CopiedMovedAndAssignedRecordsKeepFingersOfTheirOwn)
{
    const std::vector<std::vector<std::int32_t>> fingerSets = {{}, {4}, {1, 2, 3, 4}, {1, 2, 3, 4, 5, 6, 7}};
    const auto recordOf = [](const std::vector<std::int32_t>& ids) {
        auto record = std::make_unique<QUADRON::TouchScreenInput>();
        record->subtype = QUADRON::TouchScreenInput::Move;
        // x repeats the id, 4 giving 4.0, so the checks below can tell a position that did not
        // travel with its finger.
        for (std::int32_t id : ids)
            record->touches.push_back({id, ZEPH::Vector2(static_cast<float>(id), 0.0f)});
        return record;
    };
    for (const auto& ids : fingerSets)
    {
        SCOPED_TRACE(std::to_string(ids.size()) + " fingers");
        auto source = recordOf(ids);
        QUADRON::TouchScreenInput copied(*source);
        QUADRON::TouchScreenInput assigned;
        // Five other fingers stand here first, so the assignment has to replace them, even by an
        // empty list.
        assigned.touches = {{9, {}}, {8, {}}, {7, {}}, {6, {}}, {5, {}}};
        assigned = *source;
        // The source is a temporary that dies at the end of this statement, so the moved record is
        // already alone when it is checked.
        QUADRON::TouchScreenInput moved(std::move(*recordOf(ids)));
        QUADRON::TouchScreenInput moveAssigned;
        moveAssigned = std::move(*recordOf(ids));
        // Destroyed before the first check, so that a copy still leaning on it would show.
        source.reset();
        for (const QUADRON::TouchScreenInput* record : {&copied, &assigned, &moved, &moveAssigned})
        {
            EXPECT_EQ(record->subtype, QUADRON::TouchScreenInput::Move);
            EXPECT_EQ(idsOf(*record), ids);
            for (const auto& finger : record->touches)
                EXPECT_EQ(finger.position.x, static_cast<float>(finger.id));
        }
        // Growing a copy past what it holds in itself leaves the others as they were.
        copied.touches.assign(10, {3, {}});
        EXPECT_EQ(idsOf(assigned), ids);
    }
}

TEST(MouseAsTouch, EachSubTypeGivesItsFingersAndOnlyTheHandlersRowsRun)
{
    using Rows = QUADRON::MouseTouchRows;
    // The rows limit which mouse sub-types are handled: Leave runs nothing under UpToMove but
    // becomes a Cancel of fingers 0 and 1 under UpToLeave. The left button stands for finger 0,
    // the right one for finger 1, and a Move for both.
    struct Case
    {
        std::int32_t mouse;
        Rows rows;
        bool runs;
        // Zero, and no fingers, where the routine is not run: the values the locals below start
        // with.
        std::int32_t touch;
        std::vector<std::int32_t> fingers;
    };
    const Case cases[] = {
        {QUADRON::MouseInput::LeftDown, Rows::UpToMove, true, QUADRON::TouchScreenInput::Begin, {0}},
        {QUADRON::MouseInput::LeftUp, Rows::UpToMove, true, QUADRON::TouchScreenInput::End, {0}},
        {QUADRON::MouseInput::RightDown, Rows::UpToMove, true, QUADRON::TouchScreenInput::Begin, {1}},
        {QUADRON::MouseInput::RightUp, Rows::UpToMove, true, QUADRON::TouchScreenInput::End, {1}},
        {QUADRON::MouseInput::Move, Rows::UpToMove, true, QUADRON::TouchScreenInput::Move, {0, 1}},
        {QUADRON::MouseInput::Leave, Rows::UpToMove, false, 0, {}},
        {QUADRON::MouseInput::Leave, Rows::UpToLeave, true, QUADRON::TouchScreenInput::Cancel, {0, 1}},
        {QUADRON::MouseInput::Zoom, Rows::UpToLeave, false, 0, {}},
        {QUADRON::MouseInput::Zoom, Rows::All, true, QUADRON::TouchScreenInput::Zoom, {0}},
        {5, Rows::All, false, 0, {}},
        {0, Rows::All, false, 0, {}},
        {-3, Rows::All, false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mouse sub-type " + std::to_string(c.mouse) + ", rows to " +
                     std::to_string(static_cast<int>(c.rows)));
        QUADRON::MouseInput mouse;
        mouse.subtype = c.mouse;
        mouse.position = ZEPH::Vector2(12.0f, 34.0f);
        bool ran = false;
        std::int32_t touchSubtype = 0;
        std::vector<std::int32_t> fingers;
        const bool usedUp = QUADRON::handleMouseAsTouch(mouse, c.rows, [&](QUADRON::TouchScreenInput& touch) {
            ran = true;
            touchSubtype = touch.subtype;
            fingers = idsOf(touch);
            for (const auto& finger : touch.touches)
                EXPECT_EQ(finger.position, ZEPH::Vector2(12.0f, 34.0f));
        });
        EXPECT_EQ(ran, c.runs);
        EXPECT_EQ(touchSubtype, c.touch);
        EXPECT_EQ(fingers, c.fingers);
        EXPECT_FALSE(usedUp); // the routine took nothing
    }
}

TEST(MouseAsTouch, TheResultIsWhetherTheRoutineTookEveryFinger)
{
    QUADRON::MouseInput move;
    move.subtype = QUADRON::MouseInput::Move;
    // A Move carries fingers 0 and 1; taking the one at index 1 leaves the other, so the event is
    // not used up.
    EXPECT_FALSE(QUADRON::handleMouseAsTouch(move, QUADRON::MouseTouchRows::All, [](QUADRON::TouchScreenInput& touch) {
        touch.consumeTouch(touch.touches[1]);
    }));
    EXPECT_TRUE(QUADRON::handleMouseAsTouch(move, QUADRON::MouseTouchRows::All, [](QUADRON::TouchScreenInput& touch) {
        // Taking only marks a finger, so the list can be walked while its fingers are taken.
        for (const auto& finger : touch.touches)
            touch.consumeTouch(finger);
    }));
}
