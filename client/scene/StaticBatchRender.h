#pragma once

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class GPUBuffer;
class Renderable;
class RenderInput;
}

namespace QUADRON
{
struct StaticBatchData;
class StaticBatchRenderer;

// One merged batch of static physical blocks, drawn by its set: the batch's world box and the
// placement its batcher gave it as a group.
class StaticBatchRender
{
public:
    StaticBatchRender(std::int32_t batchId, const ZEPH::Box& worldBox);
    // From a batch record, which is only read: its box when valid, and its transform. A batch
    // without vertices is logged and draws nothing, but stays a render of its set. With an owner
    // (and a device) it also makes the batch's buffers and its renderable, drawn with the
    // owner's program and a material of the owner's.
    StaticBatchRender(std::int32_t batchId, const StaticBatchData& data, StaticBatchRenderer* owner = nullptr);
    virtual ~StaticBatchRender();
    StaticBatchRender(const StaticBatchRender&) = delete;
    StaticBatchRender& operator=(const StaticBatchRender&) = delete;

    std::int32_t getBatchId() const { return m_nBatchId; }
    const ZEPH::Box& getWorldBox() const { return m_worldBox; }
    bool hasGeometry() const { return m_bHasGeometry; }
    // Three rows of the 3x3 part, then the translation.
    const float (&getTransform() const)[12] { return m_transform; }
    // The transform as a row-vector matrix: the 3x3 part transposed, the translation last. The
    // batch material reads it by pointer at each draw.
    const ZEPH::Matrix4& getModelMatrix() const { return m_modelMatrix; }
    // A new placement of the whole batch: its material reads the model matrix at each draw, so
    // nothing is rebuilt.
    void setTransform(const float (&transform)[12]);
    // Absent for a batch without vertices or without an owner.
    ZEPH::Renderable* getRenderable() const { return m_pRenderable.get(); }

private:
    void createGeometry(const StaticBatchData& data, StaticBatchRenderer& owner);

    // Released in reverse: the renderable (and its material), then the input, then its buffers.
    std::unique_ptr<ZEPH::GPUBuffer> m_pVertexBuffer;
    std::unique_ptr<ZEPH::GPUBuffer> m_pIndexBuffer;
    std::unique_ptr<ZEPH::RenderInput> m_pRenderInput;
    std::unique_ptr<ZEPH::Renderable> m_pRenderable;
    std::int32_t m_nBatchId;
    ZEPH::Box m_worldBox;
    bool m_bHasGeometry = true;
    float m_transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ZEPH::Matrix4 m_modelMatrix;
};
}
