#include "engine/texture/bindings/TextureManagerScriptClass.h"

#include "engine/log/Log.h"
#include "engine/math/Vector2.h"
#include "engine/resource/Resource.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstdint>

namespace ZEPH
{
namespace
{
TextureManager* textureManagerInstance() { return TextureManager::Instance(); }

// A plain path from a script stays inside the game, root and cache folders.
Texture* scriptCreateTexture(TextureManager* manager, const String& name, std::uint32_t usage, std::int32_t loadType,
                             bool autoLod, bool flag)
{
    if (manager == nullptr)
        return nullptr;
    if (loadType == Texture::LT_OUTSIDE)
    {
        const ResourceRootPaths* roots = ResourceRootPaths::current();
        if (roots == nullptr || !ResourcePath::isInsideAny(name, {roots->getGamePath(), roots->getRootPath(),
                                                                  roots->getResourceCachePath()}))
        {
            ZEPH_LOG_ERROR("Refused texture path outside the resource folders from script: %s", name.c_str());
            return nullptr;
        }
    }
    return manager->createTexture(name, usage, loadType, autoLod, flag);
}

// TextureManager.getImageWidthAndHeight(name) or manager:getImageWidthAndHeight(name).
int scriptImageWidthAndHeight(lua_State* L)
{
    const char* name = lua_tostring(L, lua_gettop(L));
    if (name == nullptr)
        return luaL_error(L, "getImageWidthAndHeight expects a texture name");
    const auto size = getImageWidthAndHeight(name);
    // The largest pair is the one the vector result cannot hold: nil.
    if (size.first == INT32_MAX && size.second == INT32_MAX)
        lua_pushnil(L);
    else
        LUA_REGISTER::pushVector2Table(L, Vector2(float(size.first), float(size.second)));
    return 1;
}
}

void openTextureScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Texture>("Texture", L)
        .parent<Resource>("Resource")
        .method("getWidth", &Texture::getWidth)
        .method("getHeight", &Texture::getHeight);
}

void openTextureManagerScriptClass(lua_State* L)
{
    openTextureScriptClass(L);
    LUA_REGISTER::class_def<TextureManager>("TextureManager", L)
        .parent<ResourceManager>("ResourceManager")
        .staticFunction<&textureManagerInstance>("Instance")
        .staticFunction<&scriptCreateTexture>("createTexture")
        .function("getImageWidthAndHeight", &scriptImageWidthAndHeight);
}

void registerTextureManagerScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openTextureScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&openTextureManagerScriptClass);
}
}
