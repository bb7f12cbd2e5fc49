#pragma once

#include <LinearMath/btTransform.h>

#include <array>

class btCollisionShape;

namespace QUADRON
{
// A block collider as the axis-aligned boxes it is made of, for queries judged against the cube
// itself: Bullet rounds a box's edges by its collision margin and counts a start inside the
// margin as inside, which a block game cannot have.
struct BlockBoxes
{
    // A compound of more children is left to Bullet.
    static constexpr int MaxBoxes = 8;

    struct Hit
    {
        btScalar fraction = 1;
        // The face's axis normal, pointing out of the box.
        btVector3 normal{0, 0, 0};
        int box = 0;
    };

    std::array<btVector3, MaxBoxes> minimum;
    std::array<btVector3, MaxBoxes> maximum;
    int count = 0;

    // False, leaving the query to Bullet, unless the shape placed at transform is a box or a
    // compound of boxes, each of them axis-aligned.
    bool gather(const btCollisionShape* shape, const btTransform& transform);

    // The first face the segment from, to enters, as a fraction of the segment; a box the
    // segment starts inside is not hit.
    bool rayHit(const btVector3& from, const btVector3& to, Hit& hit) const;

    // The first touch of the mover's bounding box swept by motion. Merely touching along the
    // way is no hit; a box the mover already overlaps is hit at 0 on its least deep face. A mover
    // no deeper than a resting body in a face, or with its feet that deep below a box's top,
    // meets the box only while it presses further in.
    bool sweepHit(const btVector3& moverMin, const btVector3& moverMax, const btVector3& motion, Hit& hit) const;
    // Where the swept box meets box hit.box at the hit: the middle of their common face.
    btVector3 sweepHitPoint(const btVector3& moverMin, const btVector3& moverMax, const btVector3& motion,
                            const Hit& hit) const;
};
}
