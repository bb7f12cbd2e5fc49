/*
 * Exposes ModelEntity to Lua as a script class. Members whose signatures suit the binding are
 * registered directly; colours, the overlay mode flag and the sub-mesh material go through small
 * adapter functions here, which entry turns into Lua C functions. registerModelEntityScriptClass
 * queues the opening function with AutoRunner, and that function fills in the class for the state
 * it is given.
 */
#include "engine/model/bindings/ModelEntityScriptClass.h"

#include "engine/math/Color.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/class_def.h"

#include <array>

namespace ZEPH
{
namespace
{
// Colours cross as arrays {r, g, b, a} (nil elements 0, a nil alpha 1), as every colour of the
// engine's script classes does.
using Rgba = std::array<float, 4>;

// The getter is a template argument, so each colour property gets its own plain function that
// entry can wrap, with no member pointer to carry at run time. x, y, z, w cross as r, g, b, a.
template <const Vector4& (ModelEntity::*Getter)() const>
Rgba getColour(ModelEntity* entity)
{
    const Vector4& value = (entity->*Getter)();
    return {value.x, value.y, value.z, value.w};
}

template <void (ModelEntity::*Setter)(const Vector4&)>
void setColour(ModelEntity* entity, Color colour)
{
    (entity->*Setter)(Vector4(colour.r, colour.g, colour.b, colour.a));
}

// Lua treats the number 0 as true, so the value is compared with zero here to give scripts a real
// boolean.
bool getUseOverlayColorReplaceMode(ModelEntity* entity) { return entity->getUseOverlayColorReplaceMode() != 0; }

// Nil outside the entity's sub-meshes.
Ref<Material> getSubMeshMaterial(ModelEntity* entity, std::int32_t index)
{
    // Indices count from 0, unlike Lua arrays: an entity with 3 sub-meshes accepts 0 to 2.
    if (index < 0 || index >= entity->getSubMeshCount())
        return {};
    return entity->getSubMeshMaterial(index);
}

// Taking the function as an auto template argument lets one template serve adapters of differing
// signatures.
template <auto Function>
constexpr lua_CFunction entry = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;
}

void openModelEntityScriptClass(lua_State* L)
{
    using E = ModelEntity;
    // The strings are the names scripts call, so changing one breaks the scripts that use it. An
    // adapter needs .function with entry, while .method takes the member pointer itself.
    LUA_REGISTER::class_def<ModelEntity>("ModelEntity", L)
        .method("getMaterial", &E::getMaterial)
        .method("setMaterial", &E::setMaterial)
        .method("getSubMeshCount", &E::getSubMeshCount)
        .function("getSubMeshMaterial", entry<&getSubMeshMaterial>)
        .method("getRenderType", &E::getRenderType)
        .method("getMeshType", &E::getMeshType)
        .method("setRoughNess", &E::setRoughNess)
        .method("getRoughNess", &E::getRoughNess)
        .method("setMetalNess", &E::setMetalNess)
        .method("getMetalNess", &E::getMetalNess)
        .function("getBrightness", entry<&getColour<&E::getBrightness>>)
        .function("setBrightness", entry<&setColour<&E::setBrightness>>)
        .function("getNaturalColor", entry<&getColour<&E::getNaturalColor>>)
        .function("setNaturalColor", entry<&setColour<&E::setNaturalColor>>)
        .function("getCustomColor", entry<&getColour<&E::getCustomColor>>)
        .function("setCustomColor", entry<&setColour<&E::setCustomColor>>)
        .method("getCustomThreshold", &E::getCustomThreshold)
        .method("setCustomThreshold", &E::setCustomThreshold)
        .function("getAlphaColor", entry<&getColour<&E::getAlphaColor>>)
        .function("setAlphaColor", entry<&setColour<&E::setAlphaColor>>)
        .method("getLocalBrightnessScale", &E::getLocalBrightnessScale)
        .method("setLocalBrightnessScale", &E::setLocalBrightnessScale)
        .method("getBrightnessScale", &E::getBrightnessScale)
        .method("setBrightnessScale", &E::setBrightnessScale)
        .method("getShininess", &E::getShininess)
        .method("setShininess", &E::setShininess)
        .method("setCastRealShadow", &E::setCastRealShadow)
        .method("getReceiveRealShadow", &E::getReceiveRealShadow)
        .method("setReceiveRealShadow", &E::setReceiveRealShadow)
        .method("getDiscardAlpha", &E::getDiscardAlpha)
        .method("setDiscardAlpha", &E::setDiscardAlpha)
        .function("getOverlayColor", entry<&getColour<&E::getOverlayColor>>)
        .function("setOverlayColor", entry<&setColour<&E::setOverlayColor>>)
        .function("getUseOverlayColorReplaceMode", entry<&getUseOverlayColorReplaceMode>)
        .method("setUseOverlayColorReplaceMode", &E::setUseOverlayColorReplaceMode);
}

void registerModelEntityScriptClass() { LUA_REGISTER::AutoRunner::addOnce(&openModelEntityScriptClass); }
}
