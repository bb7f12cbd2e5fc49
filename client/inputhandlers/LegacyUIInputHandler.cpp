#include "client/inputhandlers/LegacyUIInputHandler.h"

#include "client/gui/GUIManager.h"
#include "client/input/MouseAsTouch.h"
#include "client/inputhandlers/TouchHandlerContext.h"
#include "client/world/WorldClient.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/TouchManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"

#include <vector>

namespace QUADRON
{
namespace
{
// The mouse rows it answers, as touches.
constexpr MouseTouchRows LegacyUIMouseRows = MouseTouchRows::UpToLeave;
using Finger = TouchScreenInput::SingleTouch;

void moveTouch(ZEPH::Touch& touch, const ZEPH::Vector2& point) { touch.setTouchPoint(point, GUITouchMovedDistance); }

// The touches its move routine acts on: the GUI's own and those of a scene window still there.
bool movesHere(const ZEPH::Touch& touch)
{
    return touch.getType() == ZEPH::Touch::TypeGUI ||
           (touch.getType() == ZEPH::Touch::TypeSceneWindow && touch.getWindow() != nullptr);
}

// A press on a window outside the whitelist closes the open pop-up page.
void closePopUp(bool whitelisted)
{
    const GameSettings* settings = currentGameSettings();
    WorldClient* world = currentWorld();
    if (whitelisted || settings == nullptr || !settings->isPopWindow || world == nullptr)
        return;
    if (LUA_REGISTER::LuaEngine* scripts = world->getScriptEngine())
        scripts->callFunction("loadingUiPage", static_cast<const char*>("close_pop_win"));
}

// Ending and cancelling: only the touches no GUI-library window holds, the GUI's own (type 0)
// and those of a scene window that is still there (type 1). The records go after the last finger.
template <typename Finish>
void finishFingers(TouchScreenInput& input, const char* routine, Finish&& finish)
{
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (gui == nullptr || touches == nullptr)
        return;
    std::vector<std::int64_t, ZEPH::SA<std::int64_t>> finished;
    for (const Finger& finger : input.touches)
    {
        ZEPH::Touch* touch = touches->getTouch(finger.id);
        if (touch == nullptr || touch->getCEGUIWindow() != nullptr)
            continue;
        const std::int32_t type = touch->getType();
        ZEPH::GUIWindow* window = touch->getWindow();
        if (type != ZEPH::Touch::TypeGUI && !(type == ZEPH::Touch::TypeSceneWindow && window != nullptr))
            continue;
        input.consumeTouch(finger);
        finished.push_back(finger.id);
        touch->setRawPoint(finger.position);
        guardFingerStep("LegacyUIInputHandler", routine, [&] {
            const ZEPH::Vector2 point = type == ZEPH::Touch::TypeGUI
                                            ? GUI::GUIManager::adaptPos(finger.position)
                                            : gui->ScreenToSceneWindowPosition(window, finger.position);
            finish(*gui, *touch, point);
        });
    }
    for (std::int64_t id : finished)
        touches->destroyTouch(id);
}
}

const TouchRoutines<LegacyUIInputHandler>& LegacyUIInputHandler::routines()
{
    // No zoom routine: a zoom passes on to the scene's handler.
    static constexpr TouchRoutines<LegacyUIInputHandler> table{
        &LegacyUIInputHandler::began, &LegacyUIInputHandler::ended, &LegacyUIInputHandler::moved,
        &LegacyUIInputHandler::cancelled};
    return table;
}

bool LegacyUIInputHandler::handleTouch(TouchScreenInput& input) { return routines().run(*this, input); }

InputKinds LegacyUIInputHandler::handledKinds() const
{
    return routines().kinds() | mouseKindsOf(LegacyUIMouseRows);
}

FingerKinds LegacyUIInputHandler::movedFingerKinds() const { return GUIMovedFingers; }

bool LegacyUIInputHandler::handleMouse(MouseInput& input)
{
    return handleMouseAsTouch(input, LegacyUIMouseRows, [this](TouchScreenInput& touch) { handleTouch(touch); });
}

void LegacyUIInputHandler::began(TouchScreenInput& input)
{
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (gui == nullptr || touches == nullptr)
        return;
    for (const Finger& finger : input.touches)
    {
        if (touches->getTouch(finger.id) != nullptr)
            continue;
        guardFingerStep("LegacyUIInputHandler", "began", [&] {
            ZEPH::Vector2 point = GUI::GUIManager::adaptPos(finger.position);
            std::int32_t type = ZEPH::Touch::TypeGUI;
            ZEPH::GUIWindow* window = gui->GetTargetGUIWindow(point);
            if (window == nullptr)
            {
                window = gui->GetTargetSceneWindow(finger.position, point);
                if (window == nullptr)
                    return;
                type = ZEPH::Touch::TypeSceneWindow;
            }
            input.consumeTouch(finger);
            ZEPH::Touch* touch = touches->createTouch(finger.id, type, touchClockMilliseconds());
            if (touch == nullptr)
                return;
            // Read before the press, whose handlers may destroy the window.
            const bool whitelisted = window->IsBelongWhitelist();
            touches->setActiveTouch(finger.id);
            touch->setWindow(window);
            moveTouch(*touch, point);
            touch->setRawPoint(finger.position);
            gui->handleTouchDown(touch, ZEPH::GUISystem::TouchPhaseDown);
            closePopUp(whitelisted);
        });
    }
}

void LegacyUIInputHandler::moved(TouchScreenInput& input)
{
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (gui == nullptr || touches == nullptr)
        return;
    for (const Finger& finger : input.touches)
    {
        ZEPH::Touch* touch = touches->getTouch(finger.id);
        // Only its own touches move here; the type is tested before the settings' dead zone.
        if (touch == nullptr || !movesHere(*touch) || insideDeadZone(*touch, finger.position))
            continue;
        guardFingerStep("LegacyUIInputHandler", "moved", [&] {
            if (touch->getType() == ZEPH::Touch::TypeGUI)
            {
                const ZEPH::Vector2 point = GUI::GUIManager::adaptPos(finger.position);
                moveTouch(*touch, point);
                if (touch->getWindow() == nullptr)
                {
                    // Its window went during the drag: the finger presses the one it reached.
                    ZEPH::GUIWindow* window = gui->GetTargetGUIWindow(point);
                    if (window == nullptr)
                        return;
                    touch->setWindow(window);
                    moveTouch(*touch, point);
                    gui->handleTouchDown(touch, ZEPH::GUISystem::TouchPhaseDown);
                    // A script of the press may have ended the touch.
                    touch = touches->getTouch(finger.id);
                    if (touch == nullptr)
                        return input.consumeTouch(finger);
                }
                input.consumeTouch(finger);
                touch->setTimeStamp(touchClockMilliseconds());
                touch->setRawPoint(finger.position);
                touches->setActiveTouch(finger.id);
                gui->handleTouchMove(touch, ZEPH::GUISystem::TouchPhaseMove);
            }
            else if (touch->getType() == ZEPH::Touch::TypeSceneWindow && touch->getWindow() != nullptr)
            {
                input.consumeTouch(finger);
                moveTouch(*touch, gui->ScreenToSceneWindowPosition(touch->getWindow(), finger.position));
                gui->handleTouchMove(touch, ZEPH::GUISystem::TouchPhaseMove);
            }
        });
    }
}

void LegacyUIInputHandler::ended(TouchScreenInput& input)
{
    finishFingers(input, "ended", [](ZEPH::GUISystem& gui, ZEPH::Touch& touch, const ZEPH::Vector2& point) {
        moveTouch(touch, point);
        gui.handleTouchUp(&touch, ZEPH::GUISystem::TouchPhaseUp);
    });
}

void LegacyUIInputHandler::cancelled(TouchScreenInput& input)
{
    finishFingers(input, "cancelled", [](ZEPH::GUISystem& gui, ZEPH::Touch& touch, const ZEPH::Vector2& point) {
        // A scene window's touch hears the cancel before it moves; the GUI's own after.
        if (touch.getType() == ZEPH::Touch::TypeGUI)
        {
            moveTouch(touch, point);
            gui.handleTouchCancel(&touch, ZEPH::GUISystem::TouchPhaseCancel);
        }
        else
        {
            const std::int64_t id = touch.getTouchId();
            gui.handleTouchCancel(&touch, ZEPH::GUISystem::TouchPhaseCancel);
            // A script of the cancel may have ended the touch.
            const ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
            if (touches != nullptr && touches->getTouch(id) == &touch)
                moveTouch(touch, point);
        }
    });
}
}
