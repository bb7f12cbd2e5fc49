#pragma once

#include "engine/math/Box.h"

#include <cstdint>

namespace QUADRON
{
// One merged batch of static physical blocks, drawn by its set. Until the batch geometry is built here
// it carries the batch's world box and counts what its set asks of it.
class StaticBatchRender
{
public:
    StaticBatchRender(std::int32_t batchId, const ZEPH::Box& worldBox) : m_nBatchId(batchId), m_worldBox(worldBox) {}
    virtual ~StaticBatchRender() = default;
    StaticBatchRender(const StaticBatchRender&) = delete;
    StaticBatchRender& operator=(const StaticBatchRender&) = delete;

    std::int32_t getBatchId() const { return m_nBatchId; }
    const ZEPH::Box& getWorldBox() const { return m_worldBox; }

private:
    std::int32_t m_nBatchId;
    ZEPH::Box m_worldBox;
};

// One merged batch of static mesh blocks.
class StaticMeshBatchRender : public StaticBatchRender
{
public:
    using StaticBatchRender::StaticBatchRender;
};
}
