#pragma once

struct lua_State;

namespace QUADRON
{
// The script classes of samplers, fill-colour textures and atlas parameters: "FillColorTexture",
// "GenAtlasParams", "GenAtlas", "SamplerDesc" and "SamplerState". The fill texture's files are
// the script's paths and go through the misc library's confinement first.
void openFillColorTextureScriptClass(lua_State* L);
void openGenAtlasParamsScriptClass(lua_State* L);
void openGenAtlasScriptClass(lua_State* L);
void openSamplerDescScriptClass(lua_State* L);
void openSamplerStateScriptClass(lua_State* L);
}
