#include "client/world/bindings/CameraIndicatorScriptClass.h"

#include "client/world/CameraIndicator.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
CameraIndicator* cameraIndicatorInstance() { return CameraIndicator::Instance(); }
}

void openCameraIndicatorScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(CameraIndicator), "CameraIndicator");
    LUA_REGISTER::class_def<CameraIndicator>("CameraIndicator", L)
        .method("onMouseDown", &CameraIndicator::onMouseDown)
        .method("onMouseUp", &CameraIndicator::onMouseUp)
        .method("setShowOrNot", &CameraIndicator::setShowOrNot)
        .method("isRotateOver", &CameraIndicator::isRotateOver)
        .staticFunction<&cameraIndicatorInstance>("Instance");
}

void registerCameraIndicatorScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openCameraIndicatorScriptClass);
}
}
