#include "engine/planeobject/bindings/PlaneObjectScriptClass.h"

#include "engine/math/Color.h"
#include "engine/planeobject/PlaneObject.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/ChargedShared.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"

#include <memory>
#include <utility>

namespace ZEPH
{
namespace
{
// (): a plane shared by the script and the maps that show it, charged to the script's state until
// the last of them lets it go.
int create(lua_State* L)
{
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, sizeof(PlaneObject), LUA_REGISTER::NativeCharge::EndedBy::Collector);
    LUA_REGISTER::pushSharedPtrProxy(L, LUA_REGISTER::makeCharged<PlaneObject>(std::move(charge)));
    return 1;
}

void setColor(PlaneObject* plane, Color colour) { plane->setColor(colour.r, colour.g, colour.b, colour.a); }

// The plane keeps a count of its own; the argument's goes with the call.
void setMaterial(PlaneObject* plane, Ref<Material> material) { plane->setMaterial(material.get()); }

Ref<Material> getMaterial(PlaneObject* plane)
{
    Material* material = plane->getMaterial();
    if (material == nullptr)
        return {};
    material->addRef();
    return Ref<Material>(material);
}

template <auto Function>
constexpr lua_CFunction entry = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;
}

void openPlaneObjectScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<PlaneObject>("PlaneObject", L)
        .function("Create", &create)
        .method("getId", &PlaneObject::getId)
        .method("getPosition", &PlaneObject::getPosition)
        .method("setPosition", &PlaneObject::setPosition)
        .method("getRotation", &PlaneObject::getRotation)
        .method("setRotation", &PlaneObject::setRotation)
        .method("getScale", &PlaneObject::getScale)
        .method("setScale", &PlaneObject::setScale)
        .function("getMaterial", entry<&getMaterial>)
        .function("setMaterial", entry<&setMaterial>)
        .method("getColor", &PlaneObject::getColor)
        .function("setColor", entry<&setColor>);
}
}
