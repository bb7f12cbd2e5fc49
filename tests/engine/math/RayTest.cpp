/*
 * Checks rays against boxes, planes and spheres, and the construction and transformation of the
 * ray itself. The intersection queries return whether they hit and write their results through
 * reference arguments, which the box and plane tests expect unchanged after a miss. Distances
 * count in lengths of the ray's direction, so a hit lies at origin + distance * direction. Rays
 * given axis-aligned directions carry tiny nonzero components, because the constructor replaces
 * zeros.
 */
#include "engine/math/Ray.h"

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Plane.h"
#include "engine/math/Sphere.h"
#include "tests/engine/math/MathTestUtil.h"

#include <cmath>

using namespace ZEPH;
using MathTest::near;

TEST(Ray, ConstructorAvoidsZeroDirectionComponents)
{
    // Zero and NaN components both become 1e-27, whose reciprocal still fits in a float.
    const Ray built(Vector3::ZERO, Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(built.direction, Vector3(1e-27f, 1e-27f, 1.0f));
    const Ray fromNan(Vector3::ZERO, Vector3(NAN, 2.0f, 1.0f));
    EXPECT_EQ(fromNan.direction.x, 1e-27f);
    const Ray defaulted;
    EXPECT_EQ(defaulted.direction, Vector3::UNIT_Z);
    const Ray copy = defaulted;
    EXPECT_EQ(copy.direction, Vector3::UNIT_Z);
}

TEST(Ray, BoxCases)
{
    const Box unit(Vector3(-1.0f), Vector3(1.0f));
    struct Case
    {
        const char* name;
        Vector3 origin;
        Vector3 direction;
        bool hits;
        // Not in world units: from y = 4 with direction (0, -2, 0) the face y = 1 is 3 units away,
        // so the distance is 1.5.
        float distance;
        Vector3 point;
        Vector3 normal;
    };
    // From outside, the hit is on the face entered; from inside or on the surface, on the face
    // left. The normal points outward either way. The diagonal ray reaches x = -1 and y = -1 both
    // at distance 1, and the tie must go to Y.
    const Case cases[] = {
        {"enter -Z face", {0, 0, -5}, {0, 0, 1}, true, 4.0f, {0, 0, -1}, {0, 0, -1}},
        {"enter +Z face", {0, 0, 5}, {0, 0, -1}, true, 4.0f, {0, 0, 1}, {0, 0, 1}},
        {"enter -X face", {-3, 0.5f, 0}, {1, 0, 0}, true, 2.0f, {-1, 0.5f, 0}, {-1, 0, 0}},
        {"enter +Y face", {0.2f, 4, 0.3f}, {0, -2, 0}, true, 1.5f, {0.2f, 1, 0.3f}, {0, 1, 0}},
        {"diagonal entry prefers Y over X", {-2, -2, 0}, {1, 1, 0}, true, 1.0f, {-1, -1, 0}, {0, -1, 0}},
        {"start inside leaves +X", {0, 0, 0}, {1, 0, 0}, true, 1.0f, {1, 0, 0}, {1, 0, 0}},
        {"start inside leaves -Y", {0, 0.5f, 0}, {0, -1, 0}, true, 1.5f, {0, -1, 0}, {0, -1, 0}},
        {"start inside leaves +Z", {0.5f, 0.5f, 0}, {0, 0, 1}, true, 1.0f, {0.5f, 0.5f, 1}, {0, 0, 1}},
        {"start on the surface leaves the far side", {0, 0, -1}, {0, 0, 1}, true, 2.0f, {0, 0, 1}, {0, 0, 1}},
        {"box behind", {0, 0, 5}, {0, 0, 1}, false, 0, {}, {}},
        {"passes beside", {0, 3, -5}, {0, 0, 1}, false, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ray ray(c.origin, c.direction);
        EXPECT_EQ(ray.intersectsBox(unit), c.hits);
        float distance = -1.0f;
        RayHit hit;
        // A wrong answer ends the whole test, later cases included, because the checks below
        // depend on it.
        ASSERT_EQ(ray.intersectBox(unit, distance, hit), c.hits);
        if (!c.hits)
        {
            EXPECT_EQ(distance, -1.0f);
            EXPECT_FALSE(hit.hit);
            EXPECT_EQ(hit.point, Vector3::INVALID);
            continue;
        }
        EXPECT_TRUE(hit.hit);
        EXPECT_NEAR(distance, c.distance, 1e-5f);
        EXPECT_TRUE(near(hit.point, c.point));
        EXPECT_EQ(hit.normal, c.normal);
    }
}

TEST(Ray, InvalidBoxIsNeverHit)
{
    // These are the corners of the box that BoxCases hits at distance 4. Setting them directly
    // does not make a default box valid, so the queries cannot go by the corners alone.
    Box invalid;
    invalid.vMin = Vector3(-1.0f);
    invalid.vMax = Vector3(1.0f);
    const Ray ray(Vector3(0, 0, -5), Vector3::UNIT_Z);
    EXPECT_FALSE(ray.intersectsBox(invalid));
    float distance = 0.0f;
    RayHit hit;
    EXPECT_FALSE(ray.intersectBox(invalid, distance, hit));
    EXPECT_FALSE(ray.intersectsBox(Box()));
}

TEST(Ray, PlaneHitCarriesRayDirection)
{
    const Ray ray(Vector3(0, 5, 0), Vector3(0, -2, 0));
    // This is the plane y = 1: the ray falls from y = 5 by 2 per unit of distance and meets it at
    // 2.
    const Plane ground(Vector3::UNIT_Y, 1.0f);
    float distance = 0.0f;
    RayHit hit;
    ASSERT_TRUE(ray.intersectPlane(ground, distance, hit));
    EXPECT_FLOAT_EQ(distance, 2.0f);
    EXPECT_TRUE(near(hit.point, {0, 1, 0}));
    // The normal field holds the ray's direction here, not the plane's (0, 1, 0).
    EXPECT_EQ(hit.normal, ray.direction);

    // Behind the origin, and parallel to the plane: no hit, nothing written.
    RayHit untouched;
    EXPECT_FALSE(Ray(Vector3(0, 0, 0), Vector3(0, -1, 0)).intersectPlane(ground, distance, untouched));
    // The constructor turns the zero y into 1e-27, so this ray and the next are not exactly
    // parallel. Both must still miss, even the one that starts in the plane.
    EXPECT_FALSE(Ray(Vector3(0, 5, 0), Vector3(1, 0, 0)).intersectPlane(ground, distance, untouched));
    EXPECT_FALSE(Ray(Vector3(0, 1, 0), Vector3(1, 0, 0)).intersectPlane(ground, distance, untouched));
    EXPECT_FALSE(untouched.hit);
    EXPECT_FLOAT_EQ(distance, 2.0f);
}

TEST(Ray, SphereRoots)
{
    const Sphere sphere(Vector3(0, 0, 10), 2.0f);
    float distance = 0.0f;
    EXPECT_TRUE(Ray(Vector3::ZERO, Vector3::UNIT_Z).intersectsSphere(sphere, distance));
    EXPECT_NEAR(distance, 8.0f, 1e-5f);
    // From the centre the far root, equal to the radius for a unit direction.
    EXPECT_TRUE(Ray(sphere.centre, Vector3::UNIT_X).intersectsSphere(sphere, distance));
    EXPECT_NEAR(distance, 2.0f, 1e-5f);
    // Both roots are negative, -12 and -8. The next ray passes the centre at distance 5, outside
    // the radius of 2.
    EXPECT_FALSE(Ray(Vector3(0, 0, 20), Vector3::UNIT_Z).intersectsSphere(sphere, distance));
    EXPECT_FALSE(Ray(Vector3(5, 0, 0), Vector3::UNIT_Z).intersectsSphere(sphere, distance));
}

TEST(Ray, TransformMovesOriginAndNormalisesDirection)
{
    Matrix4 m;
    m.makeScale(Vector3(2.0f));
    m.setTranslation({1, 2, 3});
    // The origin is scaled, then moved: (1, 0, 0) * 2 + (1, 2, 3) = (3, 2, 3). The direction takes
    // no translation and ends with length 1.
    Ray ray(Vector3(1, 0, 0), Vector3(0, 0, 3));
    ray.transform(m);
    EXPECT_TRUE(near(ray.origin, {3, 2, 3}));
    EXPECT_TRUE(near(ray.direction, Vector3::UNIT_Z));
}

TEST(Ray, FaceNormals)
{
    // Valid face indices run from 0 to 5.
    EXPECT_EQ(Ray::getBoxFaceNormal(0), Vector3::NEGATIVE_UNIT_X);
    EXPECT_EQ(Ray::getBoxFaceNormal(5), Vector3::UNIT_Z);
    EXPECT_EQ(Ray::getBoxFaceNormal(6), Vector3::INVALID);
    EXPECT_EQ(Ray::getBoxFaceNormal(-1), Vector3::INVALID);
}
