#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/util/StringName.h"

namespace QUADRON
{
// The distance tests of a client drawable: out of view distance, and too small on screen. Each
// limit is the smaller of the object's own value and the engine root's current one. Both tests
// answer false until the drawable enables culling.
class CullBase
{
public:
    CullBase() = default;
    virtual ~CullBase() = default;

    // The class name without namespace, one static name per class.
    virtual const ZEPH::StringName& getClassName() const;

    virtual bool isCullEnabled() const { return m_bCullEnabled; }
    virtual void setCullEnabled(bool enabled) { m_bCullEnabled = enabled; }
    virtual float getScreenSpaceCullRatioSQ() const { return m_fScreenSpaceCullRatioSQ; }
    virtual void setScreenSpaceCullRatioSQ(float ratio) { m_fScreenSpaceCullRatioSQ = ratio; }
    virtual float getScreenSpaceCullStartDis() const { return m_fScreenSpaceCullStartDis; }
    virtual void setScreenSpaceCullStartDis(float distance) { m_fScreenSpaceCullStartDis = distance; }
    virtual float getViewDistance() const { return m_fViewDistance; }
    virtual void setViewDistance(float distance) { m_fViewDistance = distance; }

    // Takes the centre and the inverse squared diagonal of the world box, whatever its valid
    // flag; a box of zero size gives an infinite inverse, so it is culled beyond the start distance.
    virtual void updateBounds(const ZEPH::Box& box);
    // Strictly farther from the camera than the view-distance limit.
    virtual bool isOutOfViewDistance(const ZEPH::Vector3& cameraPosition) const;
    // At or beyond the start distance, and farther than the square root of the ratio limit in box
    // diagonals.
    virtual bool isScreenSpaceCulled(const ZEPH::Vector3& cameraPosition) const;

    const ZEPH::Vector3& getBoundsCenter() const { return m_boundsCenter; }
    float getInvDiagonalSQ() const { return m_fInvDiagonalSQ; }

protected:
    bool m_bCullEnabled = false;
    float m_fScreenSpaceCullStartDis = 30.0f;
    float m_fScreenSpaceCullRatioSQ = 300.0f;
    float m_fViewDistance = 512.0f;
    ZEPH::Vector3 m_boundsCenter{0.0f, 0.0f, 0.0f};
    float m_fInvDiagonalSQ = 0.0f;
};
}
