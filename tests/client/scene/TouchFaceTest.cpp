/*
 * Checks the face search and the box overlap test of TouchFace in two ways: against corner lists
 * written by hand, and against other routes to the same answer. Random pairs compare findBoth with
 * two calls of find, and compare overlap with Bullet's own contact test. Pairs whose surfaces all
 * but touch are left out of the Bullet comparison by separation(), which works out the gap on its
 * own. Each random test also counts its outcomes, so that a run of trivial pairs cannot pass.
 */
#include "client/scene/TouchFace.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using ZEPH::OrientedBox;
using ZEPH::Vector3;

// Box of side 1 turned about y. The axes are given as rows: at 45 degrees the x axis is about
// (0.707, 0, -0.707) and the z axis (0.707, 0, 0.707). Zero yaw skips the trigonometry, which
// keeps the axes exact.
OrientedBox unitCube(const Vector3& centre, float yawDegrees = 0.0f)
{
    const float r = yawDegrees * 0.01745329f;
    const float c = yawDegrees == 0.0f ? 1.0f : std::cos(r);
    const float s = yawDegrees == 0.0f ? 0.0f : std::sin(r);
    return OrientedBox(centre, Vector3(0.5f, 0.5f, 0.5f), Vector3(c, 0.0f, -s), Vector3(0.0f, 1.0f, 0.0f),
                       Vector3(s, 0.0f, c));
}

// Turns corner numbers into points in the order listed, so a comparison checks the order round the
// face as well as its corners. An empty list stands for no face.
std::vector<Vector3> corners(const OrientedBox& box, std::vector<int> indices)
{
    std::vector<Vector3> out;
    for (int i : indices)
        out.push_back(box.getCorner(i));
    return out;
}

// findBoth of a and b, its faces kept for another pair to be written over.
struct BothWays
{
    BothWays(const OrientedBox& a, const OrientedBox& b) { find(a, b); }
    void find(const OrientedBox& a, const OrientedBox& b)
    {
        // The first result is the face of a that rests on b, the second the face of b that rests
        // on a; swapping them would only show on pairs whose two faces differ.
        QUADRON::TouchFace::findBoth(a, QUADRON::TouchFace::SidedBox(b), aOnB, bOnA);
    }
    QUADRON::TouchFace::Face aOnB;
    QUADRON::TouchFace::Face bOnA;
};

