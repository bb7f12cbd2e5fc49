#pragma once

#include "engine/math/Box.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <limits>

namespace QUADRON::ItemTwinSupport
{
// The rotation by degrees about a unit axis.
ZEPH::Quaternion turnAbout(const ZEPH::Vector3& axis, float degrees);
// The same about Y by radians, as the renderers turn a node.
ZEPH::Quaternion spinAboutY(float radians);
// The turn of spinAboutY for the spin last asked, kept while the spin holds: an item at rest or
// with a fixed rotation keeps its node's turn without a sine a frame.
class SpinTurn
{
public:
    const ZEPH::Quaternion& about(float radians)
    {
        // NaN at first, which equals nothing.
        if (radians != m_fRadians)
        {
            m_fRadians = radians;
            m_turn = spinAboutY(radians);
        }
        return m_turn;
    }

private:
    float m_fRadians = std::numeric_limits<float>::quiet_NaN();
    ZEPH::Quaternion m_turn;
};
// Whether the engine's active camera sees the box; true without a camera, so that an item is
// not lost before the first view.
bool inActiveCameraView(const ZEPH::Box& box);
}
