#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"
#include "engine/memory/Ref.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Camera;
class Material;
class RenderQueue;
class Terrain;
class TerrainBatch;
class TerrainRenderable;

// What draws a terrain: its three base materials, their queues, and the renderables that merge
// the visible batches of equal material state. Main thread only.
class TerrainRenderSet
{
public:
    static constexpr std::int32_t MaxTextureLoadsPerPass = 10;
    static constexpr std::int32_t ClassCount = 3;

    // Looks up the three queues and makes the three materials.
    TerrainRenderSet();
    ~TerrainRenderSet();
    TerrainRenderSet(const TerrainRenderSet&) = delete;
    TerrainRenderSet& operator=(const TerrainRenderSet&) = delete;

    // Once a frame while the scene fills its queues: the visible batches by distance class,
    // their newest geometry merged, every renderable queued.
    void queueForRender(Terrain& terrain, const Camera& camera);
    // At the start of each scene render: renderables of several batches go, single ones stay.
    void releaseMergedRenderables();

    void addBatch(TerrainBatch* batch);
    void removeBatch(const TerrainBatch* batch);

    // The camera's batch cell: each lowered to the last column or row, never raised, and held
    // at -2^28 when further behind (or not a number).
    static std::int32_t cameraCell(float coordinate, float batchWidth, std::int32_t count);
    // 0 near, 1 middle, 2 far (not drawn): far where batchSize times min(|dr|, |dc|), as a
    // float, reaches fogEnd.
    static std::int32_t distanceClass(std::int32_t dr, std::int32_t dc, std::int32_t batchSize, float fogEnd);
    // The same from a frame's farDistance, so that a pass converts and compares no floats per batch.
    static std::int32_t distanceClassAt(std::int32_t dr, std::int32_t dc, std::int32_t farDistance);
    // The least min(|dr|, |dc|) at which a batch outside the near ring is far, for a positive
    // batch size; NoFarDistance when no product in range reaches fogEnd (or it is not a number).
    static std::int32_t farDistance(std::int32_t batchSize, float fogEnd);
    static constexpr std::int32_t NoFarDistance = 0x7FFFFFFF;

    const std::vector<TerrainRenderable*>& getRenderables() const { return m_renderables; }
    Material* getBaseMaterial(std::int32_t distanceClass) const;
    RenderQueue* getQueue(std::int32_t distanceClass) const;
    const Matrix4& getViewProjection() const { return m_viewProjection; }

private:
    void makeMaterials();
    void setUpClone(TerrainRenderable& renderable, Material& clone) const;
    void destroy(TerrainRenderable* renderable);

    Ref<Material> m_materials[ClassCount];
    RenderQueue* m_queues[ClassCount] = {};
    Matrix4 m_viewProjection = Matrix4::IDENTITY;
    // The view position the lit materials read, refreshed with the matrix.
    Vector3 m_cameraPosition{0.0f, 0.0f, 0.0f};
    std::vector<TerrainRenderable*> m_renderables;
    // A pass's culling answers, one a batch; kept so that a pass allocates nothing.
    std::vector<std::uint8_t> m_visible;
};
}
