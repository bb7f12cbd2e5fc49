#pragma once

#include "engine/memory/Ref.h"
#include "engine/rendercore/Material.h"
#include "engine/script/AutoRefProxy.h"
#include "engine/script/LuaValue.h"

// Materials reach scripts by counted proxy: each proxy holds one reference.
template <>
struct LUA_REGISTER::RefCountTraits<ZEPH::Material>
{
    static void addRef(ZEPH::Material* material) { material->addRef(); }
    static void release(ZEPH::Material* material) { material->release(); }
};

// A counted material as an argument or result: nil for none; anything else that is no material
// proxy raises the framework's error for counted references.
template <>
struct LUA_REGISTER::LuaValue<ZEPH::Ref<ZEPH::Material>>
{
    static ZEPH::Ref<ZEPH::Material> read(lua_State* L, int idx)
    {
        if (lua_isnoneornil(L, idx))
            return {};
        ZEPH::Material* material = ObjectConversion<ZEPH::Material>::read(L, idx);
        // The proxy keeps its own count: wrapping a held object adds none by itself.
        material->addRef();
        return ZEPH::Ref<ZEPH::Material>(material);
    }
    static void push(lua_State* L, const ZEPH::Ref<ZEPH::Material>& material)
    {
        ObjectConversion<ZEPH::Material>::push(L, material.get());
    }
};
