#pragma once

#include <cstdint>
#include <memory>

struct lua_State;

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace QUADRON
{
class SceneManager;

// The one game world. So far it holds what the instance tree needs of it: the script engine
// whose state receives "scene_event" and "mark_remove_instance", the scene manager that
// deletes removed instances, the client flag, the editor modes, the operation type and the
// physics switch.
class World
{
public:
    // Without an engine the world creates and initialises its own.
    explicit World(LUA_REGISTER::LuaEngine* scriptEngine = nullptr);
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The live world, or null.
    static World* get();

    LUA_REGISTER::LuaEngine* getScriptEngine() const { return m_pScriptEngine; }
    lua_State* getLuaState() const;

    // Not owned; the client's world fills the slot with its own kind.
    SceneManager* getSceneManager() const { return m_pSceneManager; }
    void setSceneManager(SceneManager* sceneManager) { m_pSceneManager = sceneManager; }

    bool isClient() const { return m_bClient; }

    // With -1: any editor mode (the editor flag or a non-zero editor type); otherwise whether
    // the editor type has any bit of the mask.
    bool checkEditor(std::int32_t mask) const;
    void setEditor(bool isEditor) { m_bEditor = isEditor; }
    void setEditorType(std::int32_t editorType) { m_nEditorType = editorType; }

    // While not 0 a moving node does not move its children.
    std::int32_t getOpType() const { return m_nOpType; }
    void setOpType(std::int32_t opType) { m_nOpType = opType; }

    // While off, the maps' physics only keeps its broadphase pairs current: nothing moves.
    bool getEnablePhysicsSimulation() const { return m_bEnablePhysicsSimulation; }
    void setEnablePhysicsSimulation(bool enable) { m_bEnablePhysicsSimulation = enable; }

protected:
    bool m_bClient = false; // set only by the client world's constructor

private:
    std::unique_ptr<LUA_REGISTER::LuaEngine> m_pOwnedScriptEngine;
    LUA_REGISTER::LuaEngine* m_pScriptEngine = nullptr;
    SceneManager* m_pSceneManager = nullptr;
    bool m_bEditor = false;
    std::int32_t m_nEditorType = 0;
    std::int32_t m_nOpType = 0;
    bool m_bEnablePhysicsSimulation = true;
};
}
