#pragma once

struct lua_State;

namespace GameClient
{
// "GUIImage", one named image of an imageset, parented to "ObjectAlloc" alone (a name no class
// holds, so it inherits nothing). "new" (imageset, name, uv, area, offset) and "new1" (image)
// make images the value owns; the imageset's own list is not changed. Self may be owning or
// not; every other object argument must be a non-owning proxy. The draws into lists of image
// buffers build into copies made for the call; the font and vertex forms write where their
// proxies point.
void openGUIImageScriptClass(lua_State* L);
}
