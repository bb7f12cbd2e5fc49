#include "engine/scenerender/bindings/EngineSceneManagerScriptClass.h"

#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"

#include <array>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace ZEPH
{
namespace
{
using LightBlock = SceneState::LightBlock;
using Settings = SceneState::SceneSettings;
using Rgba = std::array<float, 4>;

SceneManager* sceneManagerInstance() { return SceneManager::Instance(); }

// Colours come as arrays {r, g, b, a} (nil elements 0, a nil alpha 1) and go back as new arrays.
struct Colour
{
    explicit Colour(const Color& c) : rgba{c.r, c.g, c.b, c.a} {}
    float rgba[4];
};

Rgba rgbaOf(const float values[4]) { return {values[0], values[1], values[2], values[3]}; }
Vector3 xyzOf(const float values[4]) { return Vector3(values[0], values[1], values[2]); }

// A plain member of the light block or of the scene settings: stored and answered as given.
template <auto Member>
struct Field;

template <typename V, V LightBlock::*Member>
struct Field<Member>
{
    static void set(SceneManager* scene, V value) { scene->lights().*Member = value; }
    static V get(SceneManager* scene) { return scene->lights().*Member; }
};

template <typename V, V Settings::*Member>
struct Field<Member>
{
    static void set(SceneManager* scene, V value) { scene->sceneSettings().*Member = value; }
    static V get(SceneManager* scene) { return scene->sceneSettings().*Member; }
};

template <float (LightBlock::*Member)[4]>
Rgba getColour(SceneManager* scene)
{
    return rgbaOf(scene->lights().*Member);
}

template <float (LightBlock::*Member)[4]>
Vector3 getDirection(SceneManager* scene)
{
    return xyzOf(scene->lights().*Member);
}

template <void (SceneManager::*Setter)(const float[4])>
void setColour(SceneManager* scene, Color colour)
{
    (scene->*Setter)(Colour(colour).rgba);
}

template <void (SceneManager::*Setter)(float, float, float)>
void setDirection(SceneManager* scene, Vector3 direction)
{
    (scene->*Setter)(direction.x, direction.y, direction.z);
}

// The sub light's colour alone is read as a table x, y, z, w.
void setSubLightColor(SceneManager* scene, Vector4 colour)
{
    const float rgba[4] = {colour.x, colour.y, colour.z, colour.w};
    scene->setSubLightColor(rgba);
}

Rgba getSkyColor(SceneManager* scene) { return rgbaOf(scene->getSkyColor()); }

// The active slots. A slot index outside the slots is refused by the setters without a word; a
// slot whose id holds no light, or a getter outside the slots, raises the engine's out-of-range
// error, which the call wrapper turns into a Lua error.
[[noreturn]] void raiseMissingLight() { throw std::out_of_range("invalid unordered_map<K, T> key"); }

bool isPointSlot(std::int32_t index) { return index >= 0 && index < SceneManager::PointLightSlotCount; }
bool isSpotSlot(std::int32_t index) { return index == 0; }

const SceneManager::PointLight& pointLightOfSlot(SceneManager* scene, std::int32_t index)
{
    const SceneManager::PointLight* light = scene->getPointLight(index);
    if (light == nullptr)
        raiseMissingLight();
    return *light;
}

const SceneManager::SpotLight& spotLightOfSlot(SceneManager* scene, std::int32_t index)
{
    const SceneManager::SpotLight* light = scene->getSpotLight(index);
    if (light == nullptr)
        raiseMissingLight();
    return *light;
}

// A slot setter of a script value: colours reach the scene manager as four floats.
template <auto IsSlot, auto Setter, typename V>
void setSlot(SceneManager* scene, std::int32_t index, V value)
{
    if (!IsSlot(index))
        return;
    bool changed = false;
    if constexpr (std::is_same_v<V, Color>)
        changed = (scene->*Setter)(index, Colour(value).rgba);
    else
        changed = (scene->*Setter)(index, value);
    if (!changed)
        raiseMissingLight();
}

Vector3 getPointLightPos(SceneManager* scene, std::int32_t index) { return xyzOf(pointLightOfSlot(scene, index).position); }
Rgba getPointLightColor(SceneManager* scene, std::int32_t index) { return rgbaOf(pointLightOfSlot(scene, index).color); }
float getPointLightIntensity(SceneManager* scene, std::int32_t index) { return pointLightOfSlot(scene, index).intensity; }
float getPointLightRadius(SceneManager* scene, std::int32_t index) { return pointLightOfSlot(scene, index).radius; }
SceneManager::PointLight getPointLight(SceneManager* scene, std::int32_t index) { return pointLightOfSlot(scene, index); }
Vector3 getSpotLightPos(SceneManager* scene, std::int32_t index) { return xyzOf(spotLightOfSlot(scene, index).position); }
Vector3 getSpotLightDir(SceneManager* scene, std::int32_t index) { return xyzOf(spotLightOfSlot(scene, index).direction); }
Rgba getSpotLightColor(SceneManager* scene, std::int32_t index) { return rgbaOf(spotLightOfSlot(scene, index).color); }
float getSpotLightIntensity(SceneManager* scene, std::int32_t index) { return spotLightOfSlot(scene, index).intensity; }
float getSpotLightAngle(SceneManager* scene, std::int32_t index) { return spotLightOfSlot(scene, index).angle; }
float getSpotLightRadius(SceneManager* scene, std::int32_t index) { return spotLightOfSlot(scene, index).radius; }
SceneManager::SpotLight getSpotLight(SceneManager* scene, std::int32_t index) { return spotLightOfSlot(scene, index); }

// A script's new light records and open ids are charged to its state while the scene keeps them.
struct PointLightBytes
{
    static std::size_t of(const SceneManager& scene, std::int32_t id, const auto&...)
    {
        return scene.scriptPointLightBytes(id);
    }
};
struct SpotLightBytes
{
    static std::size_t of(const SceneManager& scene, std::int32_t id, const auto&...)
    {
        return scene.scriptSpotLightBytes(id);
    }
};
struct OpenIdBytes
{
    static std::size_t of(const SceneManager& scene, std::int32_t set, const std::vector<std::int32_t>& ids)
    {
        return scene.scriptOpenIdBytes(set, ids);
    }
};

using ChargedPointLightSetter = void (SceneManager::*)(std::int32_t, const Vector3&, const Color&, const Color&,
                                                       const Color&, float, float, float, LUA_REGISTER::NativeCharge);
using ChargedSpotLightSetter = void (SceneManager::*)(std::int32_t, const Vector3&, const Vector3&, float, float,
                                                      const Color&, const Color&, const Color&, float, float, float,
                                                      LUA_REGISTER::NativeCharge);
using ChargedIdOpener = void (SceneManager::*)(std::int32_t, const std::vector<std::int32_t>&,
                                               LUA_REGISTER::NativeCharge);
constexpr lua_CFunction setVirtualPointLight =
    &LUA_REGISTER::ChargedMaker<static_cast<ChargedPointLightSetter>(&SceneManager::setVirtualPointLight),
                                PointLightBytes>::call;
constexpr lua_CFunction setVirtualSpotLight =
    &LUA_REGISTER::ChargedMaker<static_cast<ChargedSpotLightSetter>(&SceneManager::setVirtualSpotLight),
                                SpotLightBytes>::call;
constexpr lua_CFunction openVirtualLightIds =
    &LUA_REGISTER::ChargedMaker<static_cast<ChargedIdOpener>(&SceneManager::openVirtualLightIds), OpenIdBytes>::call;

// Copies for scripts: the maps have no script class, so the values are opaque to them.
std::unordered_map<std::int32_t, SceneManager::PointLight> getVirtualPointLightList(SceneManager* scene)
{
    return scene->getVirtualPointLightList();
}

std::unordered_map<std::int32_t, SceneManager::SpotLight> getVirtualSpotLightList(SceneManager* scene)
{
    return scene->getVirtualSpotLightList();
}

String getBakeFilename(SceneManager* scene) { return scene->getBakeFilename(); }

template <auto Function>
constexpr lua_CFunction entry = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

// The lights a state's scripts made end with the state. A state without an engine is never
// told; its records then stay as long as the scene.
void forgetLightsAtClose(lua_State* L)
{
    LUA_REGISTER::LuaEngine* engine = LUA_REGISTER::LuaEngine::fromState(L);
    if (engine == nullptr)
        return;
    engine->addCloseCallback([](lua_State* state) {
        if (SceneManager* scene = SceneManager::Instance())
            scene->forgetScriptLightsOf(state);
    });
}
}

void openEngineSceneManagerScriptClass(lua_State* L)
{
    using S = SceneManager;
    using Lights = LightBlock;
    forgetLightsAtClose(L);
    LUA_REGISTER::class_def<SceneManager>("EngineSceneManager", L)
        .staticFunction<&sceneManagerInstance>("Instance")
        .method("getEntityShadowDistance", &S::getEntityShadowDistance)
        .method("setEntityShadowDistance", &S::setEntityShadowDistance)
        .function("getMainLightDir", entry<&getDirection<&Lights::mainLightDir>>)
        .function("setMainLightDir", entry<&setDirection<&S::setMainLightDir>>)
        .function("getMainLightColor", entry<&getColour<&Lights::mainLightColor>>)
        .function("setMainLightColor", entry<&setColour<&S::setMainLightColor>>)
        .function("getMainLightSpecular", entry<&getColour<&Lights::mainLightSpecular>>)
        .function("setMainLightSpecular", entry<&setColour<&S::setMainLightSpecular>>)
        .function("getSubLightColor", entry<&getColour<&Lights::subLightColor>>)
        .function("setSubLightColor", entry<&setSubLightColor>)
        .function("getAmbientColor", entry<&getColour<&Lights::ambientColor>>)
        .function("setAmbientColor", entry<&setColour<&S::setAmbientColor>>)
        .function("getBrightness", entry<&getColour<&Lights::brightness>>)
        .function("setBrightness", entry<&setColour<&S::setBrightness>>)
        .function("setAmbientLightColor", entry<&setColour<&S::setAmbientLightColor>>)
        .method("setAmbientLightIntensity", &S::setAmbientLightIntensity)
        .function("setDirLightDir", entry<&setDirection<&S::setDirLightDir>>)
        .function("setDirLightColor", entry<&setColour<&S::setDirLightColor>>)
        .method("setDirLightIntensity", &S::setDirLightIntensity)
        .function("setPointLightPos", entry<&setSlot<&isPointSlot, &S::setPointLightPos, Vector3>>)
        .function("setPointLightColor", entry<&setSlot<&isPointSlot, &S::setPointLightColor, Color>>)
        .function("setPointLightIntensity", entry<&setSlot<&isPointSlot, &S::setPointLightIntensity, float>>)
        .function("setPointLightRadius", entry<&setSlot<&isPointSlot, &S::setPointLightRadius, float>>)
        .function("setSpotLightPos", entry<&setSlot<&isSpotSlot, &S::setSpotLightPos, Vector3>>)
        .function("setSpotLightDir", entry<&setSlot<&isSpotSlot, &S::setSpotLightDir, Vector3>>)
        .function("setSpotLightColor", entry<&setSlot<&isSpotSlot, &S::setSpotLightColor, Color>>)
        .function("setSpotLightIntensity", entry<&setSlot<&isSpotSlot, &S::setSpotLightIntensity, float>>)
        .function("setSpotLightRadius", entry<&setSlot<&isSpotSlot, &S::setSpotLightRadius, float>>)
        .function("setSpotLightAngle", entry<&setSlot<&isSpotSlot, &S::setSpotLightAngle, float>>)
        .function("setGlobalRoughness", entry<&Field<&Lights::globalRoughness>::set>)
        .function("setGlobalMetalness", entry<&Field<&Lights::globalMetalness>::set>)
        .function("setBlinn", entry<&Field<&Lights::blinn>::set>)
        .function("setHdr", entry<&Field<&Lights::hdr>::set>)
        .function("setReinhard", entry<&Field<&Lights::reinhard>::set>)
        .function("setExposure", entry<&Field<&Lights::exposure>::set>)
        .function("setGamma", entry<&Field<&Lights::gamma>::set>)
        .function("setSSAOIntensity", entry<&Field<&Settings::ssaoIntensity>::set>)
        .function("setLightMapIntensity", entry<&Field<&Settings::lightMapIntensity>::set>)
        .method("containsVirtualLightOpenIds", &S::containsVirtualLightOpenIds)
        .method("getVirtualLightIds", &S::getVirtualLightIds)
        .function("openVirtualLightIds", openVirtualLightIds)
        .method("closeVirtualLightIds", &S::closeVirtualLightIds)
        .method("setAmbientStrength", &S::setAmbientStrength)
        .function("getDirLightDir", entry<&getDirection<&Lights::dirLightDir>>)
        .function("getDirLightColor", entry<&getColour<&Lights::dirLightColor>>)
        .function("getDirLightIntensity", entry<&Field<&Lights::dirLightIntensity>::get>)
        .method("getVirtualPointLight", &S::getVirtualPointLight)
        .method("getVirtualPointLightIDList", &S::getVirtualPointLightIDList)
        .function("getVirtualPointLightList", entry<&getVirtualPointLightList>)
        .function("getPointLightPos", entry<&getPointLightPos>)
        .function("getPointLightColor", entry<&getPointLightColor>)
        .function("getPointLightIntensity", entry<&getPointLightIntensity>)
        .function("getPointLightRadius", entry<&getPointLightRadius>)
        .method("getVirtualSpotLight", &S::getVirtualSpotLight)
        .method("getVirtualSpotLightIDList", &S::getVirtualSpotLightIDList)
        .function("getVirtualSpotLightList", entry<&getVirtualSpotLightList>)
        .function("getSpotLightPos", entry<&getSpotLightPos>)
        .function("getSpotLightDir", entry<&getSpotLightDir>)
        .function("getSpotLightColor", entry<&getSpotLightColor>)
        .function("getSpotLightIntensity", entry<&getSpotLightIntensity>)
        .function("getSpotLightAngle", entry<&getSpotLightAngle>)
        .function("getSpotLightRadius", entry<&getSpotLightRadius>)
        .function("getGlobalRoughness", entry<&Field<&Lights::globalRoughness>::get>)
        .function("getGlobalMetalness", entry<&Field<&Lights::globalMetalness>::get>)
        .function("getBlinn", entry<&Field<&Lights::blinn>::get>)
        .function("getHdr", entry<&Field<&Lights::hdr>::get>)
        .function("getReinhard", entry<&Field<&Lights::reinhard>::get>)
        .function("getExposure", entry<&Field<&Lights::exposure>::get>)
        .function("getGamma", entry<&Field<&Lights::gamma>::get>)
        .function("getSSAOIntensity", entry<&Field<&Settings::ssaoIntensity>::get>)
        .function("getLightMapIntensity", entry<&Field<&Settings::lightMapIntensity>::get>)
        .function("setEnableLightMap", entry<&Field<&Settings::enableLightMap>::set>)
        .function("getEnableLightMap", entry<&Field<&Settings::enableLightMap>::get>)
        .function("setEnableBakeDirLightShadow", entry<&Field<&Settings::enableBakeDirLightShadow>::set>)
        .function("getEnableBakeDirLightShadow", entry<&Field<&Settings::enableBakeDirLightShadow>::get>)
        .function("setBakeShadowIntensity", entry<&Field<&Settings::bakeShadowIntensity>::set>)
        .function("getBakeShadowIntensity", entry<&Field<&Settings::bakeShadowIntensity>::get>)
        .method("setEnableBakeLight", &S::setEnableBakeLight)
        .function("getEnableBakeLight", entry<&Field<&Settings::enableBakeLight>::get>)
        .method("setEnableLightBake", &S::setEnableLightBake)
        .function("getEnableLightBake", entry<&Field<&Settings::enableLightBake>::get>)
        .method("setBakeFilename", &S::setBakeFilename)
        .function("getBakeFilename", entry<&getBakeFilename>)
        .function("setBakeTextureSize", entry<&Field<&Settings::bakeTextureSize>::set>)
        .function("getBakeTextureSize", entry<&Field<&Settings::bakeTextureSize>::get>)
        .function("setSearchLightMapDistance", entry<&Field<&Settings::searchLightMapDistance>::set>)
        .function("getSearchLightMapDistance", entry<&Field<&Settings::searchLightMapDistance>::get>)
        .function("setEnableLightMapSearch", entry<&Field<&Settings::enableLightMapSearch>::set>)
        .function("getEnableLightMapSearch", entry<&Field<&Settings::enableLightMapSearch>::get>)
        .function("setUseBloomToIgnoreMainLight", entry<&Field<&Settings::useBloomToIgnoreMainLight>::set>)
        .function("getUseBloomToIgnoreMainLight", entry<&Field<&Settings::useBloomToIgnoreMainLight>::get>)
        .function("setBloomIsAttenuation", entry<&Field<&Settings::bloomIsAttenuation>::set>)
        .function("getBloomIsAttenuation", entry<&Field<&Settings::bloomIsAttenuation>::get>)
        .method("loadBakeFile", &S::loadBakeFile)
        .function("setSkyColor", entry<&setColour<&S::setSkyColor>>)
        .function("getSkyColor", entry<&getSkyColor>)
        .method("setSkyBrightness", &S::setSkyBrightness)
        .method("getSkyBrightness", &S::getSkyBrightness)
        .function("getPointLight", entry<&getPointLight>)
        .function("setVirtualPointLight", setVirtualPointLight)
        .function("getSpotLight", entry<&getSpotLight>)
        .function("setVirtualSpotLight", setVirtualSpotLight)
        .function("setDirLightAmbient", entry<&setColour<&S::setAmbientLightColor>>)
        .function("setDirLightDiffuse", entry<&setColour<&S::setDirLightColor>>)
        // Scripts have always seen these four bound twice; the later binding, the same
        // operation, is the one that stands.
        .function("setDirLightAmbient", entry<&setColour<&S::setAmbientLightColor>>)
        .function("setDirLightDiffuse", entry<&setColour<&S::setDirLightColor>>)
        .function("setBakeTextureSize", entry<&Field<&Settings::bakeTextureSize>::set>)
        .function("getBakeTextureSize", entry<&Field<&Settings::bakeTextureSize>::get>);
}
}
