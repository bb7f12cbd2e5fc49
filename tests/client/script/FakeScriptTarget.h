/*
 * Answers the script target's questions from public fields, which a test may change between
 * events. The engine pointers are borrowed: the test keeps the engines alive.
 */
#pragma once

#include "client/script/ClientScriptTarget.h"

// The top game object as the tests arrange it.
class FakeScriptTarget : public GameClient::ClientScriptTarget
{
public:
    bool hasTopGameObject() const override { return topGameObject; }
    LUA_REGISTER::LuaEngine* getWorldLuaEngine() const override { return world; }
    LUA_REGISTER::LuaEngine* getClientLuaEngine() const override { return client; }

    bool topGameObject = true;
    LUA_REGISTER::LuaEngine* world = nullptr;
    LUA_REGISTER::LuaEngine* client = nullptr;
};
