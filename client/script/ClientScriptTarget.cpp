#include "client/script/ClientScriptTarget.h"

namespace GameClient
{
namespace
{
class NoTopGameObject : public ClientScriptTarget
{
public:
    bool hasTopGameObject() const override { return false; }
    LUA_REGISTER::LuaEngine* getWorldLuaEngine() const override { return nullptr; }
    LUA_REGISTER::LuaEngine* getClientLuaEngine() const override { return nullptr; }
};

NoTopGameObject s_noTopGameObject;
ClientScriptTarget* s_pInstalledTarget = nullptr;
}

LUA_REGISTER::LuaEngine* ClientScriptTarget::eventEngine() const
{
    if (!hasTopGameObject())
        return nullptr;
    LUA_REGISTER::LuaEngine* world = getWorldLuaEngine();
    return world != nullptr ? world : getClientLuaEngine();
}

void ClientScriptTarget::install(ClientScriptTarget* target)
{
    s_pInstalledTarget = target;
}

const ClientScriptTarget& ClientScriptTarget::current()
{
    return s_pInstalledTarget != nullptr ? *s_pInstalledTarget : s_noTopGameObject;
}
}
