/*
 * Turns scene fingers into script events, mouse samples and user actions in the game settings, and
 * camera zoom. handleTouch picks a routine from a table by the event's sub-type, and mouse input
 * is converted to touches that take the same path. A press creates a scene record in the
 * TouchManager, moves and releases find it by finger id, and an end or cancel destroys it once the
 * scripts have been told. Scripts run inside these steps and may change the game or the touches,
 * so the game is fetched again and records are checked again after such calls.
 */
#include "client/inputhandlers/SceneInputHandler.h"

#include "client/cinemachine/Brain.h"
#include "client/gui/GUIManager.h"
#include "client/input/MouseAsTouch.h"
#include "client/inputhandlers/SceneTouchEvents.h"
#include "client/inputhandlers/TouchHandlerContext.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/KeyEventDispatcher.h"
#include "engine/gui/TouchManager.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/script/ScriptName.h"
#include "logic/world/GameSettings.h"

#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
// The mouse rows it answers, as touches.
constexpr MouseTouchRows SceneMouseRows = MouseTouchRows::All;
using Finger = TouchScreenInput::SingleTouch;

// Values written to the settings' userAction. The begin value is only compared here: ended turns
// it into the end value when the finger has moved.
constexpr std::int32_t UserActionClick = 1;
constexpr std::int32_t UserActionTouchBegin = 2;
constexpr std::int32_t UserActionTouchEnd = 3;
// A cancelled scene touch stops being a click this far from where it started.
constexpr float CancelMovedDistance = 10.0f;
// Negative, so the brain's zoom runs against the sign of the amount: 120 gives -0.24.
constexpr float ZoomFactor = -0.002f;

const LUA_REGISTER::ScriptName SceneTouchBegin("scene_touch_begin");
const LUA_REGISTER::ScriptName SceneTouchMove("scene_touch_move");
const LUA_REGISTER::ScriptName SceneTouchEnd("scene_touch_end");
const LUA_REGISTER::ScriptName SceneTouchCancel("scene_touch_cancel");

// One store for the whole process, handed out by reference so that followCursor can add to it in
// place; lockedCursorOffset returns a copy.
SceneInputHandler::Offset& offsetStore()
{
    static SceneInputHandler::Offset offset;
    return offset;
}

// The mask -1 has every bit set, whereas sendSceneEvent asks for the map editor's bit alone.
bool worldIsEdited(const Quadron* game)
{
    return game != nullptr && game->world != nullptr && game->world->checkEditor(-1);
}

// Without an engine GUI the point passes through unchanged.
ZEPH::Vector2 engineLogicPoint(const ZEPH::Vector2& screen)
{
    const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    return gui != nullptr ? gui->AdaptPosition(screen) : screen;
}

// Callers must look the touch up again afterwards before using their reference to it.
void releaseInEngineGUI(ZEPH::Touch& touch)
{
    if (ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance())
        gui->handleTouchUp(&touch, ZEPH::GUISystem::TouchPhaseUp);
}
}

SceneInputHandler::SceneInputHandler(SceneInputApplication application) : m_application(std::move(application)) {}

SceneInputHandler::Offset SceneInputHandler::lockedCursorOffset() { return offsetStore(); }

// The static is computed at the first call and then serves every handler: with a scale of 1.5 it
// stays 15, even if the scale changes later.
float SceneInputHandler::beginThreshold() const
{
    static const float threshold = 10.0f * m_application.getScale();
    return threshold;
}

float SceneInputHandler::moveThreshold() const
{
    static const float threshold = 8.0f * m_application.getScale();
    return threshold;
}

float SceneInputHandler::endThreshold() const
{
    static const float threshold = 10.0f * m_application.getScale();
    return threshold;
}

[[gnu::always_inline]] inline bool SceneInputHandler::isMouseLookLocked(const Quadron& game) const
{
    // The world's editor flag, a walk through the game, is read last: the cursor is mostly free.
    return m_application.getMode() == 1 && m_application.getMouseState() == SceneInputApplication::MouseLocked &&
           !worldIsEdited(&game);
}

const TouchRoutines<SceneInputHandler>& SceneInputHandler::routines()
{
    // The entries follow the field order of TouchRoutines, where ended comes before moved. All
    // five have the same pointer type, so a swapped pair would still compile and send events to
    // the wrong routine.
    static constexpr TouchRoutines<SceneInputHandler> table{&SceneInputHandler::began, &SceneInputHandler::ended,
                                                               &SceneInputHandler::moved, &SceneInputHandler::cancelled,
                                                               &SceneInputHandler::zoom};
    return table;
}

