/*
 * Collects water vertices in a temporary CPU array and turns them into vertex buffers. The owner
 * sets capacity, calls beginPolygon, writes records through getVertices, sets count and calls
 * endPolygon, which copies them into the shared staging array and uploads from there. Capacity
 * must stay unchanged between the two calls, as it gives both the array's size and the staging
 * offset, and count must not exceed it.
 */
#include "engine/model/WaterRenderable.h"

#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Shared by every upload; uploads run one at a time on the render thread.
std::uint8_t* waterStagingArray()
{
    static std::unique_ptr<std::uint8_t[]> records(
        new std::uint8_t[std::size_t(WaterRenderable::StagingRecords) * WaterRenderable::VertexBytes]());
    return records.get();
}

constexpr std::uint32_t kWaterBufferUsage = 6;

std::unique_ptr<GPUBuffer> waterBuffer(Renderer& renderer, std::uint8_t* bytes, std::uint32_t records)
{
    Buffer data;
    data.wrap(records * WaterRenderable::VertexBytes, bytes);
    return std::unique_ptr<GPUBuffer>(renderer.createVertexBuffer(kWaterBufferUsage, data));
}
}

WaterRenderable::WaterRenderable(std::uint8_t flag) : m_nFlag(flag) {}

// Defined here because destroying the unique_ptr members needs the complete GPUBuffer type, which
// the header only forward declares.
WaterRenderable::~WaterRenderable() = default;

void WaterRenderable::releaseBuffers()
{
    m_pLodVertexBuffer.reset();
    m_pVertexBuffer.reset();
    m_nLodVertexCount = 0;
    m_nVertexCount = 0;
}

void WaterRenderable::beginPolygon()
{
    m_pVertices.reset(new std::uint8_t[std::size_t(capacity) * VertexBytes]());
    count = 0;
    releaseBuffers();
}

bool WaterRenderable::endPolygon()
{
    m_nLodVertexCount = 0;
    m_nVertexCount = 0;
    // Without a preceding beginPolygon there is no array, and count is ignored.
    const std::uint16_t written = m_pVertices ? count : 0;
    // The sum is taken in 32 bits, so two 16-bit values cannot wrap. With capacity 2048, the
    // records end at 4096 at the latest, within the 6144.
    if (std::uint32_t(capacity) + written > StagingRecords)
    {
        ZEPH_LOG_ERROR("water renderable of key %d: %u records from %u do not fit the %u staging records", m_nKey,
                       unsigned(written), unsigned(capacity), StagingRecords);
        m_pVertices.reset();
        return false;
    }
    std::uint8_t* staging = waterStagingArray();
    if (written != 0)
        std::memcpy(staging + std::size_t(capacity) * VertexBytes, m_pVertices.get(), std::size_t(written) * VertexBytes);
    m_nVertexCount = written;
    if (Renderer* renderer = Renderer::current())
    {
        const Root* root = Root::Instance();
        // Nothing is written to the LOD range, so that buffer is always empty.
        if (root != nullptr && root->isEnableUseBlockLodCull())
            m_pLodVertexBuffer = waterBuffer(*renderer, staging, m_nLodVertexCount);
        m_pVertexBuffer = waterBuffer(*renderer, staging + std::size_t(capacity) * VertexBytes, m_nVertexCount);
    }
    m_pVertices.reset();
    return true;
}
}
