#include "client/textureatlas/bindings/TextureAtlasRegisterScriptClass.h"

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/class_def.h"

#include <vector>

namespace QUADRON
{
namespace
{
TextureAtlasRegister* textureAtlasRegisterInstance() { return TextureAtlasRegister::Instance(); }

void addMemTextureAtlasFromScript(TextureAtlasRegister* atlasRegister, ZEPH::String atlasname, ZEPH::String imagePath)
{
    if (atlasRegister != nullptr)
        atlasRegister->addMemTextureAtlas(atlasname, imagePath, true);
}

void addMemTextureAtlasListFromScript(TextureAtlasRegister* atlasRegister, ZEPH::String atlasname,
                                      std::vector<ZEPH::String> imagePaths)
{
    if (atlasRegister != nullptr)
        atlasRegister->addMemTextureAtlas(atlasname, ZEPH::StringVector(imagePaths.begin(), imagePaths.end()), true);
}
}

void openTextureAtlasRegisterScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<TextureAtlasRegister>("TextureAtlasRegister", L)
        .staticFunction<&textureAtlasRegisterInstance>("Instance")
        .staticFunction<&addMemTextureAtlasFromScript>("addMemTextureAtlas")
        .staticFunction<&addMemTextureAtlasListFromScript>("addMemTextureAtlas1")
        .method("addMemTextureFolder", &TextureAtlasRegister::addMemTextureFolder)
        .method("replaceMemTextureAtlas", &TextureAtlasRegister::replaceMemTextureAtlas);
}

void registerTextureAtlasRegisterScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openTextureAtlasRegisterScriptClass);
}
}
