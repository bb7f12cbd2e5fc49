#pragma once

#include "engine/effect/EffectLayer3DGrid.h"

namespace ZEPH
{
// The grid sheet turned like the camera instead of by the particle, following only the
// position and scale of the effect's node.
class EffectLayer2DGrid : public EffectLayer3DGrid
{
public:
    static constexpr std::int32_t kType = 14;

    EffectLayer2DGrid() { m_nType = kType; }

    // Stores the camera's orientation as the facing of this frame.
    Matrix4 getGridMatrix() override;
    Quaternion getGridOrientation() const override { return m_qFacing; }

private:
    Quaternion m_qFacing = Quaternion::IDENTITY;
};
}
