#include "logic/world/World.h"

#include "engine/script/LuaEngine.h"

namespace QUADRON
{
namespace
{
World* g_pWorld = nullptr;
}

World::World(LUA_REGISTER::LuaEngine* scriptEngine) : m_pScriptEngine(scriptEngine)
{
    if (m_pScriptEngine == nullptr)
    {
        m_pOwnedScriptEngine = std::make_unique<LUA_REGISTER::LuaEngine>();
        m_pOwnedScriptEngine->init();
        m_pScriptEngine = m_pOwnedScriptEngine.get();
    }
    g_pWorld = this;
}

World::~World()
{
    if (g_pWorld == this)
        g_pWorld = nullptr;
}

World* World::get()
{
    return g_pWorld;
}

lua_State* World::getLuaState() const
{
    return m_pScriptEngine->getState();
}

bool World::checkEditor(std::int32_t mask) const
{
    if (mask == -1)
        return m_bEditor || m_nEditorType != 0;
    return (m_nEditorType & mask) != 0;
}
}
