/*
 * Binds two static functions of AutoStaticBatch into the given Lua state, so scripts call them
 * through the class and need no object.
 */
#include "logic/bindings/AutoStaticBatchScriptClass.h"

#include "engine/script/class_def.h"
#include "logic/world/AutoStaticBatch.h"

namespace QUADRON
{
void openAutoStaticBatchScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<AutoStaticBatch>("AutoStaticBatch", L)
        .staticFunction<&AutoStaticBatch::addEditorPart>("addEditorPart")
        .staticFunction<&AutoStaticBatch::removeEditorPart>("removeEditorPart");
}
}
