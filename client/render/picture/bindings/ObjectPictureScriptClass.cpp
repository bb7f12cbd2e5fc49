/*
 * Exposes ObjectPicture to Lua: a script fetches the instance through a static accessor and calls
 * buildBlockPicture on it.
 */
#include "client/render/picture/bindings/ObjectPictureScriptClass.h"

#include "client/render/picture/ObjectPicture.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
// Asks Instance on each call, so the binding keeps no pointer of its own.
ObjectPicture* objectPicture() { return ObjectPicture::Instance(); }
}

void openObjectPictureScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ObjectPicture), "ObjectPicture");
    LUA_REGISTER::class_def<ObjectPicture>("ObjectPicture", L)
        .staticFunction<&objectPicture>("Instance")
        .method("buildBlockPicture", &ObjectPicture::buildBlockPicture);
}
}
