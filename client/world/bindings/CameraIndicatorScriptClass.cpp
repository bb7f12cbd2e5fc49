#include "client/world/bindings/CameraIndicatorScriptClass.h"

#include "client/world/CameraIndicator.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

#include <cstdint>

namespace QUADRON
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;

CameraIndicator* cameraIndicatorInstance() { return CameraIndicator::Instance(); }

// Scripts get the answers as the integers 1 and 0, so a Lua test must compare them: 0 is true.
std::int32_t onMouseDown(CameraIndicator* indicator, const ZEPH::Vector2& position)
{
    return indicator->onMouseDown(position) ? 1 : 0;
}
std::int32_t onMouseUp(CameraIndicator* indicator, const ZEPH::Vector2& position)
{
    return indicator->onMouseUp(position) ? 1 : 0;
}
std::int32_t isRotateOver(CameraIndicator* indicator) { return indicator->isRotateOver() ? 1 : 0; }
}

void openCameraIndicatorScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(CameraIndicator), "CameraIndicator");
    LUA_REGISTER::class_def<CameraIndicator>("CameraIndicator", L)
        .function("onMouseDown", &FunctionCall<&onMouseDown>::call)
        .function("onMouseUp", &FunctionCall<&onMouseUp>::call)
        .method("setShowOrNot", &CameraIndicator::setShowOrNot)
        .function("isRotateOver", &FunctionCall<&isRotateOver>::call)
        .staticFunction<&cameraIndicatorInstance>("Instance");
}

void registerCameraIndicatorScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openCameraIndicatorScriptClass);
}
}
