/*
 * Moves whole batches by changing their transforms, so that dragging a selection needs no new
 * geometry. translate, rotateAround and scale fetch the batches from movedBatches, change each
 * transform, mark it dirty and stamp the tick through endGroupMove. A transform is twelve floats:
 * a 3x3 matrix by rows, then the translation at 9 to 11.
 */
#include "logic/world/AutoStaticBatch.h"

#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float DegreesToRadians = 3.14159265358979323846f / 180.0f;

using Matrix = float[3][3];

// After the batch's transform: p -> L (M p + t - c) + c, so M' = L M and t' = L (t - c) + c.
void applyAfter(StaticBatchData& batch, const Matrix& linear, const ZEPH::Vector3& fixedPoint)
{
    float* t = batch.transform;
    // The product is built apart, because each new row still needs all three old rows.
    float rows[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = linear[r][0] * t[c] + linear[r][1] * t[3 + c] + linear[r][2] * t[6 + c];
    // Along one axis, a factor of 2 about 1 takes a translation of 3 to 2 * (3 - 1) + 1 = 5.
    const float offset[3] = {t[9] - fixedPoint.x, t[10] - fixedPoint.y, t[11] - fixedPoint.z};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            t[r * 3 + c] = rows[r][c];
        t[9 + r] = linear[r][0] * offset[0] + linear[r][1] * offset[1] + linear[r][2] * offset[2] + fixedPoint[r];
    }
    batch.dirty = true;
}
}

std::vector<StaticBatchData*> AutoStaticBatch::movedBatches()
{
    // A waiting rebuild is brought forward to the next tick.
    if (m_bRebuildPending)
        m_nRebuildCountdown = 1;
    // Editor part batches take precedence: while there are some, the selected batches do not move.
    const std::vector<std::int32_t>& ids = m_editorPartBatchIds.empty() ? m_selectedBatchIds : m_editorPartBatchIds;
    std::vector<StaticBatchData*> moved;
    for (const std::int32_t id : ids)
    {
        const auto found = m_batches.find(id);
        if (found != m_batches.end())
            moved.push_back(&found->second);
    }
    return moved;
}

// onShapeMoved measures its quiet time from this tick.
void AutoStaticBatch::endGroupMove() { m_nLastMoveTick = m_nTick; }

void AutoStaticBatch::translate(const ZEPH::Vector3& offset)
{
    for (StaticBatchData* batch : movedBatches())
    {
        batch->transform[9] += offset.x;
        batch->transform[10] += offset.y;
        batch->transform[11] += offset.z;
        batch->dirty = true;
    }
    endGroupMove();
}

void AutoStaticBatch::rotateAround(const ZEPH::Vector3& axis, float angleDegrees, const ZEPH::OrientedBox& selectionBox)
{
    Matrix rotation = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float squared = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    // An axis that is not of unit length leaves the identity, and the batches keep their place.
    // For the y axis and 90 degrees, +z turns to +x and +x to -z.
    if (squared >= 0.9999f && squared <= 1.0001f)
    {
        // Rodrigues' form, right-handed.
        const float angle = angleDegrees * DegreesToRadians;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float k[3] = {axis.x, axis.y, axis.z};
        const float cross[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                rotation[r][col] = (r == col ? c : 0.0f) + s * cross[r][col] + (1.0f - c) * k[r] * k[col];
    }
    // One common centre for all batches keeps their places relative to each other.
    for (StaticBatchData* batch : movedBatches())
        applyAfter(*batch, rotation, selectionBox.centre);
    endGroupMove();
}

void AutoStaticBatch::scale(const ZEPH::Vector3& factors)
{
    const Matrix scaling = {{factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z}};
    for (StaticBatchData* batch : movedBatches())
    {
        // The bounds are taken before the transform, so their centre is carried through it first.
        // Each batch thus scales about its own present centre, unlike in rotateAround.
        const ZEPH::Vector3 centre = batch->bounds.getCenter();
        const float* t = batch->transform;
        const ZEPH::Vector3 fixedPoint(t[0] * centre.x + t[1] * centre.y + t[2] * centre.z + t[9],
                                       t[3] * centre.x + t[4] * centre.y + t[5] * centre.z + t[10],
                                       t[6] * centre.x + t[7] * centre.y + t[8] * centre.z + t[11]);
        applyAfter(*batch, scaling, fixedPoint);
    }
    endGroupMove();
}
}
