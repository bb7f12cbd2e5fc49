#include "engine/rendercore/bindings/MaterialScriptClass.h"

#include "engine/rendercore/Material.h"
#include "engine/rendercore/bindings/MaterialScriptRef.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/class_def.h"
#include "engine/texture/Texture.h"

#include <cmath>
#include <cstdint>

namespace ZEPH
{
namespace
{
using LUA_REGISTER::CallDetail::FunctionCall;

// Material.CreateFromTemplate(templateName, name): the clone, or nil when the template cannot
// be loaded or lies outside the resource folders. The script's proxy takes its count before the
// clone's last program reference goes.
int createFromTemplate(lua_State* L)
{
    return LUA_REGISTER::CallDetail::guardNativeExceptions(L, [L] {
        const String templateName = LUA_REGISTER::LuaValue<String>::read(L, 1);
        const String name = LUA_REGISTER::LuaValue<String>::read(L, 2);
        Ref<Material> material;
        if (FileResourceManager::acceptsScriptPath(templateName))
            material = Material::CreateFromTemplate(templateName, name);
        LUA_REGISTER::LuaValue<Material*>::push(L, material.get());
        return 1;
    });
}

// A state object's description as a copy the script owns: scripts have no class for the state
// objects and can only hand the description back to a setter. A copy, so that a script that
// keeps it longer than the material reads nothing freed. Nil without the state.
template <auto Getter>
int stateDescription(lua_State* L)
{
    const auto* state = (LUA_REGISTER::readSelf<Material>(L)->*Getter)();
    if (state == nullptr)
        lua_pushnil(L);
    else
        LUA_REGISTER::pushValProxy(L, state->getDesc());
    return 1;
}

// The setters take the description as a value, so that the copies the getters give can come back.
template <typename Desc, void (Material::*Set)(const Desc&)>
struct StateSetter
{
    static void call(Material* material, Desc desc) { (material->*Set)(desc); }
};
using SetBlend = StateSetter<BlendState::BlendDesc, &Material::setBlendState>;
using SetDepth = StateSetter<DepthStencilState::DepthStencilDesc, &Material::setDepthState>;
using SetRasterizer = StateSetter<RasterizerState::RasterizerDesc, &Material::setRasterizerState>;

void active(Material* material) { material->active(); }

// A texture named by a script comes only from inside the resource folders, as its templates do.
void activeTextureFromScript(Material* material, std::int32_t unit, const String& name)
{
    if (FileResourceManager::acceptsScriptPath(name))
        material->activeTexture(unit, name);
}

// Truncated toward zero; beyond the 32-bit range (NaN included) the level stays.
void setRenderLevel(Material* material, double level)
{
    const double whole = std::trunc(level);
    if (whole >= -2147483648.0 && whole <= 2147483647.0)
        material->setRenderLevel(static_cast<std::int32_t>(whole));
}
double getRenderLevel(Material* material) { return material->getRenderLevel(); }
}

void openMaterialScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<Material>("Material", L)
        .function("CreateFromTemplate", &createFromTemplate)
        .function("setBlendState", &FunctionCall<&SetBlend::call>::call)
        .function("setDepthState", &FunctionCall<&SetDepth::call>::call)
        .function("setRasterizerState", &FunctionCall<&SetRasterizer::call>::call)
        .method("setSamplerState", &Material::setSamplerState)
        .method("getName", &Material::getName)
        .function("getBlendState", &stateDescription<&Material::getBlendState>)
        .function("getDepthState", &stateDescription<&Material::getDepthState>)
        .function("getRasterizerState", &stateDescription<&Material::getRasterizerState>)
        .method("getSamplerState", &Material::getOwnSamplerState)
        .function("active", &FunctionCall<&active>::call)
        .function("activeTexture", &FunctionCall<&activeTextureFromScript>::call)
        .method("clearTexture", &Material::clearTexture)
        .method("getTexture", &Material::getTexture)
        .method("getSamplerStateByTexStage", &Material::getOwnSamplerState)
        .function("setRenderLevel", &FunctionCall<&setRenderLevel>::call)
        .function("getRenderLevel", &FunctionCall<&getRenderLevel>::call)
        .method("hasShaderParam", &Material::hasShaderParam)
        .method("setShaderParamFloat", &Material::setShaderParamFloat)
        .method("setShaderParamVector2", &Material::setShaderParamVector2)
        .method("setShaderParamVector3", &Material::setShaderParamVector3)
        .method("setShaderParamVector4", &Material::setShaderParamVector4)
        .method("getShaderParamFloat", &Material::getShaderParamFloat)
        .method("getShaderParamVector2", &Material::getShaderParamVector2)
        .method("getShaderParamVector3", &Material::getShaderParamVector3)
        .method("getShaderParamVector4", &Material::getShaderParamVector4);
}
}
