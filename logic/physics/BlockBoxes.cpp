#include "logic/physics/BlockBoxes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <limits>

namespace QUADRON
{
namespace
{
constexpr btScalar kBasisTolerance = 1e-6f;
constexpr btScalar kInfinity = std::numeric_limits<btScalar>::infinity();
// A body comes to rest in the physics step up to this deep in the blocks it stands on: a mover
// this deep rests on the face, and meets the block only while it presses further in.
constexpr btScalar kRestingDepth = 0.01f;

// A basis that only swaps or flips axes keeps a box's bounding box the box itself.
bool isAxisAligned(const btMatrix3x3& basis)
{
    for (int row = 0; row < 3; ++row)
    {
        int units = 0;
        for (int column = 0; column < 3; ++column)
        {
            const btScalar value = btFabs(basis[row][column]);
            if (btFabs(value - 1) <= kBasisTolerance)
                ++units;
            else if (value > kBasisTolerance)
                return false;
        }
        if (units != 1)
            return false;
    }
    return true;
}

// Where start + t * delta is between the planes of a box on every axis: from entry, through the
// planes of entryAxis, to exit. On an axis the segment runs parallel to, it is within the box or
// missed; on its faces it is within only where touching counts.
struct Slabs
{
    btScalar entry = -kInfinity;
    btScalar exit = kInfinity;
    int entryAxis = -1;
    bool missed = false;
};

Slabs crossSlabs(const btVector3& low, const btVector3& high, const btVector3& start, const btVector3& delta,
                 bool touchingCounts)
{
    Slabs slabs;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (delta[axis] == 0)
        {
            const bool within = touchingCounts ? start[axis] >= low[axis] && start[axis] <= high[axis]
                                               : start[axis] > low[axis] && start[axis] < high[axis];
            slabs.missed = slabs.missed || !within;
            continue;
        }
        const btScalar inverse = 1 / delta[axis];
        btScalar near = (low[axis] - start[axis]) * inverse;
        btScalar far = (high[axis] - start[axis]) * inverse;
        if (near > far)
            btSwap(near, far);
        if (near > slabs.entry)
        {
            slabs.entry = near;
            slabs.entryAxis = axis;
        }
        slabs.exit = btMin(slabs.exit, far);
    }
    return slabs;
}

// Whether the mover rests on the grown box without pressing into it: already inside, no deeper
// than a resting body on one of its faces; or beside it with its feet that deep below the top,
// as on the next block of a floor, where the block's side is no wall.
bool restsWithoutPressing(const btVector3& low, const btVector3& high, const btVector3& centre, const btVector3& motion)
{
    const btScalar belowTop = high[1] - centre[1];
    if (belowTop > 0 && belowTop <= kRestingDepth && motion[1] >= 0)
        return true;
    bool rests = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btScalar pastLow = centre[axis] - low[axis];
        const btScalar pastHigh = high[axis] - centre[axis];
        if (pastLow <= 0 || pastHigh <= 0)
            return false;
        rests = rests || (pastLow <= kRestingDepth && motion[axis] <= 0) ||
                (pastHigh <= kRestingDepth && motion[axis] >= 0);
    }
    return rests;
}

btVector3 axisNormal(int axis, btScalar sign)
{
    btVector3 normal(0, 0, 0);
    normal[axis] = sign;
    return normal;
}
}

bool BlockBoxes::gather(const btCollisionShape* shape, const btTransform& transform)
{
    count = 0;
    if (shape == nullptr)
        return false;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        if (!isAxisAligned(transform.getBasis()))
            return false;
        // A box's bounding box is its full extents, the margin included: the cube itself.
        shape->getAabb(transform, minimum[0], maximum[0]);
        count = 1;
        return true;
    }
    if (!shape->isCompound())
        return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int children = compound->getNumChildShapes();
    if (children == 0 || children > MaxBoxes)
        return false;
    for (int i = 0; i < children; ++i)
    {
        const btCollisionShape* child = compound->getChildShape(i);
        const btTransform placed = transform * compound->getChildTransform(i);
        if (child->getShapeType() != BOX_SHAPE_PROXYTYPE || !isAxisAligned(placed.getBasis()))
        {
            count = 0;
            return false;
        }
        child->getAabb(placed, minimum[i], maximum[i]);
    }
    count = children;
    return true;
}