bool SceneInputHandler::handleTouch(TouchScreenInput& input) { return routines().run(*this, input); }

InputKinds SceneInputHandler::handledKinds() const
{
    return routines().kinds() | mouseKindsOf(SceneMouseRows);
}

// handleTouch's answer is dropped in the lambda; the result comes from handleMouseAsTouch.
bool SceneInputHandler::handleMouse(MouseInput& input)
{
    return handleMouseAsTouch(input, SceneMouseRows, [this](TouchScreenInput& touch) { handleTouch(touch); });
}

void SceneInputHandler::began(TouchScreenInput& input)
{
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (touches == nullptr)
        return;
    for (const Finger& finger : input.touches)
    {
        // A finger that already has a record belongs to an earlier press, so it is passed over and
        // the next one is tried.
        if (touches->getTouch(finger.id) != nullptr)
            continue;
        // Only one scene finger is kept at a time. The return leaves the whole event, so the
        // fingers after this one stay unconsumed too.
        if (touches->getSceneTouchCount() > 0)
        {
            ZEPH_LOG_INFO("handleTouchesBegin, sceneTouchCount > 0");
            return;
        }
        guardFingerStep("SceneInputHandler", "began", [&] {
            // A return inside the lambda ends this finger's step only; the loop goes on with the
            // next finger.
            ZEPH::Touch* touch = touches->createTouch(finger.id, ZEPH::Touch::TypeScene, touchClockMilliseconds());
            if (touch == nullptr)
                return;
            // Consumed before any script is called, so an exception in the event cannot leave a
            // recorded finger unconsumed.
            input.consumeTouch(finger);
            touch->setTouchPoint(finger.position, beginThreshold());
            touch->setRawPoint(finger.position);
            const Quadron* game = Quadron::Instance();
            if (game == nullptr)
                return;
            // A free cursor starts its mouse move at the press point. Under mouse look the move is
            // ended instead, because followCursor feeds the samples from the accumulated travel.
            if (GameSettings* settings = game->gameSettings)
            {
                if (!isMouseLookLocked(*game))
                    settings->beginMouseMove(finger.position.x, finger.position.y);
                else
                    settings->endMouseMove();
            }
            sendSceneEvent(*game, SceneTouchBegin, GUI::GUIManager::adaptPos(finger.position), ZEPH::Vector2(0.0f, 0.0f), 0);
        });
    }
}

void SceneInputHandler::moved(TouchScreenInput& input)
{
    // Without a touch manager no finger has a record; the cursor is followed all the same.
    const ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    for (const Finger& finger : input.touches)
    {
        guardFingerStep("SceneInputHandler", "moved", [&] {
            // A finger without a record is a plain hover: the key dispatcher gets its position in
            // whole pixels, and the cursor step below still runs.
            if (ZEPH::Touch* touch = touches != nullptr ? touches->getTouch(finger.id) : nullptr)
            {
                if (!moveRecorded(input, finger, *touch))
                    return;
            }
            else if (ZEPH::KeyEventDispatcher* keys = ZEPH::KeyEventDispatcher::Instance())
                keys->mouseMove(ZEPH::Math::TruncToInt(finger.position.x), ZEPH::Math::TruncToInt(finger.position.y));
            followCursor(finger.position);
        });
    }
}

