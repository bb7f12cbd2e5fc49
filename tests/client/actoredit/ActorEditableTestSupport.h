/*
 * Sets up and takes down one actor editor together with the Lua state that drives it. SetUp builds
 * the world, the query manager, the input system and the script engine, then opens the editor's
 * script class on the engine's state. A test calls openEditor before it runs scripts against the
 * editor or looks up parts with live. TearDown starts with the editor and ends with the world.
 */
#pragma once

#include "tests/engine/actor/ActorBodyPartTestSupport.h"
#include "tests/support/LuaEval.h"

#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/FontCNRender.h"
#include "client/actoredit/bindings/ActorEditableScriptClass.h"
#include "client/input/InputSystem.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ProxyPush.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The actor editor driven from Lua over the body-part world: the scripts reach the editor that
// openEditor makes as their global "editor".
class ActorEditableScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_unique<BodyPartWorld>();
        // Re-read templates rebuild the actor at once, as in a counted run.
        ZEPH::Root::Instance()->setSynchronous(true);
        m_queries = std::make_unique<ZEPH::QueryObjectManager>();
        ZEPH::Singleton<QUADRON::InputSystem>::create();
        m_engine.init();
        L = m_engine.getState();
        Editor::openActorEditableScriptClass(L);
    }
    void TearDown() override
    {
        m_editor.reset();
        // The released actor's entities go before the mesh manager their meshes belong to.
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<ZEPH::FontCNRenderManager>::destroy();
        m_queries.reset();
        m_world.reset();
    }
    Editor::ActorEditable& openEditor(const std::string& name)
    {
        // The new editor is built before an earlier one is deleted, and the global is then pointed
        // at the new one. m_editor keeps ownership; the script only gets a proxy to the raw
        // pointer.
        m_editor = std::make_unique<Editor::ActorEditable>(name.c_str(), true);
        LUA_REGISTER::pushPtrProxy(L, m_editor.get());
        lua_setglobal(L, "editor");
        return *m_editor;
    }
    void setGlobal(const std::string& name, std::uint32_t value)
    {
        lua_pushinteger(L, value);
        lua_setglobal(L, name.c_str());
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(L, expression); }
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }
    // std::stoul throws when the result does not begin with a number, so an error text or "nil"
    // ends the test instead of passing as an id.
    std::uint32_t id(const std::string& expression) { return static_cast<std::uint32_t>(std::stoul(eval(expression))); }
    Editor::ActorEditable::BodyPartInfo* live(std::uint32_t bodyPart) const
    {
        // Null means the part is not in the editor's map. openEditor must have run first, since
        // m_editor is dereferenced here.
        const auto found = m_editor->getBodyParts().find(bodyPart);
        return found != m_editor->getBodyParts().end() ? found->second : nullptr;
    }

    std::unique_ptr<BodyPartWorld> m_world;
    std::unique_ptr<ZEPH::QueryObjectManager> m_queries;
    LUA_REGISTER::LuaEngine m_engine;
    lua_State* L = nullptr;
    std::unique_ptr<Editor::ActorEditable> m_editor;
};
