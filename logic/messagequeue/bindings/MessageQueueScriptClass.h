#pragma once

struct lua_State;

namespace QUADRON
{
// The script class "MessageQueue": the static "Instance" gives the global queue (nil without
// one) and "setMsgNumPerFrame" sets how many messages a flush delivers.
void openMessageQueueScriptClass(lua_State* L);
// Adds the class to the registration entries of every new Lua state; once.
void registerMessageQueueScriptClass();
}
