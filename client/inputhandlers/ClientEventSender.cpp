#include "client/inputhandlers/ClientEventSender.h"

#include "client/input/MouseAsTouch.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/TouchManager.h"
#include "engine/script/LuaEngine.h"

namespace QUADRON
{
namespace
{
void emit(const char* event, const TouchScreenInput::SingleTouch& finger)
{
    const Quadron* game = Quadron::Instance();
    LUA_REGISTER::LuaEngine* scripts =
        game != nullptr && game->world != nullptr ? game->world->getScriptEngine() : nullptr;
    if (scripts == nullptr)
        return;
    // A script's failure is logged by the engine; the chain goes on.
    scripts->callFunction("client_event", static_cast<const char*>("emit_event"), event,
                          static_cast<double>(finger.position.x), static_cast<double>(finger.position.y), finger.id);
}

bool hasRecord(const TouchScreenInput::SingleTouch& finger)
{
    const ZEPH::TouchManager* touches = ZEPH::TouchManager::Instance();
    return touches != nullptr && touches->getTouch(finger.id) != nullptr;
}
}

bool ClientEventSender::handleTouch(TouchScreenInput& input)
{
    switch (input.subtype)
    {
    case TouchScreenInput::Begin:
        onTouchBegin(input);
        break;
    case TouchScreenInput::End:
        onTouchEnd(input);
        break;
    case TouchScreenInput::Move:
        onTouchMove(input);
        break;
    default:
        break;
    }
    return false;
}

bool ClientEventSender::handleMouse(MouseInput& input)
{
    handleMouseAsTouch(input, MouseTouchRows::UpToMove, [this](TouchScreenInput& touch) { handleTouch(touch); });
    return false;
}

void ClientEventSender::onTouchBegin(const TouchScreenInput& input)
{
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
        emit("EVENT_SCREEN_TOUCH_BEGIN", finger);
}

void ClientEventSender::onTouchMove(const TouchScreenInput& input)
{
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
    {
        if (hasRecord(finger))
            emit("EVENT_SCREEN_TOUCH_MOVE", finger);
    }
}

void ClientEventSender::onTouchEnd(const TouchScreenInput& input)
{
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
        emit("EVENT_SCREEN_TOUCH_END", finger);
}

void ClientEventSender::onTouchCancel(const TouchScreenInput& /*input*/) {}
}