TEST(TouchFace, FindsTheSideWhereTwoBoxesRest)
{
    struct Case
    {
        const char* name;
        OrientedBox a;
        OrientedBox b;
        std::vector<int> expected; // empty: no face
    };
    const OrientedBox lower = unitCube(Vector3(10.0f, 0.5f, 10.0f));
    const OrientedBox upper = unitCube(Vector3(10.0f, 1.5f, 10.0f));
    // Its bottom lies in the plane of the lower cube's top, y = 1, but the corners do not meet,
    // and the table expects no face either way.
    const OrientedBox turned = unitCube(Vector3(10.0f, 1.5f, 10.0f), 45.0f);
    // Bottom at y = 1.03 over a top at y = 1.
    const OrientedBox apart = unitCube(Vector3(10.0f, 1.53f, 10.0f));
    const OrientedBox lowerAtOrigin = unitCube(Vector3(0.0f, 0.5f, 0.0f));
    const OrientedBox upperAtOrigin = unitCube(Vector3(0.0f, 1.5f, 0.0f));
    const OrientedBox beside = unitCube(Vector3(11.0f, 0.5f, 10.0f));
    // The lists fit a numbering in which 4 is set on the +x side and 2 on the +y side: the top is
    // 2, 6, 7, 3 and the +x side 4, 6, 7, 5.
    const Case cases[] = {
        {"lower under upper", lower, upper, {2, 6, 7, 3}},
        {"upper over lower", upper, lower, {0, 4, 5, 1}},
        {"turned upper", turned, lower, {}},
        {"under turned upper", lower, turned, {}},
        {"0.03 apart", apart, lower, {}},
        {"under 0.03 apart", lower, apart, {}},
        // Planes mirrored through the origin are not one plane.
        {"lower at origin", lowerAtOrigin, upperAtOrigin, {2, 6, 7, 3}},
        {"upper at origin", upperAtOrigin, lowerAtOrigin, {0, 4, 5, 1}},
        {"side by side", lower, beside, {4, 6, 7, 5}},
        {"other side", beside, lower, {1, 3, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QUADRON::TouchFace::find(c.a, c.b), corners(c.a, c.expected));
        const BothWays both(c.a, c.b);
        EXPECT_EQ(both.aOnB, QUADRON::TouchFace::find(c.a, c.b));
        EXPECT_EQ(both.bOnA, QUADRON::TouchFace::find(c.b, c.a));
    }
}

// Both ways at once give what the two one-way calls give, for boxes resting on, beside, just
// off and turned against each other: the overlap test reads the same either way round.
TEST(TouchFace, BothWaysAgreeWithEachWay)
{
    // A fixed seed repeats the same boxes from run to run, so the index traced below leads back to
    // the failing pair.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(1, 4);
    std::uniform_int_distribution<int> step(-8, 8);
    std::uniform_int_distribution<int> turn(0, 3);
    int faces = 0;
    for (int i = 0; i < 4000; ++i)
    {
        // Half sizes of halves, centres on a grid of quarters, a nudge of 0.004 or 0.03 on some.
        const auto box = [&](float nudge) {
            const Vector3 half(0.5f * static_cast<float>(size(random)), 0.5f * static_cast<float>(size(random)),
                               0.5f * static_cast<float>(size(random)));
            const Vector3 centre(0.25f * static_cast<float>(step(random)) + nudge,
                                 0.25f * static_cast<float>(step(random)), 0.25f * static_cast<float>(step(random)) + 10.0f);
            const float yaw = 30.0f * static_cast<float>(turn(random));
            // Turns are 0, 30 or 60 degrees; a drawn 90 becomes 0, so half of the boxes are
            // unturned and aligned faces come up often.
            OrientedBox turned = unitCube(centre, yaw == 90.0f ? 0.0f : yaw);
            // Only the axes are taken from the turned cube; the size is the one drawn above.
            return OrientedBox(centre, half, turned.axes.getRow(0), turned.axes.getRow(1), turned.axes.getRow(2));
        };
        const OrientedBox a = box(0.0f);
        // The nudge goes round by index: i = 3 gives 0.004, i = 4 gives 0.03, i = 5 none. It
        // shifts b along x only.
        const OrientedBox b = box(i % 3 == 0 ? 0.004f : (i % 3 == 1 ? 0.03f : 0.0f));
        SCOPED_TRACE(i);
        ASSERT_EQ(QUADRON::TouchFace::overlap(a, b, QUADRON::TouchFace::OverlapGrowth),
                  QUADRON::TouchFace::overlap(b, a, QUADRON::TouchFace::OverlapGrowth));
        BothWays both(a, b);
        ASSERT_EQ(both.aOnB, QUADRON::TouchFace::find(a, b));
        ASSERT_EQ(both.bOnA, QUADRON::TouchFace::find(b, a));
        faces += both.aOnB.empty() ? 0 : 1;
        // Faces written over what an earlier pair left, as a refresh writes them, read the same.
        const OrientedBox c = box(0.0f);
        both.find(c, b);
        ASSERT_EQ(both.aOnB, QUADRON::TouchFace::find(c, b));
        ASSERT_EQ(both.bOnA, QUADRON::TouchFace::find(b, c));
    }
    // Resting boxes are common enough to mean something.
    EXPECT_GT(faces, 50);
}

// The largest signed gap along the tested axes: negative inside, a bound from below outside.
float separation(const OrientedBox& a, const OrientedBox& b, float growth)
{
    // Fifteen axes in all: three face normals of each box and the nine cross products of their
    // edges.
    std::vector<Vector3> axes;
    for (int i = 0; i < 3; ++i)
    {
        axes.push_back(a.axes.getRow(i));
        axes.push_back(b.axes.getRow(i));
        for (int j = 0; j < 3; ++j)
            axes.push_back(b.axes.getRow(j).cross(a.axes.getRow(i)));
    }
    float best = -1e30f;
    for (Vector3 axis : axes)
    {
        const float length = axis.length();
        // Parallel edges have a cross product near zero, which has no direction and would blow up
        // in the division; the face normals cover that case.
        if (length < 1e-3f)
            continue;
        // Unit length makes the gaps along different axes comparable as distances.
        axis = axis / length;
        // Half the length both grown boxes cover along the axis. Two unturned unit cubes with
        // centres 1.5 apart in x, at growth 1, give 0.5 + 0.5 = 1 and so a gap of 0.5.
        float radius = 0.0f;
        for (int i = 0; i < 3; ++i)
            radius += std::fabs(a.halfExtents[i] * growth * a.axes.getRow(i).dot(axis)) +
                      std::fabs(b.halfExtents[i] * growth * b.axes.getRow(i).dot(axis));
        // One axis with a gap is enough to part the boxes, so the largest value decides the sign.
        best = std::max(best, std::fabs((a.centre - b.centre).dot(axis)) - radius);
    }
    return best;
}

struct BulletPair
{
    // The world is built from the addresses of the other members, so they must stay declared
    // before it: they are then constructed first and destroyed last.
    BulletPair() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration) {}

    bool touching(const OrientedBox& a, const OrientedBox& b, float growth)
    {
        // Growth scales the half sizes about the centre, as in separation(). The objects keep
        // plain pointers to these shapes, which live until the function returns.
        btBoxShape shapeA(btVector3(a.halfExtents.x, a.halfExtents.y, a.halfExtents.z) * growth);
        btBoxShape shapeB(btVector3(b.halfExtents.x, b.halfExtents.y, b.halfExtents.z) * growth);
        shapeA.setMargin(0.0f);
        shapeB.setMargin(0.0f);
        btCollisionObject objectA;
        btCollisionObject objectB;
        objectA.setCollisionShape(&shapeA);
        objectB.setCollisionShape(&shapeB);
        objectA.setWorldTransform(transformOf(a));
        objectB.setWorldTransform(transformOf(b));
        struct Any : btCollisionWorld::ContactResultCallback
        {
            // Bullet also reports points up to its contact breaking distance apart.
            btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override
            {
                // Several points may be reported for one pair; a single one at or below zero
                // distance settles it.
                hit = hit || point.getDistance() <= 0.0f;
                return 0;
            }
            bool hit = false;
        } callback;
        // The objects are never added to the world; the pair is tested directly and the callback
        // has run by the time this returns.
        world.contactPairTest(&objectA, &objectB, callback);
        return callback.hit;
    }

    static btTransform transformOf(const OrientedBox& box)
    {
        const auto row = [&](int i) { return box.axes.getRow(i); };
        // The axes are the basis's columns.
        const btMatrix3x3 basis(row(0).x, row(1).x, row(2).x, row(0).y, row(1).y, row(2).y, row(0).z, row(1).z,
                                row(2).z);
        return btTransform(basis, btVector3(box.centre.x, box.centre.y, box.centre.z));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
};

TEST(TouchFace, GrownOverlapAgreesWithBulletsBoxBoxTest)
{
    std::mt19937 random(142);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> extent(0.1f, 1.5f);
    const auto randomBox = [&]()
    {
        // The last component lies between 0.5 and 2.5, so the quaternion is never near zero and
        // can be normalised.
        btQuaternion q(unit(random), unit(random), unit(random), unit(random) + 1.5f);
        q.normalize();
        const btMatrix3x3 basis(q);
        // The columns of a rotation matrix are the turned axes, the reverse of what transformOf
        // does.
        const auto column = [&](int i) { return Vector3(basis[0][i], basis[1][i], basis[2][i]); };
        return OrientedBox(Vector3(unit(random), unit(random), unit(random)) * 2.0f,
                           Vector3(extent(random), extent(random), extent(random)), column(0), column(1), column(2));
    };
    BulletPair bullet;
    int compared = 0;
    int overlapping = 0;
    for (int i = 0; i < 10000; ++i)
    {
        const OrientedBox a = randomBox();
        const OrientedBox b = randomBox();
        // Within 0.0001 of touching, rounding may tip the two tests to different answers, so such
        // pairs are not compared.
        if (std::fabs(separation(a, b, QUADRON::TouchFace::OverlapGrowth)) < 1e-4f)
            continue;
        const bool ours = QUADRON::TouchFace::overlap(a, b, QUADRON::TouchFace::OverlapGrowth);
        ASSERT_EQ(ours, bullet.touching(a, b, QUADRON::TouchFace::OverlapGrowth)) << "pair " << i << " gap " << separation(a, b, QUADRON::TouchFace::OverlapGrowth);
        ++compared;
        overlapping += ours ? 1 : 0;
    }
    // Both answers occur often enough to mean something.
    EXPECT_GT(compared, 9900);
    // At least a thousand pairs must fall on each side, so a test that gives one answer for
    // everything fails.
    EXPECT_GT(overlapping, 1000);
    EXPECT_LT(overlapping, compared - 1000);
}
}
