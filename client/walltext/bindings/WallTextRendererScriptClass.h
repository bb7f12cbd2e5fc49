#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "WallTextRenderer": static "Instance" (nil without a renderer) and
// "addWallText" (text, position, pitch, yaw, scale with distance, duration, scale, font, y offset),
// which charges the text to the script's state while it stands.
void openWallTextRendererScriptClass(lua_State* L);
}
