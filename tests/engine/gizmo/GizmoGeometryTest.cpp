// The gizmo's pick geometry against gizmo_geometry_model.py, which writes each case's inputs and
// answers with a camera at (0, 0, 10) looking down -Z, a vertical field of 60 degrees over
// 1280 x 720 pixels.
#include "engine/gizmo/GizmoTransformBase.h"
#include "tests/engine/gizmo/GizmoTestCamera.h"
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using Base = GizmoTransformBase;

// One line of the model's output: a word for the kind, then its numbers, inputs first and expected
// answers after them. The values carry no names, so the indices used in AnswersAsTheModel must
// match the order in which the script prints them.
struct ModelCase
{
    std::string kind;
    std::vector<float> values;
};

// Runs the script and parses what it prints. A pipe that does not open and a non-zero exit status
// both give an empty list, so the partial output of a failed run is never compared; the caller
// treats an empty list as a failure.
std::vector<ModelCase> modelCases()
{
    std::vector<ModelCase> cases;
    std::FILE* pipe = ::popen((std::string("python3 ") + PELORIN_GIZMO_MODEL).c_str(), "r");
    if (pipe == nullptr)
        return cases;
    std::string text;
    char buffer[512];
    // A line longer than 511 characters arrives in pieces. They are joined here and split into
    // lines only afterwards, so the buffer size does not matter.
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        text += buffer;
    if (::pclose(pipe) != 0)
        return {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        ModelCase c;
        fields >> c.kind;
        float value = 0.0f;
        while (fields >> value)
            c.values.push_back(value);
        cases.push_back(c);
    }
    return cases;
}

// Reads three values in a row as a vector. The index is not checked, so v must hold at least i + 3
// values.
Vector3 at(const std::vector<float>& v, std::size_t i) { return {v[i], v[i + 1], v[i + 2]}; }

void expectNear(const Vector3& got, const Vector3& expected, float tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

class GizmoGeometry : public ::testing::Test
{
protected:
    GizmoGeometry() : m_camera(Camera::Perspective, true) { TestSupport::lookDownMinusZ(m_camera); }

    Camera m_camera;
};

TEST_F(GizmoGeometry, AnswersAsTheModel)
{
    const std::vector<ModelCase> cases = modelCases();
    ASSERT_FALSE(cases.empty()) << "the model did not run";
    // Collects the kinds met, to be compared with the full set at the end. Without it, a model
    // that stopped printing one kind would still pass.
    std::set<std::string> kinds;
    for (const ModelCase& c : cases)
    {
        const std::vector<float>& v = c.values;
        std::ostringstream name;
        name << c.kind;
        for (float x : v)
            name << " " << x;
        SCOPED_TRACE(name.str());
        kinds.insert(c.kind);
        if (c.kind == "p2w")
        {
            // The tolerance is relative, as the expected world length grows with the distance from
            // the camera.
            EXPECT_NEAR(Base::pixelsToWorld(m_camera, at(v, 0), v[3]), v[4], 1e-5f * v[4]);
        }
        else if (c.kind == "w2s")
        {
            const Vector3 screen = Base::worldToScreen(m_camera, at(v, 0));
            // Screen positions are in pixels, hence a wider tolerance than for world values; z
            // must be exactly 0.
            EXPECT_NEAR(screen.x, v[3], 1e-2f);
            EXPECT_NEAR(screen.y, v[4], 1e-2f);
            EXPECT_EQ(screen.z, 0.0f);
        }
        else if (c.kind == "sphere")
        {
            // Hit answers come as numbers: 0 is a miss and any other value a hit.
            EXPECT_EQ(Base::rayHitsSphere(Ray(at(v, 0), at(v, 3)), Sphere(at(v, 6), v[9])), v[10] != 0.0f);
        }
        else if (c.kind == "capsule")
        {
            const Base::Capsule capsule{at(v, 6), at(v, 9), v[12]};
            // Starts below zero so that the last check of this branch shows the parameter was
            // written, on a miss as well as on a hit.
            float rayT = -1.0f;
            EXPECT_EQ(Base::rayHitsCapsule(Ray(at(v, 0), at(v, 3)), capsule, rayT), v[13] != 0.0f);
            // The overload without the ray parameter must give the same answer.
            EXPECT_EQ(Base::rayHitsCapsule(Ray(at(v, 0), at(v, 3)), capsule), v[13] != 0.0f);
            EXPECT_GE(rayT, 0.0f);
        }
        else if (c.kind == "segment")
        {
            float rayT = -1.0f;
            const Vector3 point = Base::closestPointOnSegment(Ray(at(v, 0), at(v, 3)), at(v, 6), at(v, 9), rayT);
            expectNear(point, at(v, 12), 1e-4f);
            EXPECT_NEAR(rayT, v[15], 1e-4f);
        }
        else if (c.kind == "circle")
        {
            Vector3 closest;
            const Base::Circle circle{at(v, 6), at(v, 9), v[12]};
            EXPECT_NEAR(Base::rayCircleDistance(Ray(at(v, 0), at(v, 3)), circle, closest), v[13], 1e-4f);
            expectNear(closest, at(v, 14), 1e-4f);
        }
        else if (c.kind == "line")
        {
            float rayT = -1.0f, lineT = -1.0f;
            Base::rayLineParams(Ray(at(v, 0), at(v, 3)), {at(v, 6), at(v, 9)}, rayT, lineT);
            EXPECT_NEAR(rayT, v[12], 1e-4f);
            EXPECT_NEAR(lineT, v[13], 1e-4f);
        }
        else if (c.kind == "plane")
        {
            float t = 0.0f;
            // Only the hit is compared with the model; the distance t is not.
            EXPECT_EQ(Base::rayPlaneDistance(Ray(at(v, 0), at(v, 3)), {at(v, 6), v[9]}, t), v[10] != 0.0f);
        }
        else if (c.kind == "lookat")
        {
            const Matrix4 m = Base::lookAtMatrix(at(v, 0), at(v, 3), at(v, 6));
            // Three vectors take the first nine values, so the 16 matrix elements are v[9] to
            // v[24].
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(m.m[i], v[9 + i], 1e-5f) << "element " << i;
        }
        else
        {
            // Fails on purpose, so that a kind added to the model cannot go by unchecked.
            ADD_FAILURE() << "unknown case";
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"p2w", "w2s", "sphere", "capsule", "segment", "circle", "line", "plane",
                                            "lookat"}));
}

