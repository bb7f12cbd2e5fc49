#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"
#include "engine/tess/TessObject.h"

namespace ZEPH
{
class Texture;

// A volumetric cloud layer: a box whose inside the cloud pass ray-marches into the
// low-resolution cloud target, and a composite that blends that target over the scene. The
// box is built once and later only reshaped in place.
class TessObject_VolumetricCloud : public TessObject
{
public:
    static constexpr std::uint16_t VertexSize = 12;
    static constexpr std::uint32_t CloudTarget = 26;
    static constexpr std::uint32_t SceneTarget = 4;
    static constexpr float BoxHalfWidth = 128.0f;

    TessObject_VolumetricCloud(TessManager* owner, const String& name);
    ~TessObject_VolumetricCloud() override;

    // The composite; hides the node after drawing, so the client shows it again every frame.
    void render(Renderer& renderer) override;
    // The cloud pass, while the cloud target is bound.
    void renderExtraPass() override;
    void endPolygon() override;
    void initMaterial() override;
    std::uint16_t getVertexSize() override { return m_nVertexSize = VertexSize; }
    bool isVolumetricCloud() const override { return true; }

    // The cloud pass's noise texture on its unit 0, without mipmaps.
    void setNoiseTexture(const String& name);
    // The cloud pass's "matWorld": the node's world matrix, the identity without one.
    void setVolumeSceneNode(SceneNode* volumeNode);
    void setCloudHeights(float minimum, float maximum);
    // With build, appends the box of that height; without, moves its top to that height in the
    // kept vertices (and the GPU buffer once made) unless it is already there.
    void buildBox(float height, bool build);

    Material* getCloudMaterial() const { return m_pCloudMaterial.get(); }
    RenderInput* getCloudRenderInput() const { return m_pCloudInput; }
    float getLastBoxHeight() const { return m_fLastBoxHeight; }

    float screenSize[2] = {0.0f, 0.0f};
    bool cameraInside = false;
    float cloudHeightMin = 200.0f;
    float cloudHeightMax = 250.0f;
    // Seconds of the game clock within the noise's drift period.
    float currentTime = 0.0f;
    float density = 1.0f;
    Vector3 colourMin{0.8f, 0.8f, 0.8f};
    Vector3 colourMax{1.0f, 1.0f, 1.0f};

private:
    // Culling by where the camera is, and unit 0 sampled without mipmaps and clamped.
    void applyPassStates(Material& material) const;
    void deleteCloudInput();

    ShaderProgram* m_pCloudProgram = nullptr;
    Ref<Material> m_pCloudMaterial;
    RenderInput* m_pCloudInput = nullptr;
    Texture* m_pNoiseTexture = nullptr;
    float m_fLastBoxHeight = -1.0f;
    // The box's first quad; its four sides come first, then its top.
    std::uint32_t m_nBoxFirstQuad = 0;
};
}
