#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <vector>

namespace ZEPH
{
class Camera;
class FrameBuffer;
class Material;
class Renderable;
class RenderQueue;
class Texture;

// The real-time shadow depth maps of the scene's main directional light and the one-time shadow
// map of the light bake. The scene manager owns it and asks it for its depth texture; each scene
// render updates it. Single map: one square depth texture through the depth-map camera. Cascaded
// map (ES3 and shadow type 3): four layers of a 2-D array, each through "LightCamera" fitted
// around one depth range of the main camera. Casters come from the "RealShadow" queue, the
// tessellated world and named callbacks. Main thread only, inside the frame.
class ShadowMap : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::int32_t CascadeCount = 4;
    static constexpr std::int32_t LevelCount = 4;
    // The edge of the bake depth map; tests make it smaller.
    static inline std::uint32_t s_nBakeShadowSize = 16384;

    // The part of the main camera's frustum one cascade covers.
    class Frustum
    {
    public:
        virtual ~Frustum() = default;
        float nearDistance = 0.0f;
        float farDistance = 0.0f;
        std::array<Vector3, 8> corners{};
    };

    using ShadowCallback = std::function<void(Camera* depthMapCamera)>;

    // What the shadow passes ask of renderers above the scene: the tess manager's shadow pass,
    // the mesh batch renderer's batch type 6 (membership, filing, drawing with the current
    // camera), and the diagonal of the light-bake manager's scene box. Unset hooks do nothing.
    struct Hooks
    {
        std::function<void()> tessShadowPass;
        std::function<bool(const Renderable* renderable)> inMeshBatch;
        std::function<void(Renderable* renderable)> meshBatchAdd;
        std::function<void(std::int32_t type, std::int32_t count)> meshBatchPreRender;
        std::function<void(std::int32_t type, std::int32_t count)> meshBatchRender;
        std::function<float()> bakeSceneDiagonal;
    };
    static Hooks& hooks()
    {
        static Hooks s_hooks;
        return s_hooks;
    }

    ShadowMap();
    virtual ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    void init(Camera* mainCamera);
    void update();
    void renderDepthMap();
    void renderCascadedDepthMap();
    void computeCascades(Camera* mainCamera, Camera* depthMapCamera);
    void fitLightCamera(Camera* depthMapCamera);
    void renderBakeShadow();
    Texture* getDepthTexture() const;
    // Counted: the caller receives a reference.
    Texture* getBakeShadowTexture() const;
    const Matrix4& getBakeLightViewProj() const { return m_bakeLightViewProj; }
    void setShadowCenter(const Vector3& point) { m_shadowCentre = point; }
    const Vector3& getShadowCenter() const { return m_shadowCentre; }
    void updateShadowCamera();
    void addShadowCallback(const String& name, ShadowCallback callback);
    void removeShadowCallback(const String& name);
    bool hasShadowCallback(const String& name) const { return m_shadowCallbacks.count(name) != 0; }
    bool createShadowMaterials();

    std::int32_t getCurrentLevel() const { return m_nCurrentLevel; }
    std::uint16_t getDepthFormat() const { return m_nDepthFormat; }
    Texture* getLevelTexture(std::int32_t level) const { return m_depthTextures[level]; }
    Texture* getDepthMapArray() const { return m_pDepthMapArray; }
    const std::vector<std::unique_ptr<Frustum>>& getFrusta() const { return m_frusta; }
    const Matrix4& getLightViewProj(std::int32_t cascade) const { return m_lightViewProj[cascade]; }
    const float* getFarBounds() const { return m_farBounds; }
    std::int32_t getTextureSize(std::int32_t level) const { return m_textureSizes[level]; }
    Material* getShadowMaterial(std::int32_t index) const { return m_shadowMaterials[index].get(); }

private:
    // Draws one caster through the shadow material its own material asks for.
    void drawCaster(Renderable* renderable, const Matrix4& lightViewProj);
    void applyShadowStates();
    void createLevelTexture(std::int32_t level);
    void restoreCurrentTarget(bool clearDepth);

    std::int32_t m_nCurrentLevel = -1;
    RenderQueue* m_pShadowQueue = nullptr;
    std::unique_ptr<FrameBuffer> m_pFrameBuffer;
    Texture* m_pBakeShadowTexture = nullptr;
    Texture* m_pDepthMapArray = nullptr;
    Texture* m_depthTextures[LevelCount] = {};
    std::uint16_t m_nDepthFormat = 0;
    Vector3 m_shadowCentre{0.0f, 0.0f, 0.0f};
    std::int32_t m_nCascadeCount = CascadeCount;
    std::int32_t m_textureSizes[LevelCount] = {2048, 1024, 512, 256};
    float m_fSplitLambda = 0.75f;
    float m_farBounds[CascadeCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<Frustum>> m_frusta;
    Matrix4 m_lightViewProj[CascadeCount];
    std::map<String, ShadowCallback> m_shadowCallbacks;
    // Plain, skinned and merged skinned, then the same three of ES3.
    Ref<Material> m_shadowMaterials[6];
    Matrix4 m_matWVP;
    Matrix4 m_matVP;
    Matrix4 m_bakeLightViewProj;
    // -1 until the first init with shadows on.
    std::int32_t m_nCascadedMode = -1;
};
}