// Inline in moved, as is the cursor's step: as calls they cost more than their bodies.
[[gnu::always_inline]] inline bool SceneInputHandler::moveRecorded(TouchScreenInput& input, const Finger& finger,
                                                                   ZEPH::Touch& touch)
{
    // A swallowed move leaves the raw point as it was, so slow travel adds up from there until it
    // leaves the zone. The false return also keeps the cursor step from running.
    if (insideDeadZone(touch, finger.position))
        return false;
    // Dereferenced without a test because moved calls this only with a record that the manager
    // itself returned.
    ZEPH::TouchManager& touches = *ZEPH::TouchManager::Instance();
    // The releases' handlers run scripts, which may end the touch (TouchManager:destroyTouch):
    // the finger then goes no further.
    const auto stillThere = [&touches, &touch, id = finger.id] { return touches.getTouch(id) == &touch; };
    if (touch.getType() == ZEPH::Touch::TypeGUI)
    {
        // A finger slid off an engine GUI window: released there, it goes on as the scene finger
        // with this very move.
        input.consumeTouch(finger);
        releaseInEngineGUI(touch);
        if (!stillThere())
            return false;
        // The type changes only while no other finger holds the scene. If it changes, the scene
        // steps below run for this same move; otherwise the finger keeps its GUI type and only the
        // cursor follows it.
        if (touches.getSceneTouchCount() == 0)
            touch.setTouchType(ZEPH::Touch::TypeScene);
    }
    else if (touch.getType() == ZEPH::Touch::TypeSceneWindow)
    {
        // Off a scene window's GUI: the move itself counts from the next one on.
        input.consumeTouch(finger);
        releaseInEngineGUI(touch);
        if (!stillThere())
            return false;
        if (GUI::GUIManager* library = GUI::GUIManager::Instance())
            library->injectTouchEnd(&touch);
        // Checked a second time because injectTouchEnd is another call that may end the touch.
        if (!stillThere())
            return false;
        if (touches.getSceneTouchCount() == 0)
            touch.setTouchType(ZEPH::Touch::TypeScene);
        // Returns before the scene steps, so no move event is sent, but the cursor still follows
        // this position.
        return true;
    }
    if (touch.getType() != ZEPH::Touch::TypeScene)
        return true;
    touch.setTimeStamp(touchClockMilliseconds());
    touch.setRawPoint(finger.position);
    touch.setTouchPoint(finger.position, moveThreshold());
    // Read once, after the releases above (their scripts may change the game); the cursor reads
    // it again after the event's own script.
    const Quadron* game = Quadron::Instance();
    if (game == nullptr)
        return true;
    if (!isMouseLookLocked(*game))
        if (GameSettings* settings = game->gameSettings)
            settings->setMousePos(finger.position.x, finger.position.y, false);
    // The two points take different conversions: the current one goes through the GUI library's
    // adaptPos, the previous one through the engine GUI's AdaptPosition.
    sendSceneEvent(*game, SceneTouchMove, GUI::GUIManager::adaptPos(finger.position), engineLogicPoint(touch.getPrevPoint()),
                   0);
    return true;
}

[[gnu::always_inline]] inline void SceneInputHandler::followCursor(const ZEPH::Vector2& position)
{
    const Quadron* game = Quadron::Instance();
    GameSettings* settings = game != nullptr ? game->gameSettings : nullptr;
    // With a free cursor or an edited world the position itself is the sample, and the travel
    // store is left alone.
    if (m_application.getMouseState() != SceneInputApplication::MouseLocked || worldIsEdited(game))
    {
        if (settings != nullptr)
        {
            settings->setMousePos(position.x, position.y, true);
            settings->setLastMousePos(position.x, position.y);
        }
        return;
    }
    if (game == nullptr)
        return;
    const ZEPH::Vector2 size = m_application.getWindowSize();
    // Scripts' events may put the finger anywhere, NaN and infinities included: the travel is
    // held inside its range.
    const std::int32_t dx = ZEPH::Math::TruncToInt(position.x - size.x / 2.0f);
    // Travel is measured from the window's middle: in a 1280 by 720 window, (650, 355) gives dx 10
    // and dy -5.
    const std::int32_t dy = ZEPH::Math::TruncToInt(position.y - size.y / 2.0f);
    // Putting the cursor back in the middle may come in as a move of its own, which must add
    // nothing. An odd size works too: for a width of 1281 the cursor goes to 640, and 640 - 640.5
    // truncates to 0.
    if (dx == 0 && dy == 0)
        return;
    Offset& offset = offsetStore();
    // Added as doubles, since the sum of two 32-bit integers could overflow before it is brought
    // into range.
    offset.x = ZEPH::Math::TruncToInt(double(offset.x) + dx);
    offset.y = ZEPH::Math::TruncToInt(double(offset.y) + dy);
    if (settings != nullptr)
        settings->beginMouseMove(static_cast<float>(offset.x), static_cast<float>(offset.y));
    if (m_application.moveCursor)
        m_application.moveCursor(static_cast<std::int32_t>(size.x / 2.0f), static_cast<std::int32_t>(size.y / 2.0f));
}

