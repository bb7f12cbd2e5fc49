#pragma once

#include "engine/rendercore/Material.h"
#include "engine/script/AutoRefProxy.h"

// Materials reach scripts by counted proxy: each proxy holds one reference.
template <>
struct LUA_REGISTER::RefCountTraits<ZEPH::Material>
{
    static void addRef(ZEPH::Material* material) { material->addRef(); }
    static void release(ZEPH::Material* material) { material->release(); }
};
