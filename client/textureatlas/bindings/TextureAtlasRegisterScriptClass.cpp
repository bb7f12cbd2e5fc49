/*
 * Binds TextureAtlasRegister to Lua. A script call first enters chargingNewAtlases, which opens a
 * charge on the calling state, and then the wrapped function, which tests the path and forwards to
 * the register. The adds drop a refused path without an error, while the replace answers false.
 * The class itself appears in a Lua state only when AutoRunner runs the queued opener there.
 */
#include "client/textureatlas/bindings/TextureAtlasRegisterScriptClass.h"

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/class_def.h"

#include <vector>

namespace QUADRON
{
namespace
{
TextureAtlasRegister* textureAtlasRegisterInstance() { return TextureAtlasRegister::Instance(); }

// Images and folders that scripts name stay inside the resource folders: the atlas opens an
// absolute path as it is, lists any folder it is given, and a script draws what it holds.
void addMemTextureAtlasFromScript(TextureAtlasRegister* atlasRegister, ZEPH::String atlasname, ZEPH::String imagePath)
{
    // The path is tested before the register sees it; a null receiver or a refused path makes the
    // call do nothing.
    if (atlasRegister != nullptr && ZEPH::FileResourceManager::acceptsScriptPath(imagePath))
        atlasRegister->addMemTextureAtlas(atlasname, imagePath, true);
}

// A refused name is left out; the others are added.
void addMemTextureAtlasListFromScript(TextureAtlasRegister* atlasRegister, ZEPH::String atlasname,
                                      std::vector<ZEPH::String> imagePaths)
{
    if (atlasRegister == nullptr)
        return;
    // Order is kept: three paths with the second refused go on as the first and third. If all are
    // refused, the register is still called, with an empty list.
    ZEPH::StringVector accepted;
    for (const ZEPH::String& path : imagePaths)
    {
        if (ZEPH::FileResourceManager::acceptsScriptPath(path))
            accepted.push_back(path);
    }
    atlasRegister->addMemTextureAtlas(atlasname, accepted, true);
}

void addMemTextureFolderFromScript(TextureAtlasRegister* atlasRegister, const ZEPH::String& atlasname,
                                   const ZEPH::String& folder)
{
    // The test is on the folder's name, once, and not on the files found inside it.
    if (atlasRegister != nullptr && ZEPH::FileResourceManager::acceptsScriptPath(folder))
        atlasRegister->addMemTextureFolder(atlasname, folder);
}

bool replaceMemTextureAtlasFromScript(TextureAtlasRegister* atlasRegister, const ZEPH::String& atlasname,
                                      const ZEPH::String& imagePath)
{
    // A null receiver, a refused path and a failed replace all give the script the same false. The
    // && order keeps a refused path from reaching the register.
    return atlasRegister != nullptr && ZEPH::FileResourceManager::acceptsScriptPath(imagePath) &&
           atlasRegister->replaceMemTextureAtlas(atlasname, imagePath);
}

// The call, with the atlases it makes charged to the calling script's state.
template <auto Function>
int chargingNewAtlases(lua_State* L)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    // With no register there is nothing to charge, but the call still runs, so the script's
    // arguments are handled the same way.
    if (atlases == nullptr)
        return LUA_REGISTER::CallDetail::FunctionCall<Function>::call(L);
    // This has to be a named local: it lives until the call below has returned, whereas a
    // temporary would end before the call began.
    const TextureAtlasRegister::ScriptCharges charged(*atlases, L);
    return LUA_REGISTER::CallDetail::FunctionCall<Function>::call(L);
}
}

void openTextureAtlasRegisterScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<TextureAtlasRegister>("TextureAtlasRegister", L)
        .staticFunction<&textureAtlasRegisterInstance>("Instance")
        .function("addMemTextureAtlas", &chargingNewAtlases<&addMemTextureAtlasFromScript>)
        .function("addMemTextureAtlas1", &chargingNewAtlases<&addMemTextureAtlasListFromScript>)
        .function("addMemTextureFolder", &chargingNewAtlases<&addMemTextureFolderFromScript>)
        .function("replaceMemTextureAtlas", &chargingNewAtlases<&replaceMemTextureAtlasFromScript>);
}

void registerTextureAtlasRegisterScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openTextureAtlasRegisterScriptClass);
}
}
