#pragma once

struct lua_State;

namespace ZEPH
{
class Box;
}

namespace QUADRON
{
class MovableNode;

// A node argument: any script form of an instance that the class test accepts, else null.
MovableNode* readMovableNode(lua_State* L, int idx);
// {1 = 1, 2 = minimum, 3 = maximum}, or nil for an invalid box.
void pushBoxTable(lua_State* L, const ZEPH::Box& box);

// Opens the script class "MovableNode" under the script class of Instance, with its methods.
void openMovableNodeScriptClass(lua_State* L);
}
