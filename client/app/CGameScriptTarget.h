#pragma once

#include "client/script/ClientScriptTarget.h"

namespace GameClient
{
// Where the client's script events go while a game runs: the world's engine once the top game
// object has a world, else the application object's client engine.
class CGameScriptTarget : public ClientScriptTarget
{
public:
    bool hasTopGameObject() const override;
    LUA_REGISTER::LuaEngine* getWorldLuaEngine() const override;
    LUA_REGISTER::LuaEngine* getClientLuaEngine() const override;

    static void install();
};
}
