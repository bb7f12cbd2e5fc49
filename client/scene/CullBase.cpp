/*
 * Decides from squared distances whether a drawable can be skipped for a camera, so neither test
 * takes a square root. updateBounds stores the box centre and inverse squared diagonal that both
 * tests read, so it has to run again when the world box changes. The root's limits are fetched at
 * each test, so a changed setting counts from the next one.
 */
#include "client/scene/CullBase.h"

#include "engine/root/Root.h"

#include <algorithm>
#include <limits>

namespace QUADRON
{
namespace
{
// The root's limits; without a root, the values it starts with.
struct GlobalCullLimits
{
    float startDistance = 12.0f;
    float ratioSQ = 300.0f;
    float viewDistance = std::numeric_limits<float>::max();
};

GlobalCullLimits currentGlobalCullLimits()
{
    GlobalCullLimits limits;
    if (const ZEPH::Root* root = ZEPH::Root::Instance())
    {
        const ZEPH::RenderSettings& settings = root->getRenderSettings();
        limits.startDistance = settings.getScreenSpaceCullStartDis();
        limits.ratioSQ = settings.getScreenSpaceCullRatioSQ();
        limits.viewDistance = settings.getPartModelViewDistance();
    }
    return limits;
}
}

const ZEPH::StringName& CullBase::getClassName() const
{
    static const ZEPH::StringName name("CullBase");
    return name;
}

void CullBase::updateBounds(const ZEPH::Box& box)
{
    const ZEPH::Vector3& lo = box.vMin;
    const ZEPH::Vector3& hi = box.vMax;
    m_boundsCenter = ZEPH::Vector3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    const float dx = hi.x - lo.x;
    const float dy = hi.y - lo.y;
    const float dz = hi.z - lo.z;
    m_fInvDiagonalSQ = 1.0f / (dx * dx + dy * dy + dz * dz);
}

bool CullBase::isOutOfViewDistance(const ZEPH::Vector3& cameraPosition) const
{
    if (!m_bCullEnabled)
        return false;
    const float distanceSQ = (cameraPosition - m_boundsCenter).squaredLength();
    // With both limits at the largest float the square below becomes infinite, and no finite
    // distance exceeds it.
    const float limit = std::min(currentGlobalCullLimits().viewDistance, m_fViewDistance);
    return distanceSQ > limit * limit;
}

bool CullBase::isScreenSpaceCulled(const ZEPH::Vector3& cameraPosition) const
{
    if (!m_bCullEnabled)
        return false;
    const GlobalCullLimits global = currentGlobalCullLimits();
    const float distanceSQ = (cameraPosition - m_boundsCenter).squaredLength();
    const float start = std::min(global.startDistance, m_fScreenSpaceCullStartDis);
    // Written as a negated comparison so that a NaN distance also ends here, as not culled.
    if (!(distanceSQ >= start * start))
        return false;
    // A 1 by 1 by 1 box has a squared diagonal of 3: with a ratio of 300 it is culled past a
    // squared distance of 900, which is 30 units.
    const float ratio = std::min(global.ratioSQ, m_fScreenSpaceCullRatioSQ);
    return distanceSQ * m_fInvDiagonalSQ > ratio;
}
}
