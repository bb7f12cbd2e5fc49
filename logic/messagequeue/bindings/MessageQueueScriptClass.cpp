/*
 * Makes the message queue usable from Lua: the register function hands the open function to the
 * auto runner, and the open function binds the queue's class in the Lua state it is given.
 */
#include "logic/messagequeue/bindings/MessageQueueScriptClass.h"

#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/messagequeue/MessageQueue.h"

namespace QUADRON
{
void openMessageQueueScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MessageQueue), "MessageQueue");
    LUA_REGISTER::class_def<MessageQueue>("MessageQueue", L)
        .staticFunction<&MessageQueue::getGlobal>("Instance")
        .method("setMsgNumPerFrame", &MessageQueue::setMsgNumPerFrame);
}

void registerMessageQueueScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openMessageQueueScriptClass);
}
}
