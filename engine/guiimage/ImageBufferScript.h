#pragma once

#include "engine/guiimage/ImageBuffer.h"
#include "engine/script/LuaValue.h"

namespace LUA_REGISTER
{
// A list of image quads from scripts: an array of image buffer objects, each copied.
template <>
struct LuaValue<ZEPH::ImageBufferList>
{
    static ZEPH::ImageBufferList read(lua_State* L, int idx) { return readObjectCopies<ZEPH::ImageBufferList>(L, idx); }
};
}
