#pragma once

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace GameClient
{
// Where the client's script events go, asked through the client's top game object: nowhere
// while it does not exist, then to the world's engine once a world exists, else to the client's
// engine. The default target reports no top game object, so no event reaches a script until
// the application installs the real one.
class ClientScriptTarget
{
public:
    virtual ~ClientScriptTarget() = default;

    virtual bool hasTopGameObject() const = 0;
    // Null while there is no world.
    virtual LUA_REGISTER::LuaEngine* getWorldLuaEngine() const = 0;
    // The engine the application object holds; null once the world has taken it.
    virtual LUA_REGISTER::LuaEngine* getClientLuaEngine() const = 0;

    // The engine an event goes to; null when none should get it.
    LUA_REGISTER::LuaEngine* eventEngine() const;

    // Not owned; null restores the default.
    static void install(ClientScriptTarget* target);
    static const ClientScriptTarget& current();
};
}
