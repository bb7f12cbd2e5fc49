#include "client/world/bindings/QuadronScriptClass.h"

#include "client/entity/ControlBase.h"
#include "client/world/Quadron.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"

namespace QUADRON
{
namespace
{
Quadron* quadronInstance() { return Quadron::Instance(); }
}

void openQuadronScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Quadron), "Quadron");
    LUA_REGISTER::class_def<Quadron>("Quadron", L)
        .staticFunction<&quadronInstance>("Instance")
        .method("setCurMap", &Quadron::setCurMap)
        .method("createMainPlayer", &Quadron::createMainPlayer)
        .method("setViewerYaw", &Quadron::setViewerYaw)
        // The plain setters scripts call, and the view entity they set.
        .method("setReachDistance", &Quadron::setReachDistance)
        .method("setHorizonSlide", &Quadron::setHorizonSlide)
        .method("setVerticalSlide", &Quadron::setVerticalSlide)
        .method("setLockVisionState", &Quadron::setLockVisionState)
        .method("setRayTraceMesh", &Quadron::setRayTraceMesh)
        .method("setRayTestPartAutoRotate", &Quadron::setRayTestPartAutoRotate)
        .method("setFakeFirstPersonViewMode", &Quadron::setFakeFirstPersonViewMode)
        .method("setViewEntity", &Quadron::setViewEntity)
        .method("viewEntity", &Quadron::getViewEntity)
        .method("control", &Quadron::control)
        .method("exportMapBlockList", &Quadron::exportMapBlockList);
}

void registerQuadronScriptClass()
{
    LUA_REGISTER::AutoRunner::addOnce(&openQuadronScriptClass);
}
}
