#include "client/imagecompare/bindings/ImageComparerScriptClass.h"

#include "client/imagecompare/ImageComparer.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
void openImageComparerScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<ImageComparer>("ImageComparer", L)
        .staticFunction<&ImageComparer::compareStructural>("compareStructural");
}
}
