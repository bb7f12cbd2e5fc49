#pragma once

#include "engine/math/Matrix4.h"

#include <cstdint>

namespace ZEPH
{
// The scene manager as the modules below the render core reach it: the root moves it on each
// frame, and every material binds its light, fog and shadow values by address (each keeps its
// place for the manager's life, and materials read it again at every upload). The scene
// manager, built above the render core with the render queues it draws, implements it and
// installs the lookup of its instance. Main thread only.
class SceneState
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
        float emissionColorStrength = 1.0f;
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

    // The scene manager while one exists, else null.
    static SceneState* current();
    // Installed by the scene manager when it is made.
    static void setCurrentLookup(SceneState* (*lookup)());

    virtual ~SceneState() = default;

    // The root's frame: the lighting presets' transition at frame FRAME, then the main cameras.
    virtual void updateLightLerp(std::uint32_t frame) = 0;
    virtual void update(std::uint32_t lastFrameMilliseconds) = 0;

    virtual LightBlock& lights() = 0;
    virtual FogBlock& fog() = 0;
    virtual SceneSettings& sceneSettings() = 0;
    // The light-space matrix of each shadow cascade, written by the shadow map.
    virtual Matrix4* shadowMatrices() = 0;
    // One far bound per cascade, written with the matrices.
    virtual float* shadowCascadeValues() = 0;
    // The shadow image size of each real-time shadow texture-size level, written by the shadow
    // map when it renders at that level.
    virtual float* shadowImageSizes() = 0;
};
}
