#pragma once

#include "client/worldimage/WorldImageRender.h"
#include "engine/script/RestrictedHandleProxy.h"

// Scripts hold world images by handle: the renderer frees an image when it expires, and a script
// object kept after that, or after the renderer went, raises an error instead of reaching it.
template <>
struct LUA_REGISTER::RestrictedHandleTraits<QUADRON::WorldImage>
{
    static std::uint32_t handleOf(const QUADRON::WorldImage& image) { return image.scriptHandle; }
    static QUADRON::WorldImage* resolve(std::uint32_t handle)
    {
        return QUADRON::WorldImageRender::findByScriptHandle(handle);
    }
};
