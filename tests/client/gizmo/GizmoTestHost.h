/*
 * Stands in for the holder of the gizmos in tests, with a Lua state whose event functions append
 * text to a table named calls. Gizmo code reaches it through the GizmoHost overrides, which keep
 * the drag flag, the list of current gizmos and the queued drawables for the tests to read. It is
 * registered with GizmoTransformBase from the end of its constructor until its destructor. A test
 * makes a touch step and then calls takeCalls, which reads the events and empties the table.
 */
#pragma once

#include "tests/engine/gizmo/GizmoTestCamera.h"
#include "tests/support/LuaEval.h"

#include "engine/gizmo/GizmoHost.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/scene/Camera.h"
#include "engine/script/LuaEngine.h"

#include <lua.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport
{
// A holder of gizmos for the tests: a script state whose gizmo events write themselves down,
// the drag flag and the queued drawables, registered while it lives.
class GizmoTestHost : public ZEPH::GizmoHost
{
public:
    GizmoTestHost()
    {
        m_engine.init();
        // The global Vector3 table is what value compares metatables with, so a vector pushed
        // without it is written as "no metatable". Negative zero is written as 0.000, and counting
        // with select keeps nil arguments in the text. The begin event notes only its number of
        // arguments, as in "begin0".
        const std::string error = runLua(m_engine.getState(), R"lua(
            Vector3 = {}
            calls = {}
            local function number(x) return string.format("%.3f", x == 0 and 0 or x) end
            local function value(x)
                if x == nil then return "nil" end
                if math.type(x) == "integer" then return tostring(x) end
                if type(x) == "number" then return number(x) end
                if getmetatable(x) ~= Vector3 then return "no metatable" end
                return "(" .. number(x.x) .. "," .. number(x.y) .. "," .. number(x.z) .. ")"
            end
            -- The event's name and each argument it came with.
            local function record(name, ...)
                local parts = {name}
                for i = 1, select("#", ...) do parts[#parts + 1] = value((select(i, ...))) end
                calls[#calls + 1] = table.concat(parts, " ")
            end
            function gizmo_event_begin(...) calls[#calls + 1] = "begin" .. select("#", ...) end
            function gizmo_event_move(...) record("move", ...) end
            function gizmo_event_end(...) record("end", ...) end
        )lua");
        // Thrown before addHost: the destructor does not run after a failed constructor, so a host
        // registered earlier would stay registered.
        if (!error.empty())
            throw std::runtime_error(error);
        ZEPH::GizmoTransformBase::addHost(this);
    }
    ~GizmoTestHost() override { ZEPH::GizmoTransformBase::removeHost(this); }

    // The events since the last take, joined by ";".
    std::string takeCalls()
    {
        const std::string calls = evalLua(m_engine.getState(), "table.concat(calls, \";\")");
        runLua(m_engine.getState(), "calls = {}");
        return calls;
    }
    bool dragging() const { return m_bDragging; }
    std::size_t queued() const { return m_queued.size(); }
    const std::vector<ZEPH::GizmoTransformRenderable*>& queuedRenderables() const { return m_queued; }
    void clearQueue() { m_queued.clear(); }

    // Bare pointers that answer isCurrentGizmo; tests may fill the list themselves, and
    // forgetGizmo takes entries out.
    std::vector<const ZEPH::GizmoTransformBase*> current;

    // The scripts' handler of the event destroys the gizmo, as a script that holds it may; the
    // gizmo is made current so that destroy deletes it.
    void destroyOnEvent(const char* event, ZEPH::GizmoTransformBase* gizmo)
    {
        current.push_back(gizmo);
        lua_State* L = m_engine.getState();
        // Lua keeps only the address and owns nothing, so the gizmo must still be alive when the
        // event fires.
        lua_pushlightuserdata(L, gizmo);
        lua_pushcclosure(
            L,
            [](lua_State* state) {
                static_cast<ZEPH::GizmoTransformBase*>(lua_touserdata(state, lua_upvalueindex(1)))->destroy();
                return 0;
            },
            1);
        // Replaces the recording function of that name, so this event no longer shows up in
        // takeCalls.
        lua_setglobal(L, event);
    }

    bool isCurrentGizmo(const ZEPH::GizmoTransformBase& gizmo) const override
    {
        return std::find(current.begin(), current.end(), &gizmo) != current.end();
    }
    void forgetGizmo(const ZEPH::GizmoTransformBase& gizmo) override
    {
        current.erase(std::remove(current.begin(), current.end(), &gizmo), current.end());
    }
    void setGizmoDragging(bool dragging) override { m_bDragging = dragging; }
    // The interface asks for a mutable engine from a const method, hence the cast.
    LUA_REGISTER::LuaEngine* gizmoScriptEngine() const override { return const_cast<LUA_REGISTER::LuaEngine*>(&m_engine); }
    void queueGizmoRenderable(ZEPH::GizmoTransformRenderable* renderable) override { m_queued.push_back(renderable); }

private:
    LUA_REGISTER::LuaEngine m_engine;
    bool m_bDragging = false;
    // Not owned, and emptied only by clearQueue, so a test that renders several times sees the
    // drawables of all its frames.
    std::vector<ZEPH::GizmoTransformRenderable*> m_queued;
};
}