bool BlockBoxes::rayHit(const btVector3& from, const btVector3& to, Hit& hit) const
{
    const btVector3 delta = to - from;
    bool found = false;
    for (int box = 0; box < count; ++box)
    {
        const Slabs slabs = crossSlabs(minimum[box], maximum[box], from, delta, true);
        const btScalar entry = slabs.entry;
        const int entryAxis = slabs.entryAxis;
        const bool missed = slabs.missed || entry > slabs.exit;
        // A start inside the box (no axis entered ahead of the start) is no hit.
        if (missed || entryAxis < 0 || entry < 0 || entry > 1 || (found && entry >= hit.fraction))
            continue;
        hit.fraction = entry;
        hit.normal = axisNormal(entryAxis, delta[entryAxis] > 0 ? -1 : 1);
        hit.box = box;
        found = true;
    }
    return found;
}

bool BlockBoxes::sweepHit(const btVector3& moverMin, const btVector3& moverMax, const btVector3& motion,
                          Hit& hit) const
{
    const btVector3 centre = (moverMin + moverMax) * btScalar(0.5);
    const btVector3 half = (moverMax - moverMin) * btScalar(0.5);
    bool found = false;
    for (int box = 0; box < count; ++box)
    {
        // The mover's centre against the block grown by the mover's half extents.
        const btVector3 low = minimum[box] - half;
        const btVector3 high = maximum[box] + half;
        if (restsWithoutPressing(low, high, centre, motion))
            continue;
        // Sliding along a face touches it without meeting it.
        const Slabs slabs = crossSlabs(low, high, centre, motion, false);
        const btScalar entry = slabs.entry;
        const int entryAxis = slabs.entryAxis;
        const bool missed = slabs.missed || entry >= slabs.exit || slabs.exit <= 0;
        if (missed || entry > 1)
            continue;
        Hit candidate;
        candidate.box = box;
        if (entryAxis >= 0 && entry >= 0)
        {
            candidate.fraction = entry;
            candidate.normal = axisNormal(entryAxis, motion[entryAxis] > 0 ? -1 : 1);
        }
        else
        {
            // Already inside: out through the face nearest to the centre.
            candidate.fraction = 0;
            btScalar shallowest = kInfinity;
            for (int axis = 0; axis < 3; ++axis)
            {
                const btScalar belowDepth = centre[axis] - low[axis];
                const btScalar aboveDepth = high[axis] - centre[axis];
                if (belowDepth < shallowest)
                {
                    shallowest = belowDepth;
                    candidate.normal = axisNormal(axis, -1);
                }
                if (aboveDepth < shallowest)
                {
                    shallowest = aboveDepth;
                    candidate.normal = axisNormal(axis, 1);
                }
            }
        }
        if (found && candidate.fraction >= hit.fraction)
            continue;
        hit = candidate;
        found = true;
    }
    return found;
}

btVector3 BlockBoxes::sweepHitPoint(const btVector3& moverMin, const btVector3& moverMax, const btVector3& motion,
                                    const Hit& hit) const
{
    const btVector3 moved = motion * hit.fraction;
    btVector3 point;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (hit.normal[axis] > 0)
            point[axis] = maximum[hit.box][axis];
        else if (hit.normal[axis] < 0)
            point[axis] = minimum[hit.box][axis];
        else
            point[axis] = (btMax(moverMin[axis] + moved[axis], minimum[hit.box][axis]) +
                           btMin(moverMax[axis] + moved[axis], maximum[hit.box][axis])) *
                          btScalar(0.5);
    }
    return point;
}
}
