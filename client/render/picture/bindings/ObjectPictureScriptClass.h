#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "ObjectPicture": static "Instance" (nil before the object render manager
// made it) and "buildBlockPicture" (block id, force) -> the picture's texture name.
void openObjectPictureScriptClass(lua_State* L);
}
