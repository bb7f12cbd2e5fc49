#pragma once

#include "client/scene/StaticBatchAtlasCells.h"
#include "client/scene/StaticBatchRenderSet.h"
#include "engine/math/Vector2.h"
#include "engine/memory/Ref.h"
#include "engine/render/RenderInput.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
class Camera;
class Material;
class ShaderProgram;
class Texture;
}

namespace QUADRON
{
// The static batches of one client scene drawn: the batch program and its shared parameters by
// quality level, each batch's own material "PartStaticBatch", the part texture array (high path)
// or the part atlas (low path), the scene pass into "Scene_Static" and the shadow pass. Main
// thread only.
class StaticBatchRenderer : public StaticBatchRenderSet
{
public:
    StaticBatchRenderer(std::int32_t qualityLevel, bool editor);
    ~StaticBatchRenderer() override;

    // Position, texture coordinate, normal with the material index, colour: 28 bytes a vertex.
    static const ZEPH::RenderInput::VertexElements& vertexElements();

    // Chooses the programs and shared parameters and gives every batch a new material, even
    // when the level did not change.
    void setQuality(std::int32_t level);
    // The part texture array of the high path, held by a reference of our own. Without one the
    // high path would sample black layers, so the low path is drawn; a new array chooses again.
    void setPartTextureArray(ZEPH::Texture* texture);
    ZEPH::Texture* getPartTextureArray() const { return m_pPartTextureArray; }
    ZEPH::Ref<ZEPH::Material> createBatchMaterial(const ZEPH::Matrix4& modelMatrix);
    ZEPH::ShaderProgram* getShaderProgram() const { return m_pProgram; }
    ZEPH::ShaderProgram* getShadowProgram() const { return m_pShadowProgram; }
    bool isHighPath() const { return m_bHighPath; }
    bool isEditor() const { return m_bEditor; }

    // Queues the visible batches into "Scene_Static"; without that queue nothing is queued.
    void render(const ZEPH::Camera& camera);
    // Draws the batches the light camera sees with the shadow program alone.
    void renderShadow(const ZEPH::Camera& lightCamera);
    void onShadowTypeChanged(std::int32_t shadowType);
    // Deletes every batch and gives the shared material back.
    void clearStaticBatches();

    const std::array<ZEPH::Vector2, StaticBatchAtlasMaterials>& getLayerOffsets() const { return m_layerOffsets; }
    ZEPH::Texture* getAtlas() const { return m_pAtlas; }
    // How many times the batch materials were made afresh, for the editor's no-rebuild checks.
    std::uint32_t getMaterialBuildCount() const { return m_nMaterialBuilds; }

private:
    void loadAtlas();
    void releaseSharedMaterial();

    const bool m_bEditor;
    bool m_bHighPath = false;
    ZEPH::Texture* m_pPartTextureArray = nullptr;
    ZEPH::Texture* m_pAtlas = nullptr;
    ZEPH::ShaderProgram* m_pProgram = nullptr;
    ZEPH::Ref<ZEPH::Material> m_sharedMaterial;
    // The program m_sharedMaterial belongs to.
    ZEPH::ShaderProgram* m_pSharedProgram = nullptr;
    ZEPH::ShaderProgram* m_pShadowProgram = nullptr;
    std::array<ZEPH::Vector2, StaticBatchAtlasMaterials> m_layerOffsets{};
    std::uint32_t m_nMaterialBuilds = 0;
};
}
