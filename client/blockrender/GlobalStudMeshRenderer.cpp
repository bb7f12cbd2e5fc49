/*
 * Builds the four round studs on top of a block as quads and hands them to the render queues.
 * addStudMesh appends vertices to one of two passes during the frame; render then flushes a pass
 * into its draw list and submits it. Flushing empties the vertex list, so studs must be added
 * again for the next frame, and those added after render wait for the following one.
 */
#include "client/blockrender/GlobalStudMeshRenderer.h"

#include "client/block/BlockConfigClient.h"
#include "client/blockrender/StudVertex.h"
#include "client/blockrender/StudMaterials.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"
#include "engine/rendercore/Material.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float kDegreesToRadians = 0.01745329f;

ZEPH::Vector4 scaledRow(const ZEPH::Matrix4& m, int row, float s)
{
    return {m[row * 4] * s, m[row * 4 + 1] * s, m[row * 4 + 2] * s, m[row * 4 + 3] * s};
}

StudColourBytes truncatedColour(const ZEPH::Color& c)
{
    // The colour's own alpha is dropped and the fourth byte is always 0.
    return {studColourByteTruncated(c.r), studColourByteTruncated(c.g), studColourByteTruncated(c.b), 0};
}
}

StudMeshPass::StudMeshPass(ZEPH::String renderQueueName)
    : m_strRenderQueue(std::move(renderQueueName)),
      m_drawList(studMeshElements(), sizeof(StudMeshVertex), &createStudMeshMaterial)
{
}

void StudMeshPass::flush()
{
    // The draw list has to be done with the vertices when flush returns, since they are cleared
    // right after.
    m_drawList.flush(m_vertices.data(), std::uint32_t(m_vertices.size()));
    m_vertices.clear();
}

void StudMeshPass::submit()
{
    if (!m_drawList.hasGeometry())
        return;
    // Refreshed after the geometry test, so an empty pass costs nothing here, and before the
    // submission.
    StudFrameValues::refresh();
    m_drawList.submit(m_strRenderQueue);
}

void StudMeshPass::addStuds(const BlockRenderConfig& config, const ZEPH::Matrix4& matrix)
{
    ZEPH::Vector4 ring[RingPoints];
    for (int i = 0; i < RingPoints; ++i)
    {
        // Angles run 15, 45, 75 and so on, closing the circle after 12 points; the ring has radius
        // 0.15 around the block's middle.
        const float angle = (15.0f + 30.0f * float(i)) * kDegreesToRadians;
        ring[i] = matrix.transform(
            ZEPH::Vector4(0.5f + 0.15f * std::sin(angle), config.studYOffset, 0.5f + 0.15f * std::cos(angle), 1.0f));
    }
    static constexpr float kSigns[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};
    const ZEPH::Vector4 lift = scaledRow(matrix, 1, 0.1f);
    ZEPH::Vector4 top[4][RingPoints];
    ZEPH::Vector4 bottom[4][RingPoints];
    for (int k = 0; k < 4; ++k)
    {
        // A matrix row is the image of an axis, so adding scaled rows shifts the transformed ring
        // without transforming it again for each stud. Signs 1 and -1 put the stud's centre at x
        // 0.75, z 0.25 in block space.
        const ZEPH::Vector4 offset = scaledRow(matrix, 0, kSigns[k][0] * 0.25f) + scaledRow(matrix, 2, kSigns[k][1] * 0.25f);
        for (int i = 0; i < RingPoints; ++i)
        {
            bottom[k][i] = ring[i] + offset;
            top[k][i] = bottom[k][i] + lift;
        }
    }
    const auto quad = [this](const ZEPH::Vector4* const (&points)[4], const ZEPH::Color& colour) {
        const StudColourBytes bytes = truncatedColour(colour);
        for (const ZEPH::Vector4* p : points)
            m_vertices.push_back({p->x, p->y, p->z, p->w, bytes, bytes});
    };
    // Five quads fan out from point 0 to cover the twelve-sided top: 0-1-2-3, then 0-3-4-5, up to
    // 0-9-10-11. The indices depend on a ring of 12 points.
    for (int k = 0; k < 4; ++k)
        for (int j = 1; j <= 9; j += 2)
            quad({&top[k][0], &top[k][j], &top[k][j + 1], &top[k][j + 2]}, config.studTopColor);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < RingPoints; ++i)
        {
            // The remainder joins the last point to point 0 and closes the side wall.
            const int next = (i + 1) % RingPoints;
            quad({&top[k][i], &bottom[k][i], &bottom[k][next], &top[k][next]}, config.studSideColor);
        }
}

void GlobalStudMeshRenderer::render()
{
    for (StudMeshPass& pass : m_passes)
    {
        pass.flush();
        pass.submit();
    }
}

// The order here gives addStudMesh its numbers: pass 0 is the world queue, pass 1 the first-person
// queue.
GlobalStudMeshRenderer::GlobalStudMeshRenderer(ZEPH::String worldQueue, ZEPH::String firstPersonQueue)
    : m_passes{StudMeshPass(std::move(worldQueue)), StudMeshPass(std::move(firstPersonQueue))}
{
}

void GlobalStudMeshRenderer::addStudMesh(const BlockRenderConfig& config, const ZEPH::Matrix4& matrix,
                                         std::int32_t pass)
{
    // The number indexes m_passes directly, so other values are logged and their studs dropped.
    if (pass != 0 && pass != 1)
    {
        ZEPH_LOG_ERROR("Unknown StudRenderPass: %d", pass);
        return;
    }
    m_passes[pass].addStuds(config, matrix);
}
}
