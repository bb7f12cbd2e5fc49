#pragma once

#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/OceanRender.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/memory/Ref.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ZEPH
{
// A square of water centred on the object's position, placed by a scene file: its grid takes
// the depths under it from the scene's terrain, and its waves move by clocks the shader reads.
class OceanObject : public GameObject
{
public:
    static constexpr float HitSphereRadius = 0.13f;
    // Clocks are wrapped here to keep float precision.
    static constexpr float ClockWrap = 1000000.0f;

    explicit OceanObject(Scene* scene);
    ~OceanObject() override;

    bool setProperty(const String& key, const String& value) override;
    bool _load_obj() override;
    bool _prepare_obj() override;
    void _unprepare_obj() override;
    const Box& getWorldBox() const override { return m_render.getWorldBox(); }
    void update(std::int32_t elapsedMilliseconds) override;
    // Takes the main camera's clip distances for the shader; true.
    bool render() override;
    // Rebuilds the grid, then moves the object to the zones its new box touches.
    void updateZoom(bool add) override;
    void updateWorldBox() override {}

    // The ray in the space of the hit-test matrix against a sphere about the origin.
    bool hitTest(const Ray& ray, float& distance) const;
    // Rewrites the depths from the scene's downward ground query (editing mode only keeps the
    // vertices it needs).
    void updateDepths();
    void getPropertyList(std::vector<std::pair<String, bool>>& list) const;
    bool getPropertyType(const String& key, std::int32_t& type) const;
    bool getPropertyValue(const String& key, String& text) const;

    // True when the render's normal and foam textures both exist and are loaded.
    bool isTextureReady() const;
    void loadFallbackTextures() { m_render.loadFallbackTextures(); }
    // The sky's first texture, or the scene manager's "default_skybox", as the cube map.
    void updateCubeMap();
    Material* getMaterial() const { return m_pMaterial.get(); }

    // True when the high-quality switch and the object's flag both ask for it.
    bool usesHighForm() const;
    const String& getQueueName() const;
    const OceanRender& getRender() const { return m_render; }
    OceanRender& getRender() { return m_render; }
    std::uint32_t getHalfGridCount() const { return m_nHalfGridCount; }
    const Matrix4& getHitTestMatrix() const { return m_hitTestMatrix; }
    void setHitTestMatrix(const Matrix4& matrix) { m_hitTestMatrix = matrix; }

private:
    void setHalfGridCount(const String& value);
    void copyToRender();
    void rebuildGrid();
    Ref<Material> createMaterial(const String& name);
    void chooseQueue();

    OceanRender m_render;
    std::uint32_t m_nHalfGridCount = 1;
    String m_strNormalMap = "oceanwaves_ddn.tga";
    String m_strFoamMap = "foam.png";
    float m_fWaveSpeed = 0.125f;
    float m_fPhaseSteepness = 1.2f;
    float m_fAmplitudes = 1.2f;
    float m_fWaveHeightScale = 0.2f;
    float m_fFresnelParam = 1.0f;
    float m_fFlowUScale = 0.05f;
    float m_fFlowVScale = 0.2f;
    Vector2 m_waveDirection{1.0f, 1.0f};
    float m_fNormalBlend = 1.0f;
    bool m_bHighEffect = true;
    float m_fDepthScale = 1.0f;
    float m_fGridSize = 1.0f;
    float m_shoreColor[4] = {0.0f, 0.475f, 0.474f, 1.0f};
    float m_seaColor[4] = {0.0f, 0.0f, 0.384f, 1.0f};
    Matrix4 m_hitTestMatrix;
    // Shared with the render, each holding a reference.
    Ref<Material> m_pMaterial;
};
}