void SceneInputHandler::ended(TouchScreenInput& input)
{
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (touches == nullptr)
        return;
    // Ids are kept rather than pointers because a script called in the loop may destroy a touch
    // before the clean-up below.
    std::vector<std::int64_t, ZEPH::SA<std::int64_t>> finished;
    bool moved = false;
    for (const Finger& finger : input.touches)
    {
        ZEPH::Touch* touch = touches->getTouch(finger.id);
        if (touch == nullptr)
            continue;
        // The raw point is updated for GUI touches as well, before the scene-only part begins.
        touch->setRawPoint(finger.position);
        if (touch->getType() != ZEPH::Touch::TypeScene)
            continue;
        input.consumeTouch(finger);
        finished.push_back(finger.id);
        touch->setTouchPoint(finger.position, endThreshold());
        // Read before the event goes out, while the record is certain to exist. setTouchPoint must
        // come first, so that the release position counts towards the click test.
        moved = !touch->isClick();
        guardFingerStep("SceneInputHandler", "ended", [&] {
            const Quadron* game = Quadron::Instance();
            if (game == nullptr)
                return;
            if (GameSettings* settings = game->gameSettings)
                settings->endMouseMove();
            // The end event is the one that carries the finger's id; begin, move and cancel send
            // 0.
            sendSceneEvent(*game, SceneTouchEnd, GUI::GUIManager::adaptPos(finger.position), ZEPH::Vector2(0.0f, 0.0f),
                           finger.id);
        });
    }
    GameSettings* settings = currentGameSettings();
    // The records must still exist here: the count of 1 includes the finger just released, so
    // destroying it earlier would make this test fail. It also keeps several scene fingers from
    // producing one user action.
    if (finished.size() == 1 && touches->getSceneTouchCount() == 1 && settings != nullptr)
    {
        if (moved)
        {
            if (settings->userAction == UserActionTouchBegin)
                settings->userAction = UserActionTouchEnd;
        }
        else
        {
            settings->userAction = UserActionClick;
            settings->userActionParam = input.touches.back().id;
        }
    }
    // Runs outside the guarded steps, so a finger whose event raised an exception still loses its
    // record and the scene becomes free for the next press.
    for (std::int64_t id : finished)
        touches->destroyTouch(id);
}

void SceneInputHandler::cancelled(TouchScreenInput& input)
{
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (touches == nullptr)
        return;
    std::vector<std::int64_t, ZEPH::SA<std::int64_t>> finished;
    for (const Finger& finger : input.touches)
    {
        ZEPH::Touch* touch = touches->getTouch(finger.id);
        if (touch == nullptr || touch->getType() != ZEPH::Touch::TypeScene)
            continue;
        input.consumeTouch(finger);
        finished.push_back(finger.id);
        touch->setRawPoint(finger.position);
        touch->setTouchPoint(finger.position, CancelMovedDistance);
        guardFingerStep("SceneInputHandler", "cancelled", [&] {
            const Quadron* game = Quadron::Instance();
            if (game == nullptr)
                return;
            if (GameSettings* settings = game->gameSettings)
                settings->endMouseMove();
            sendSceneEvent(*game, SceneTouchCancel, GUI::GUIManager::adaptPos(finger.position), ZEPH::Vector2(0.0f, 0.0f),
                           0);
        });
    }
    // The reset applies to the whole cancel event, whether or not one of its fingers was a scene
    // finger.
    if (GameSettings* settings = currentGameSettings())
        settings->userAction = 0;
    for (std::int64_t id : finished)
        touches->destroyTouch(id);
}

// The amount travels in the first touch's y coordinate, not as a position. It is consumed only
// when debugging is on and the world has a scene manager; otherwise the event is left untouched.
void SceneInputHandler::zoom(TouchScreenInput& input)
{
    Quadron* game = Quadron::Instance();
    const WorldClient* world = game != nullptr ? game->world : nullptr;
    if (game == nullptr || world == nullptr || world->getSceneManager() == nullptr || input.touches.empty() ||
        !m_application.isDebugging())
        return;
    const float amount = input.touches.front().position.y;
    game->changeCameraDistance(amount);
    input.consumeTouch(input.touches.front());
    if (Cinemachine::Brain* brain = Cinemachine::Brain::Instance())
        brain->zoom(amount * ZoomFactor);
}
}
