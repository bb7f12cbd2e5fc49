#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "TextureAtlasRegister": TextureAtlasRegister.Instance() and the adds by path,
// list and folder (which skip images an atlas holds already) and the replace.
void openTextureAtlasRegisterScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerTextureAtlasRegisterScriptClass();
}
