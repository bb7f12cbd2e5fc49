#include "client/inputhandlers/CEGUIInputHandler.h"

#include "client/gui/GUIManager.h"
#include "client/input/MouseAsTouch.h"
#include "client/inputhandlers/TouchHandlerContext.h"
#include "engine/gui/TouchManager.h"
#include "engine/root/Root.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
// The mouse rows it answers, as touches.
constexpr MouseTouchRows CEGUIMouseRows = MouseTouchRows::UpToLeave;
using Finger = TouchScreenInput::SingleTouch;

// The manager while it runs the library; every routine does nothing otherwise.
GUI::GUIManager* runningManager()
{
    GUI::GUIManager* manager = GUI::GUIManager::Instance();
    return manager != nullptr && manager->isEnabled() && manager->hasLibrarySystem() ? manager : nullptr;
}

bool isAlive(const CEGUI::Window* window)
{
    return window != nullptr && CEGUI::WindowManager::getSingleton().isAlive(window);
}

CEGUI::GUIContext& defaultContext() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }

CEGUI::Window* targetWindow(const CEGUI::GUIContext& context, const ZEPH::Vector2& point)
{
    return GUI::GUIManager::targetWindow(context, point, false);
}

// Moving a touch: it stops being a click once farther than 10 logic units from its start.
void moveLibraryTouch(ZEPH::Touch& touch, const ZEPH::Vector2& point) { touch.setTouchPoint(point, GUITouchMovedDistance); }

// A new touch of the finger, pressed on its window at its point.
void pressTouch(GUI::GUIManager& gui, ZEPH::TouchManager& touches, ZEPH::Touch& touch, const Finger& finger,
                CEGUI::Window* window, const ZEPH::Vector2& point)
{
    touches.setActiveTouch(finger.id);
    moveLibraryTouch(touch, point);
    touch.setCEGUIWindow(window);
    touch.setRawPoint(finger.position);
    gui.injectTouchBegin(&touch);
}

// The first pick whose context has a window at its point and for which a record could be made
// takes the finger, as a touch of a scene window.
bool pressOnPick(GUI::GUIManager& gui, ZEPH::TouchManager& touches, TouchScreenInput& input, const Finger& finger,
                 const GUI::GUIManager::PickList& hits)
{
    for (const GUI::GUIManager::PickHit& hit : hits)
    {
        CEGUI::Window* window = hit.context != nullptr ? targetWindow(*hit.context, hit.point) : nullptr;
        if (window == nullptr)
            continue;
        ZEPH::Touch* touch = touches.createTouch(finger.id, ZEPH::Touch::TypeSceneWindow, touchClockMilliseconds());
        if (touch == nullptr)
            continue;
        input.consumeTouch(finger);
        pressTouch(gui, touches, *touch, finger, window, hit.point);
        return true;
    }
    return false;
}

// Ending and cancelling. A touch whose library window went stays for the next handlers, except
// one of a scene window that no handler owns any more: it goes here, its finger left untaken.
template <typename Finish>
void finishLibraryFingers(TouchScreenInput& input, const char* routine, Finish&& finish)
{
    GUI::GUIManager* gui = runningManager();
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (gui == nullptr || touches == nullptr)
        return;
    std::vector<std::int64_t, ZEPH::SA<std::int64_t>> finished;
    for (const Finger& finger : input.touches)
    {
        ZEPH::Touch* touch = touches->getTouch(finger.id);
        if (touch == nullptr)
            continue;
        guardFingerStep("CEGUIInputHandler", routine, [&] {
            touch->setRawPoint(finger.position);
            const std::int32_t type = touch->getType();
            if (type == ZEPH::Touch::TypeGUI)
                moveLibraryTouch(*touch, GUI::GUIManager::adaptPos(finger.position));
            else if (type != ZEPH::Touch::TypeSceneWindow)
                return;
            if (!isAlive(touch->getCEGUIWindow()))
            {
                if (type == ZEPH::Touch::TypeSceneWindow && touch->getWindow() == nullptr)
                    finished.push_back(finger.id);
                return;
            }
            input.consumeTouch(finger);
            finished.push_back(finger.id);
            finish(*gui, touch);
        });
    }
    for (std::int64_t id : finished)
        touches->destroyTouch(id);
}
}

const TouchRoutines<CEGUIInputHandler>& CEGUIInputHandler::routines()
{
    static constexpr TouchRoutines<CEGUIInputHandler> table{&CEGUIInputHandler::began, &CEGUIInputHandler::ended,
                                                               &CEGUIInputHandler::moved, &CEGUIInputHandler::cancelled};
    return table;
}

bool CEGUIInputHandler::handleTouch(TouchScreenInput& input) { return routines().run(*this, input); }

InputKinds CEGUIInputHandler::handledKinds() const
{
    return routines().kinds() | mouseKindsOf(CEGUIMouseRows);
}

FingerKinds CEGUIInputHandler::movedFingerKinds() const { return GUIMovedFingers; }

bool CEGUIInputHandler::handleMouse(MouseInput& input)
{
    return handleMouseAsTouch(input, CEGUIMouseRows, [this](TouchScreenInput& touch) { handleTouch(touch); });
}

