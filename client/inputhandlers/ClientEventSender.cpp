#include "client/inputhandlers/ClientEventSender.h"

#include "client/input/MouseAsTouch.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/gui/TouchManager.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptName.h"

namespace QUADRON
{
namespace
{
// The mouse rows it answers, as touches.
constexpr MouseTouchRows SenderMouseRows = MouseTouchRows::UpToMove;

constexpr const char* ClientEvent = "client_event";
const LUA_REGISTER::ScriptName EmitEvent("emit_event");
const LUA_REGISTER::ScriptName ScreenTouchBegin("EVENT_SCREEN_TOUCH_BEGIN");
const LUA_REGISTER::ScriptName ScreenTouchMove("EVENT_SCREEN_TOUCH_MOVE");
const LUA_REGISTER::ScriptName ScreenTouchEnd("EVENT_SCREEN_TOUCH_END");

// Inline in each hook: the move's is made for every finger of every move.
[[gnu::always_inline]] inline void emit(const LUA_REGISTER::ScriptName& event, const TouchScreenInput::SingleTouch& finger)
{
    const Quadron* game = Quadron::Instance();
    LUA_REGISTER::LuaEngine* scripts =
        game != nullptr && game->world != nullptr ? game->world->getScriptEngine() : nullptr;
    if (scripts == nullptr)
        return;
    // A script's failure is logged by the engine; the chain goes on.
    scripts->callFunction(ClientEvent, EmitEvent, event,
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
    // Not a TouchRoutines table: it only tells the scripts, so it consumes nothing and routes no cancel or zoom.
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

InputKinds ClientEventSender::handledKinds() const
{
    return InputKind::touch({TouchScreenInput::Begin, TouchScreenInput::End, TouchScreenInput::Move}) |
           mouseKindsOf(SenderMouseRows);
}

bool ClientEventSender::handleMouse(MouseInput& input)
{
    handleMouseAsTouch(input, SenderMouseRows, [this](TouchScreenInput& touch) { handleTouch(touch); });
    return false;
}

void ClientEventSender::onTouchBegin(const TouchScreenInput& input)
{
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
        emit(ScreenTouchBegin, finger);
}

void ClientEventSender::onTouchMove(const TouchScreenInput& input)
{
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
    {
        if (hasRecord(finger))
            emit(ScreenTouchMove, finger);
    }
}

void ClientEventSender::onTouchEnd(const TouchScreenInput& input)
{
    for (const TouchScreenInput::SingleTouch& finger : input.touches)
        emit(ScreenTouchEnd, finger);
}

void ClientEventSender::onTouchCancel(const TouchScreenInput& /*input*/) {}
}
