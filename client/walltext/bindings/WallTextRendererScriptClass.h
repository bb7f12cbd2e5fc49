#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WallTextRenderer": static "Instance" (nil without a renderer) and
// "addWallText" (text, position, pitch, yaw, scale with distance, duration, scale, font, y offset).
void openWallTextRendererScriptClass(lua_State* L);
}