TEST_F(GizmoGeometry, LookAtTurnsLocalZOntoTheDirectionAndYTowardUp)
{
    // Row vectors, eye at the origin: +Z goes to the direction, +Y toward up; an up along the
    // direction falls back to the world X axis.
    const Vector3 direction = Vector3(1.0f, 0.0f, -1.0f).normalisedCopy();
    // The target lies 4 units away, yet the result is compared with the unit direction: the
    // distance must not scale the matrix.
    const Matrix4 m = Base::lookAtMatrix(Vector3::ZERO, direction * 4.0f, Vector3::UNIT_Y);
    expectNear(m.transformDirection(Vector3::UNIT_Z), direction, 1e-6f);
    expectNear(m.transformDirection(Vector3::UNIT_Y), Vector3::UNIT_Y, 1e-6f);
    // Here the direction and the up vector are both +Y. Their cross product is zero and gives no
    // side axis, which is why another up is needed.
    const Matrix4 along = Base::lookAtMatrix(Vector3::ZERO, Vector3(0.0f, 5.0f, 0.0f), Vector3::UNIT_Y);
    expectNear(along.transformDirection(Vector3::UNIT_Z), Vector3::UNIT_Y, 1e-6f);
    expectNear(along.transformDirection(Vector3::UNIT_Y), Vector3::UNIT_X, 1e-6f);
}

TEST_F(GizmoGeometry, PixelsToWorldGrowsWithTheDistance)
{
    // The camera stands at z = 10, so the points are 5 and 10 units away. At 10 units the view is
    // 2 * 10 * tan(30 degrees), about 11.55 units, high over 720 pixels, so 64 pixels cover about
    // 1.026 units; at 5 units it is half of that.
    const float near = Base::pixelsToWorld(m_camera, {0.0f, 0.0f, 5.0f}, 64.0f);
    const float far = Base::pixelsToWorld(m_camera, {0.0f, 0.0f, 0.0f}, 64.0f);
    EXPECT_NEAR(far, 2.0f * near, 1e-6f);
    // The world length covers as many pixels on screen at either distance.
    const float across = Base::worldToScreen(m_camera, {far, 0.0f, 0.0f}).x - 640.0f;
    // Points with x = 0 project to column 640, the middle of 1280, so subtracting it leaves the
    // length in pixels.
    EXPECT_NEAR(across, Base::worldToScreen(m_camera, {near, 0.0f, 5.0f}).x - 640.0f, 1e-2f);
    EXPECT_NEAR(across, 64.0f, 1e-2f);
}
}
