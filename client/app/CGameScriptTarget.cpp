/*
 * Finds the Lua engine for script events by asking the live singletons on each call, so a world
 * that appears or goes is noticed at once.
 */
#include "client/app/CGameScriptTarget.h"

#include "client/app/CGame.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "logic/world/World.h"

namespace GameClient
{
bool CGameScriptTarget::hasTopGameObject() const { return QUADRON::Quadron::Instance() != nullptr; }

LUA_REGISTER::LuaEngine* CGameScriptTarget::getWorldLuaEngine() const
{
    const QUADRON::Quadron* quadron = QUADRON::Quadron::Instance();
    if (quadron == nullptr || quadron->world == nullptr)
        return nullptr;
    return quadron->world->getScriptEngine();
}

LUA_REGISTER::LuaEngine* CGameScriptTarget::getClientLuaEngine() const
{
    const CGame* game = CGame::Instance();
    return game != nullptr ? game->getLuaEngine().get() : nullptr;
}

void CGameScriptTarget::install()
{
    // A function static, because install hands out its address and the object must outlive the
    // call.
    static CGameScriptTarget target;
    ClientScriptTarget::install(&target);
}
}
