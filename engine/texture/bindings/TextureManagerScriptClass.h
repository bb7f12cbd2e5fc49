#pragma once

struct lua_State;

namespace ZEPH
{
// The script classes "TextureManager" (TextureManager.Instance(), createTexture,
// getImageWidthAndHeight) and "Texture" (getWidth, getHeight).
void openTextureManagerScriptClass(lua_State* L);
// Adds the classes to the registration entries of every new Lua state; once.
void registerTextureManagerScriptClass();
}