void CEGUIInputHandler::began(TouchScreenInput& input)
{
    GUI::GUIManager* gui = runningManager();
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (gui == nullptr || touches == nullptr)
        return;
    for (const Finger& finger : input.touches)
    {
        if (touches->getTouch(finger.id) != nullptr)
            continue;
        guardFingerStep("CEGUIInputHandler", "began", [&] {
            const ZEPH::Vector2 point = GUI::GUIManager::adaptPos(finger.position);
            CEGUI::GUIContext& context = defaultContext();
            CEGUI::Window* window = targetWindow(context, point);
            if (window != nullptr && window != context.getRootWindow())
            {
                // Taken before the record is made: a finger beyond the last slot gets no press.
                input.consumeTouch(finger);
                if (ZEPH::Touch* touch = touches->createTouch(finger.id, ZEPH::Touch::TypeGUI, touchClockMilliseconds()))
                    pressTouch(*gui, *touches, *touch, finger, window, point);
                return;
            }
            GUI::GUIManager::PickList hits;
            gui->pickSceneWindows(hits, finger.position);
            if (pressOnPick(*gui, *touches, input, finger, hits))
                return;
            const ZEPH::Root* root = ZEPH::Root::Instance();
            if (root != nullptr && root->isEditor())
                return;
            hits.clear();
            gui->pickSceneUIs(hits, finger.position);
            pressOnPick(*gui, *touches, input, finger, hits);
        });
    }
}

void CEGUIInputHandler::moved(TouchScreenInput& input)
{
    GUI::GUIManager* gui = runningManager();
    ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    if (gui == nullptr || touches == nullptr)
        return;
    // The touches moved on each window, in the order they were added; by id, as a script of a
    // later finger's move may end one.
    std::vector<std::pair<CEGUI::Window*, std::vector<std::int64_t>>> groups;
    // A single finger makes no gesture and needs no group.
    const bool grouping = input.touches.size() > 1;
    const auto addToGroup = [&groups, grouping](CEGUI::Window* window, std::int64_t id) {
        if (!grouping)
            return;
        for (auto& [groupWindow, ids] : groups)
            if (groupWindow == window)
                return ids.push_back(id);
        groups.push_back({window, {id}});
    };
    for (const Finger& finger : input.touches)
    {
        ZEPH::Touch* touch = touches->getTouch(finger.id);
        // Only the library's touch types move here; the type is tested before the settings' dead zone.
        if (touch == nullptr ||
            (touch->getType() != ZEPH::Touch::TypeSceneWindow && touch->getType() != ZEPH::Touch::TypeGUI) ||
            insideDeadZone(*touch, finger.position))
            continue;
        guardFingerStep("CEGUIInputHandler", "moved", [&] {
            const ZEPH::Vector2 point = GUI::GUIManager::adaptPos(finger.position);
            CEGUI::Window* window = touch->getCEGUIWindow();
            if (touch->getType() == ZEPH::Touch::TypeSceneWindow)
            {
                if (!isAlive(window))
                    return;
                input.consumeTouch(finger);
                touch->setTimeStamp(touchClockMilliseconds());
                touch->setRawPoint(finger.position);
                moveLibraryTouch(*touch, gui->sceneWindowPoint(window, finger.position));
                gui->injectTouchMoveOnLiveWindow(*touch, *window);
                addToGroup(window, finger.id);
                return;
            }
            if (touch->getType() != ZEPH::Touch::TypeGUI)
                return;
            if (!isAlive(window))
            {
                // Its window went during the drag: the finger presses the one it reached, at
                // the point it reached, before it moves there.
                const CEGUI::GUIContext& context = defaultContext();
                window = targetWindow(context, point);
                if (window == nullptr || window == context.getRootWindow())
                    return;
                touch->setCEGUIWindow(window);
                moveLibraryTouch(*touch, point);
                gui->injectTouchBegin(touch);
                // A script of the press may have ended the touch or destroyed the window.
                touch = touches->getTouch(finger.id);
                if (touch == nullptr || !isAlive(window))
                    return input.consumeTouch(finger);
            }
            if (window == defaultContext().getRootWindow())
                return;
            input.consumeTouch(finger);
            touch->setTimeStamp(touchClockMilliseconds());
            touch->setRawPoint(finger.position);
            moveLibraryTouch(*touch, point);
            // The window is the touch's own and alive, unless the press's script made the record
            // anew for another window: that one is looked up.
            if (touch->getCEGUIWindow() == window)
                gui->injectTouchMoveOnLiveWindow(*touch, *window);
            else
                gui->injectTouchMove(touch);
            addToGroup(window, finger.id);
        });
    }
    for (const auto& [window, ids] : groups)
    {
        if (ids.size() < 2)
            continue;
        std::vector<ZEPH::Touch*> group;
        for (std::int64_t id : ids)
            if (ZEPH::Touch* touch = touches->getTouch(id))
                group.push_back(touch);
        guardFingerStep("CEGUIInputHandler", "moved", [&] { gui->injectMultiTouchMove(std::move(group)); });
    }
}

void CEGUIInputHandler::ended(TouchScreenInput& input)
{
    finishLibraryFingers(input, "ended", [](GUI::GUIManager& gui, ZEPH::Touch* touch) { gui.injectTouchEnd(touch); });
}

void CEGUIInputHandler::cancelled(TouchScreenInput& input)
{
    finishLibraryFingers(input, "cancelled", [](GUI::GUIManager& gui, ZEPH::Touch* touch) { gui.injectTouchCancel(touch); });
}
}
