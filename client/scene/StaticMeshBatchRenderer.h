#pragma once

#include "client/scene/StaticBatchRenderSet.h"
#include "engine/memory/Ref.h"

#include <cstdint>

namespace ZEPH
{
class Camera;
class Material;
class ShaderProgram;
}

namespace QUADRON
{
// The static mesh batches of one client scene drawn: the mesh batch program and its shared
// parameters by quality level, each batch's own material "PartMeshStaticBatchMaterial" over its
// atlas, the scene pass into "Scene_Static" (alpha-tested batches into "PartModel_AlphaTest")
// and the shadow pass. Main thread only.
class StaticMeshBatchRenderer : public StaticMeshBatchRenderSet
{
public:
    explicit StaticMeshBatchRenderer(std::int32_t qualityLevel);
    ~StaticMeshBatchRenderer() override;

    // Nothing for the level in force. Otherwise chooses the program, gives its shared material
    // the shared set unless it holds it already, and gives every drawn batch a new material.
    void setQuality(std::int32_t level);
    ZEPH::Ref<ZEPH::Material> createBatchMaterial();
    ZEPH::ShaderProgram* getShaderProgram() const { return m_pProgram; }
    ZEPH::ShaderProgram* getShadowProgram() const { return m_pShadowProgram; }
    // The batches take the full per-batch set: quality above 0 with the GL ES 3 lighting.
    bool isFullPath() const;

    // Queues the visible batches, each told whether real-time shadows are on.
    void render(const ZEPH::Camera& camera);
    // Draws the batches the light camera sees with the shadow program alone.
    void renderShadow(const ZEPH::Camera& lightCamera);
    void clearStaticMeshBatches() { clearRenders(); }
    // How many batch materials were made, for the no-rebuild checks.
    std::uint32_t getMaterialBuildCount() const { return m_nMaterialBuilds; }

private:
    ZEPH::ShaderProgram* m_pProgram = nullptr;
    ZEPH::ShaderProgram* m_pShadowProgram = nullptr;
    std::uint32_t m_nMaterialBuilds = 0;
};
}
