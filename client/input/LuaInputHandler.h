#pragma once

#include "client/input/InputHandler.h"
#include "engine/script/LuaFunctionRef.h"

namespace QUADRON
{
// A handler defined by a script table with a method "handleInput"(self, input): the live event
// reaches it as a non-owning proxy of "TouchScreenInput", "KeyboardInput" or "MouseInput", valid
// during the call only: a script that keeps it finds no object in it afterwards. A true result,
// or a number that is not 0, consumes the event; a script error is logged and consumes nothing.
class LuaInputHandler : public InputHandler
{
public:
    explicit LuaInputHandler(LUA_REGISTER::LuaFunctionRef table) : m_table(std::move(table)) {}

    bool handleTouch(TouchScreenInput& input) override;
    bool handleKeyboard(KeyboardInput& input) override;
    bool handleMouse(MouseInput& input) override;

    const LUA_REGISTER::LuaFunctionRef& getTable() const { return m_table; }
    // The script state closed while an event was being handled: the handler answers false
    // without touching it until the chain erases it.
    void markDead() { m_bDead = true; }
    bool isDead() const { return m_bDead; }

private:
    LUA_REGISTER::LuaFunctionRef m_table;
    bool m_bDead = false;
};
}
