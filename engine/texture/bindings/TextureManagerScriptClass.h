#pragma once

struct lua_State;

namespace ZEPH
{
// The script class "Texture" (getWidth, getHeight; parent "Resource").
void openTextureScriptClass(lua_State* L);
// The script class "TextureManager" (TextureManager.Instance(), createTexture,
// getImageWidthAndHeight; parent "ResourceManager"), with "Texture" before it.
void openTextureManagerScriptClass(lua_State* L);
// Adds the classes to the registration entries of every new Lua state unless they hold them.
void registerTextureManagerScriptClass();
}
