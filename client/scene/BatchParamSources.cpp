/*
 * Turns the source text of a batch parameter, such as "sceneManager.fog", into the address its
 * value is read from, and hands those addresses to a material. addBatchParams walks a set and asks
 * batchParamSource about each row; that splits the text at its first dot and goes on to a helper
 * for constants, the root or the scene, or to the owner's pointers. A row whose source gives null
 * is left out. Rows not marked as copies stay tied to the address, so the objects behind it must
 * outlive the material's use of it.
 */
#include "client/scene/BatchParamSources.h"

#include "client/scene/StaticMeshBatchRender.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace QUADRON
{
namespace
{
// Each element equals its index, so a texture unit can be handed out as an address. Parameters
// point at these constants, which therefore need storage that lasts as long as the process.
const std::int32_t kUnits[] = {0, 1, 2, 3, 4, 5, 6, 7};
const float kZero = 0.0f;
const float kRoughness = 0.9f;
// Taken as fractions of the 1024 by 512 size below, a cell is 128 by 128 texels: 0.125 * 1024 and
// 0.25 * 512.
const float kAtlasCell[2] = {0.125f, 0.25f};
const float kInverseAtlasSize[2] = {1.0f / 1024.0f, 1.0f / 512.0f};
const ZEPH::Matrix4 kIdentity;

using Lights = ZEPH::SceneState::LightBlock;
using PointLight = ZEPH::SceneState::PointLight;

// A member of a light record by the part of the name after its record: ".position", ".cutOff".
const void* lightMember(const PointLight& light, std::string_view member)
{
    if (member == ".position")
        return light.position;
    if (member == ".direction")
        return light.direction;
    if (member == ".color")
        return light.color;
    if (member == ".intensity")
        return &light.intensity;
    if (member == ".constant")
        return &light.constant;
    if (member == ".linear")
        return &light.linear;
    if (member == ".quadratic")
        return &light.quadratic;
    // The cut-offs are members of SpotLight, so a name ending in either must belong to a record of
    // that type; addLight writes them for directed records only.
    const auto* spot = static_cast<const ZEPH::SceneState::SpotLight*>(&light);
    if (member == ".cutOff")
        return &spot->cutOff;
    if (member == ".outerCutOff")
        return &spot->outerCutOff;
    return nullptr;
}

// "pointLights[2].color" and the like: the record, its index and the member.
const void* lightRecordSource(const Lights& lights, std::string_view name)
{
    // In "pointLights[2].color" the brackets are at 11 and 13, which gives the record
    // "pointLights", the index 2 and the member ".color", its dot kept as lightMember expects.
    const std::size_t open = name.find('[');
    const std::size_t close = name.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return nullptr;
    const std::string_view record = name.substr(0, open);
    const int index = std::atoi(std::string(name.substr(open + 1, close - open - 1)).c_str());
    const std::string_view member = name.substr(close + 1);
    if (record == "pointLights" && index >= 0 && index < 4)
        return lightMember(lights.activePointLights[index], member);
    if (record == "spotLights" && index == 0)
        return lightMember(lights.activeSpotLight, member);
    if (record == "areaLights" && index == 0)
        return member == ".size" ? static_cast<const void*>(lights.areaLight.size) : lightMember(lights.areaLight, member);
    return nullptr;
}

// The name matters only where one source serves several parameters: ambientLight, dirLight and the
// light records. The other sources are settled by their own text.
const void* sceneSource(ZEPH::SceneManager& scene, std::string_view source, std::string_view name)
{
    Lights& lights = scene.lights();
    if (source == "fog")
        return scene.fog().param;
    // The first matrix's address stands for the whole run; the row's count says how many are read
    // from there.
    if (source == "lightSpaceMatrices")
        return scene.shadowMatrices()[0].m;
    if (source == "shadowImageSize")
    {
        const ZEPH::Root* root = ZEPH::Root::Instance();
        // The level picks an element now and the address stays on it, so another level takes
        // effect only when the source is resolved again.
        const std::int32_t level =
            root != nullptr ? root->getRenderSettings().shadow().getRealtimeShadowTexSizeLevel() : 0;
        return &scene.shadowImageSizes()[level];
    }
    if (source == "mainLightDirection")
        return lights.mainLightDir;
    if (source == "mainLightColour")
        return lights.mainLightColor;
    if (source == "ambientColour")
        return lights.ambientColor;
    if (source == "ambientStrength")
        return &lights.ambientStrength;
    if (source == "ambient")
        return lights.ambientColor;
    if (source == "subLightDirection")
        return lights.subLightDir;
    if (source == "subLightColour")
        return lights.subLightColor;
    if (source == "ambientLight")
    {
        if (name == "ambientLight.equatorColor")
            return lights.ambientEquatorColor;
        if (name == "ambientLight.skyColor")
            return lights.ambientSkyColor;
        // Any name but the two colours ends here, so a further ambientLight parameter needs its
        // own test above; dirLight works the same way.
        return &lights.ambientLightIntensity;
    }
    if (source == "dirLight")
    {
        if (name == "dirLight.direction")
            return lights.dirLightDir;
        if (name == "dirLight.color")
            return lights.dirLightColor;
        return &lights.dirLightIntensity;
    }
    if (source == "pointLights" || source == "spotLights" || source == "areaLights")
        return lightRecordSource(lights, name);
    if (source == "blinn")
        return &lights.blinn;
    if (source == "hdr")
        return &lights.hdr;
    if (source == "reinhard")
        return &lights.reinhard;
    if (source == "exposure")
        return &lights.exposure;
    if (source == "gamma")
        return &lights.gamma;
    return nullptr;
}

const void* constantSource(std::string_view constant)
{
    if (constant.substr(0, 4) == "unit")
    {
        // "unit1" gives the address of kUnits[1]; a unit above 7 has no element and gives null.
        const int unit = std::atoi(std::string(constant.substr(4)).c_str());
        return unit >= 0 && unit < 8 ? &kUnits[unit] : nullptr;
    }
    if (constant == "identity")
        return kIdentity.m;
    if (constant == "0")
        return &kZero;
    if (constant == "0.9")
        return &kRoughness;
    if (constant == "atlasCell")
        return kAtlasCell;
    if (constant == "inverseAtlasSize")
        return kInverseAtlasSize;
    return nullptr;
}

const void* rootSource(std::string_view source)
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return nullptr;
    const ZEPH::ShadowSettings& shadow = root->getRenderSettings().shadow();
    if (source == "useShadow")
        return shadow.realtimeShadowAddress();
    if (source == "shadowIntensity")
        return shadow.intensityLevelAddress();
    return nullptr;
}
}

