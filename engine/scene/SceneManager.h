#pragma once

#include "engine/math/Matrix4.h"
#include "engine/util/Singleton.h"

#include <cstdint>

namespace ZEPH
{
// The engine's one scene manager. So far it holds the lighting, fog and shadow values that
// every material binds by address: each member keeps its place for the manager's life, and
// materials read it again at every upload. Main thread only.
class SceneManager : public Singleton<SceneManager>
{
public:
    // Colours are r, g, b, a; directions and positions x, y, z, w.
    struct PointLight
    {
        float intensity = 1.0f;
        float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Not read for point lights.
        float direction[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float radius = 5.0f;
        float constant = 1.0f;
        float linear = 0.09f;
        float quadratic = 0.032f;
    };

    struct SpotLight : PointLight
    {
        float angle = 30.0f;
        // Cosines of the inner and outer half-angles.
        float cutOff = 0.218f;
        float outerCutOff = 0.2617f;
    };

    struct AreaLight : SpotLight
    {
        float size[2] = {0.0f, 0.0f};
    };

    // The first six members are 18 consecutive floats that some bindings hand over as a block.
    struct LightBlock
    {
        float ambientLightIntensity = 1.0f;
        float ambientEquatorColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float ambientSkyColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        float dirLightIntensity = 1.0f;
        float dirLightColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float dirLightDir[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::int32_t openPointLightIds[4] = {0, 0, 0, 0};
        PointLight activePointLights[4];
        std::int32_t openSpotLightId = 0;
        SpotLight activeSpotLight;
        AreaLight areaLight;
        float globalRoughness = 0.9f;
        float globalMetalness = 0.0f;
        std::int32_t blinn = 1;
        std::int32_t hdr = 1;
        std::int32_t reinhard = 0;
        float exposure = 1.0f;
        float gamma = 1.0f;
        float ambientStrength = 1.0f;
        float mainLightDir[4] = {0.16169041f, 0.80845207f, -0.5659164f, 1.0f};
        float mainLightColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float mainLightSpecular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float subLightDir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float subLightColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float ambientColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float brightness[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float unnamedScale = 1.0f;
        bool actorReceiveBlockLight = false;
        float actorMainLightColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float actorMainLightSpecular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float actorSubLightColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float actorAmbientColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float actorBrightness[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        float uiActorMainLightDir[4] = {0.16169043f, 0.8084522f, -0.5659165f, 1.0f};
        float uiActorMainLightColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float unnamedColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float uiActorSubLightDir[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float uiActorSubLightColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float uiActorAmbientColor[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        float uiActorBrightness[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    };

    // Three vectors that shaders read as one "fogParam" array: start, end, density and minimum
    // colour; the fog colour; the eye position in the world (main camera plus render origin).
    struct FogBlock
    {
        float param[4] = {10.0f, 128.0f, 0.9f, 0.0f};
        float color[4] = {0.5f, 0.5f, 1.0f, 1.0f};
        float eyeWorldPosition[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // 1 the new fog; 2 at construction, so that the first choice of 0 or 1 takes effect.
        std::int32_t fogType = 2;
    };

    struct SceneSettings
    {
        float ssaoIntensity = 0.0f;
        float lightMapIntensity = 1.0f;
        bool enableLightBake = false;
        bool enableLightMap = false;
        bool enableBakeDirLightShadow = true;
        bool enableBakeLight = true;
        float bakeShadowIntensity = 0.5f;
        float bakeTextureSize = 256.0f;
        float searchLightMapDistance = 64.0f;
        bool enableLightMapSearch = true;
        bool useBloomToIgnoreMainLight = false;
        bool bloomIsAttenuation = false;
    };

    static constexpr std::int32_t ShadowCascadeCount = 4;
    static constexpr std::int32_t ShadowTexSizeLevelCount = 4;

    SceneManager();
    virtual ~SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Normalises a direction longer than 1e-8 and mirrors it about the vertical axis for the
    // sub light.
    void setMainLightDir(float x, float y, float z);
    // Also the actor set's colour of the same kind.
    void setMainLightColor(const float color[4]);
    void setSubLightColor(const float color[4]);
    // Both ambient copies: the scene's and the actors'.
    void setAmbientColor(const float color[4]);
    void setAmbientStrength(float strength) { m_lights.ambientStrength = strength; }
    void setFogParam(float start, float end, float density, float minColor);
    void setFogColor(const float color[4]);

    LightBlock& lights() { return m_lights; }
    const LightBlock& lights() const { return m_lights; }
    FogBlock& fog() { return m_fog; }
    const FogBlock& fog() const { return m_fog; }
    SceneSettings& sceneSettings() { return m_sceneSettings; }
    const SceneSettings& sceneSettings() const { return m_sceneSettings; }
    // The light-space matrix of each shadow cascade, written by the shadow map.
    Matrix4* shadowMatrices() { return m_shadowMatrices; }
    // One far bound per cascade, written with the matrices.
    float* shadowCascadeValues() { return m_shadowCascadeValues; }
    // The shadow image size of each real-time shadow texture-size level, written by the shadow
    // map when it renders at that level.
    float* shadowImageSizes() { return m_shadowImageSizes; }

private:
    LightBlock m_lights;
    FogBlock m_fog;
    Matrix4 m_shadowMatrices[ShadowCascadeCount];
    float m_shadowCascadeValues[ShadowCascadeCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    SceneSettings m_sceneSettings;
    float m_shadowImageSizes[ShadowTexSizeLevelCount] = {0.0f, 0.0f, 0.0f, 0.0f};
};
}
