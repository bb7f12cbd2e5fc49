#include "engine/texture/bindings/TextureManagerScriptClass.h"

#include "engine/math/Vector2.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/Resource.h"
#include "engine/resource/ResourceManager.h"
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

// Names from scripts stay inside the resource folders whatever the load type: every texture
// reads its file through the file resource manager.
Texture* scriptCreateTexture(TextureManager* manager, const String& name, std::uint32_t usage, std::int32_t loadType,
                             bool autoLod, bool flag)
{
    if (manager == nullptr || !FileResourceManager::acceptsScriptPath(name))
        return nullptr;
    // The reference is the script's, which releaseResource may give back.
    Texture* texture = manager->createTexture(name, usage, loadType, autoLod, flag);
    manager->handToScript(texture);
    return texture;
}

// TextureManager.getImageWidthAndHeight(name) or manager:getImageWidthAndHeight(name).
int scriptImageWidthAndHeight(lua_State* L)
{
    const char* name = lua_tostring(L, lua_gettop(L));
    if (name == nullptr)
        return luaL_error(L, "getImageWidthAndHeight expects a texture name");
    // A refused name answers as a file that does not load.
    const auto size = FileResourceManager::acceptsScriptPath(name) ? getImageWidthAndHeight(name) : std::pair(-1, -1);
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