const void* batchParamSource(const BatchShaderParam& param, const BatchParamOwners& owners)
{
    const std::string_view source = param.source;
    // Only the first dot splits: "constant.0.9" becomes the owner "constant" and the rest "0.9",
    // which keeps its own dot.
    const std::size_t dot = source.find('.');
    const std::string_view owner = source.substr(0, dot);
    // Without the test, npos + 1 would wrap to 0 and the rest would be the whole source.
    const std::string_view rest = dot == std::string_view::npos ? std::string_view() : source.substr(dot + 1);
    if (owner == "constant")
        return constantSource(rest);
    if (source == "camera.viewProj" || source == "engine.viewProj")
        return ZEPH::Camera::getSharedViewProjection().m;
    if (source == "camera.position" || source == "engine.cameraPosition")
        return &ZEPH::Camera::getSharedViewPosition();
    if (source == "camera.view")
        return ZEPH::Camera::getSharedViewMatrix().m;
    if (source == "renderer.layerOffsets")
        return owners.layerOffsets;
    // Has to come before the general "render" test, which would send it to the mesh render instead
    // of the owner's matrix.
    if (source == "render.modelMatrix")
        return owners.modelMatrix;
    if (owner == "render")
        return owners.meshRender != nullptr ? owners.meshRender->valueSource(rest) : nullptr;
    if (owner == "root")
        return rootSource(rest);
    // Sources handled above this line resolve without a scene manager; those below need one.
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return nullptr;
    if (source == "shadowMap.farBounds")
        return scene->shadowCascadeValues();
    if (owner == "sceneManager")
        return sceneSource(*scene, rest, param.name);
    return nullptr;
}

void addBatchParams(ZEPH::Material& material, const BatchShaderParamSet& set, const BatchParamOwners& owners)
{
    for (const BatchShaderParam& param : set)
    {
        const void* value = batchParamSource(param, owners);
        if (value == nullptr)
            continue;
        // Zero bytes keeps the parameter pointing at its source; a copied row such as isCube
        // passes the size of its one float.
        const std::int32_t bytes = param.copy ? ZEPH::elementSizeOf(param.type) * param.count : 0;
        material.addShaderParam(param.name, param.type, value, param.count, bytes);
    }
}
}
