// The scene parameters that every material binds: lights, fog, shadow and camera values of the
// scene manager, the root and the current camera, all by address, so that owners change them in
// place and the program uploads only what changed.
#include "engine/rendercore/Material.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneState.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <array>

namespace ZEPH
{
namespace
{
// The unit numbers the sampler entries point at.
constexpr std::int32_t kTextureUnits[Material::UnitCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// The entries one set-up appends at quality level 0 and above it.
constexpr std::size_t kEntriesAtLevelZero = 19;
constexpr std::size_t kEntriesAboveLevelZero = 77;

// The root's values, or their defaults when there is no root.
struct RootSources
{
    std::int32_t qualityLevel = 0;
    std::int32_t shadowTexSizeLevel = 1;
    const float* specular = nullptr;
    const float* shadowIntensity = nullptr;
};

RootSources rootSources()
{
    static const RenderSwitches s_switches;
    static const ShadowSettings s_shadow;
    const Root* root = Root::Instance();
    const RenderSwitches& switches = root != nullptr ? root->getRenderSettings().switches() : s_switches;
    const ShadowSettings& shadow = root != nullptr ? root->getRenderSettings().shadow() : s_shadow;
    RootSources sources;
    sources.qualityLevel = root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
    sources.shadowTexSizeLevel = shadow.getRealtimeShadowTexSizeLevel();
    sources.specular = &switches.enableSpecular;
    sources.shadowIntensity = shadow.intensityLevelAddress();
    return sources;
}

// A literal as a template argument, so that each name below is made into a String once.
template <std::size_t N>
struct NameLiteral
{
    constexpr NameLiteral(const char (&text)[N]) { std::copy_n(text, N, chars); }
    char chars[N];
};

// Each set-up copies the entries' names: a String copied needs neither a length count nor, for
// the short ones, more than a copy of its inline bytes.
template <NameLiteral Literal>
const String& sceneName()
{
    static const String s_name(Literal.chars, sizeof(Literal.chars) - 1);
    return s_name;
}

// The tags of the programs' prepared lists of the entries below: one for quality level 0, one
// for the levels above it, whose entries differ after the common ones.
constexpr char kLevelZeroListTag = 0;
constexpr char kAboveLevelZeroListTag = 1;
// Above level 0 the cascade matrices are re-valued after this many entries, before the rest.
constexpr std::size_t kLeadingEntriesAboveLevelZero = 22;

// Writes the entries in a fixed order: appended to a material's own list (indices of its
// program, -1 without one), or into a program's prepared list from its start, where an entry
// already there only takes the new value pointer.
class SceneParamWriter
{
public:
    SceneParamWriter(ShaderProgram::ShaderParams& target, ShaderProgram* program, std::size_t first)
        : m_target(target)
        , m_pProgram(program)
        , m_nNext(first)
    {
    }

    void add(const String& name, std::uint32_t type, const void* source, std::int32_t count = 1)
    {
        if (m_nNext < m_target.size())
        {
            m_target[m_nNext++].values = source;
            return;
        }
        const std::int32_t index = m_pProgram != nullptr ? m_pProgram->getUniformLocation(name) : -1;
        m_target.emplace_back(type, index, count, source).name = name;
        ++m_nNext;
    }
    void addUnit(const String& name, std::int32_t unit) { add(name, SPT_TEXTURE, &kTextureUnits[unit]); }

    // The members of one light, each under the light's prefix.
    void addLight(const String& prefix, const SceneState::PointLight& light, const SceneState::SpotLight* spot,
                  const SceneState::AreaLight* area)
    {
        add(prefix + ".position", SPT_VEC3, light.position);
        if (spot != nullptr)
            add(prefix + ".direction", SPT_VEC3, light.direction);
        add(prefix + ".color", SPT_VEC3, light.color);
        add(prefix + ".intensity", SPT_FLOAT, &light.intensity);
        add(prefix + ".constant", SPT_FLOAT, &light.constant);
        add(prefix + ".linear", SPT_FLOAT, &light.linear);
        add(prefix + ".quadratic", SPT_FLOAT, &light.quadratic);
        if (spot != nullptr)
        {
            add(prefix + ".cutOff", SPT_FLOAT, &spot->cutOff);
            add(prefix + ".outerCutOff", SPT_FLOAT, &spot->outerCutOff);
        }
        if (area != nullptr)
        {
            add(prefix + ".size", SPT_VEC2, area->size);
            add(prefix + ".viewMatrix", SPT_MAT4, Camera::getSharedViewMatrix().m);
        }
    }

private:
    ShaderProgram::ShaderParams& m_target;
    ShaderProgram* m_pProgram;
    std::size_t m_nNext;
};

// Every entry at level 0; above it, those before the cascade matrices are re-valued.
void addLeadingEntries(SceneParamWriter& params, SceneState& scene, const RootSources& root)
{
    SceneState::LightBlock& lights = scene.lights();
    params.addUnit(sceneName<"texSampler">(), 0);
    params.addUnit(sceneName<"texSampler_noise">(), 4);
    params.addUnit(sceneName<"texSampler_depthmap">(), 1);
    params.add(sceneName<"viewPos">(), SPT_VEC3, &Camera::getSharedViewPosition());
    params.add(sceneName<"fogParam">(), SPT_VEC4, scene.fog().param, 3);
    params.add(sceneName<"mainLightDir">(), SPT_VEC3, lights.mainLightDir);
    params.add(sceneName<"mainLightColor">(), SPT_VEC4, lights.mainLightColor);
    params.add(sceneName<"ambientColor">(), SPT_VEC4, lights.ambientColor);
    params.add(sceneName<"ambientStrength">(), SPT_FLOAT, &lights.ambientStrength);
    params.add(sceneName<"subLightDir">(), SPT_VEC3, lights.subLightDir);
    params.add(sceneName<"subLightColor">(), SPT_VEC4, lights.subLightColor);
    params.add(sceneName<"ambient">(), SPT_VEC4, lights.actorAmbientColor);
    params.add(sceneName<"useSpecular">(), SPT_FLOAT, root.specular);
    params.add(sceneName<"lightSpaceMatrix">(), SPT_MAT4, scene.shadowMatrices()[0].m);
    params.addUnit(sceneName<"lightMap">(), 6);
    params.add(sceneName<"lightMapIntensity">(), SPT_FLOAT, &scene.sceneSettings().lightMapIntensity);

    if (root.qualityLevel == 0)
    {
        params.addUnit(sceneName<"texSampler_01">(), 2);
        params.addUnit(sceneName<"texSampler_02">(), 3);
        params.addUnit(sceneName<"texSampler_03">(), 4);
        return;
    }
    params.add(sceneName<"imageSize">(), SPT_FLOAT, &scene.shadowImageSizes()[root.shadowTexSizeLevel]);
    params.add(sceneName<"shadowIntensity">(), SPT_FLOAT, root.shadowIntensity);
    params.add(sceneName<"farBounds">(), SPT_VEC4, scene.shadowCascadeValues());
    params.addUnit(sceneName<"texSamplerMapArray">(), 1);
    params.addUnit(sceneName<"texSampler_reflect">(), 2);
    params.addUnit(sceneName<"texSampler_reflect_mask">(), 3);
}

// The entries after the cascade matrices are re-valued, above level 0 only.
void addLightingEntries(SceneParamWriter& params, SceneState::LightBlock& lights)
{
    params.add(sceneName<"ambientLight.equatorColor">(), SPT_VEC3, lights.ambientEquatorColor);
    params.add(sceneName<"ambientLight.skyColor">(), SPT_VEC3, lights.ambientSkyColor);
    params.add(sceneName<"ambientLight.intensity">(), SPT_FLOAT, &lights.ambientLightIntensity);
    params.add(sceneName<"dirLight.direction">(), SPT_VEC3, lights.dirLightDir);
    params.add(sceneName<"dirLight.color">(), SPT_VEC3, lights.dirLightColor);
    params.add(sceneName<"dirLight.intensity">(), SPT_FLOAT, &lights.dirLightIntensity);
    for (std::int32_t i = 0; i < 4; ++i)
        params.addLight(StringUtil::Format("pointLights[%d]", i), lights.activePointLights[i], nullptr, nullptr);
    params.addLight(StringUtil::Format("spotLights[%d]", 0), lights.activeSpotLight, &lights.activeSpotLight,
                    nullptr);
    params.addLight(StringUtil::Format("areaLights[%d]", 0), lights.areaLight, &lights.areaLight, &lights.areaLight);
    params.add(sceneName<"blinn">(), SPT_INT, &lights.blinn);
    params.add(sceneName<"hdr">(), SPT_INT, &lights.hdr);
    params.add(sceneName<"reinhard">(), SPT_INT, &lights.reinhard);
    params.add(sceneName<"exposure">(), SPT_FLOAT, &lights.exposure);
    params.add(sceneName<"gamma">(), SPT_FLOAT, &lights.gamma);
}

// Every address the entries' values are found from (the camera's and the unit numbers are
// fixed): while these stay, a program's prepared entries stay right.
std::array<const void*, 8> sceneSources(SceneState& scene, const RootSources& root)
{
    return {&scene.lights(),
            scene.fog().param,
            &scene.sceneSettings(),
            scene.shadowMatrices(),
            scene.shadowCascadeValues(),
            &scene.shadowImageSizes()[root.shadowTexSizeLevel],
            root.specular,
            root.shadowIntensity};
}
}

std::size_t Material::sceneParamCount()
{
    return rootSources().qualityLevel == 0 ? kEntriesAtLevelZero : kEntriesAboveLevelZero;
}

bool Material::setupShaderParams()
{
    SceneState* scene = SceneState::current();
    if (scene == nullptr)
    {
        ZEPH_LOG_ERROR("Material %s: no scene manager for the scene parameters", m_strName.c_str());
        return false;
    }
    const RootSources root = rootSources();
    const bool levelZero = root.qualityLevel == 0;
    // Room for every entry at once (a clone has it already).
    m_params.reserve(m_params.size() + (levelZero ? kEntriesAtLevelZero : kEntriesAboveLevelZero));
    const auto revalueCascades = [&] {
        modifyShaderParam(sceneName<"lightSpaceMatrix">(), SPT_MAT4, scene->shadowMatrices()[0].m,
                          SceneState::ShadowCascadeCount, 0);
    };
    if (m_pShaderProgram == nullptr)
    {
        SceneParamWriter params(m_params, nullptr, m_params.size());
        addLeadingEntries(params, *scene, root);
        if (!levelZero)
        {
            revalueCascades();
            addLightingEntries(params, scene->lights());
        }
        return true;
    }

    // The program's prepared entries, made by the first set-up with it, are copied whole.
    ShaderProgram::PreparedParams& prepared =
        m_pShaderProgram->preparedParams(levelZero ? &kLevelZeroListTag : &kAboveLevelZeroListTag);
    const std::array<const void*, 8> sources = sceneSources(*scene, root);
    if (!std::equal(prepared.key.begin(), prepared.key.end(), sources.begin(), sources.end()))
    {
        SceneParamWriter params(prepared.params, m_pShaderProgram, 0);
        addLeadingEntries(params, *scene, root);
        if (!levelZero)
            addLightingEntries(params, scene->lights());
        prepared.key.assign(sources.begin(), sources.end());
    }
    const ShaderProgram::ShaderParams& entries = prepared.params;
    const std::size_t leading = levelZero ? entries.size() : kLeadingEntriesAboveLevelZero;
    m_params.insert(m_params.end(), entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(leading));
    if (!levelZero)
    {
        revalueCascades();
        m_params.insert(m_params.end(), entries.begin() + static_cast<std::ptrdiff_t>(leading), entries.end());
    }
    return true;
}
}
