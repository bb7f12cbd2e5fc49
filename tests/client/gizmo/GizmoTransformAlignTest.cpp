/*
 * Renders the align gizmo over two nodes into a canvas that records the draw calls, then compares
 * the calls with expected geometry. The expected boxes come from the Scene functions, and the
 * expected guide shapes from a Python model that gets the same boxes as text. Every test changes
 * the settings on the gizmo, calls render and reads the calls in order: the frame comes first,
 * then the sphere or the solid. The record grows until a test clears it.
 */
#include "client/gizmo/GizmoTransformAlign.h"
#include "tests/client/gizmo/GizmoTestHost.h"

#include "engine/math/OrientedBox.h"
#include "logic/instance/Scene.h"
#include "logic/movable/MovableNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using TestSupport::GizmoTestHost;

// A node whose box is its position and size.
class BoxNode : public QUADRON::MovableNode
{
public:
    // The tests here sweep nothing, so an empty result will do.
    QUADRON::SweepResult sweep(const Vector3&, const Vector3&) override { return {}; }
};

// Calls markRemoved ahead of delete, which the default deleter of unique_ptr would not do. This
// also applies when a test resets a node early.
struct NodeRemover
{
    void operator()(BoxNode* node) const
    {
        node->markRemoved();
        delete node;
    }
};
using NodePointer = std::unique_ptr<BoxNode, NodeRemover>;

NodePointer boxNode(const Vector3& position, const Vector3& size, const Vector3& degrees = Vector3::ZERO)
{
    NodePointer node(new BoxNode());
    node->setOriginSize(size);
    node->setRotation(degrees);
    node->setPosition(position);
    return node;
}

// The debug-draw calls, in order.
class RecordingCanvas : public GizmoAlignCanvas
{
public:
    // One record for all four kinds of call; fields that a kind does not use keep their defaults.
    // A sphere has its centre in corners[0].
    struct Call
    {
        std::string what;
        std::array<Vector3, 8> corners{};
        Box box;
        float radius = 0.0f;
        std::uint32_t colour = 0;
        bool depthTest = false;
    };

    void drawBox(const Box& box, std::uint32_t colour) override { calls.push_back({"box", {}, box, 0.0f, colour}); }
    void drawBoxCorners(const std::array<Vector3, 8>& corners, std::uint32_t colour) override
    {
        calls.push_back({"corners", corners, {}, 0.0f, colour});
    }
    void drawSolid(const std::array<Vector3, 8>& corners, std::uint32_t colour, bool depthTest) override
    {
        calls.push_back({"solid", corners, {}, 0.0f, colour, depthTest});
    }
    void drawSphere(const Vector3& centre, float radius, std::uint32_t colour, bool depthTest) override
    {
        Call call{"sphere", {}, {}, radius, colour, depthTest};
        call.corners[0] = centre;
        calls.push_back(call);
    }
    // Joins the kinds with semicolons, as in "box;sphere"; no calls give an empty string.
    std::string kinds() const
    {
        std::string joined;
        for (const Call& call : calls)
            joined += (joined.empty() ? "" : ";") + call.what;
        return joined;
    }

    std::vector<Call> calls;
};

// The tolerance applies to the distance between the two points, not to each component.
void expectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR((actual - expected).length(), 0.0f, 1e-4f)
        << what << ": (" << actual.x << " " << actual.y << " " << actual.z << ") against (" << expected.x << " "
        << expected.y << " " << expected.z << ")";
}

class GizmoTransformAlignTest : public ::testing::Test
{
protected:
    // Runs before the first fixture is constructed, and so before the member initialisers below
    // create any node.
    static void SetUpTestSuite() { QUADRON::MovableNode::registerClass(); }
    void SetUp() override
    {
        m_gizmo.reset(GizmoTransformAlign::create());
        ASSERT_NE(m_gizmo, nullptr);
        // The canvas is set before any render, so every draw call ends up in the record.
        m_gizmo->setCanvas(&m_canvas);
        m_gizmo->setShow(true);
        m_gizmo->setSelect({m_first.get(), m_second.get()});
    }

    // Runs the model of the guide over the box the gizmo should use; the drawn sphere centre or
    // solid corners.
    static std::vector<Vector3> model(const std::string& arguments)
    {
        // A pipe that does not open, or a model that exits with an error, gives an empty list,
        // which the caller catches by checking the number of corners.
        std::FILE* pipe = ::popen((std::string("python3 ") + PELORIN_ALIGN_GUIDE_MODEL + " " + arguments).c_str(), "r");
        std::string output;
        if (pipe == nullptr)
            return {};
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
            output += chunk;
        if (::pclose(pipe) != 0)
            return {};
        // Drops a leading "sphere", six letters long, so that only numbers are left: "sphere 1 2
        // 3" becomes the single point (1, 2, 3).
        std::istringstream words(output.rfind("sphere", 0) == 0 ? output.substr(6) : output);
        std::vector<Vector3> points;
        Vector3 v;
        // Stops at the first incomplete triple, so leftover numbers add no point.
        while (words >> v.x >> v.y >> v.z)
            points.push_back(v);
        return points;
    }

    static std::string text(const Vector3& v)
    {
        char buffer[96];
        // Nine significant digits bring a float back exactly when it is read again. The trailing
        // space lets the pieces be joined without a separator.
        std::snprintf(buffer, sizeof buffer, "%.9g %.9g %.9g ", v.x, v.y, v.z);
        return buffer;
    }

    NodePointer m_first = boxNode({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    // Turned by 30 degrees about Y so that its oriented box differs from its box in world axes;
    // otherwise a mix-up of the two would go unnoticed.
    NodePointer m_second = boxNode({3.0f, 1.0f, -1.0f}, {1.0f, 3.0f, 1.0f}, {0.0f, 30.0f, 0.0f});
    GizmoTestHost m_host;
    RecordingCanvas m_canvas;
    // Declared last and so destroyed first, while the canvas, the host and the nodes it was given
    // still exist.
    std::unique_ptr<GizmoTransformAlign> m_gizmo;
};

TEST_F(GizmoTransformAlignTest, NothingIsDrawnForOneObjectOrWhenHidden)
{
    // Settings that do draw for two shown objects, so that only the selection or the show flag can
    // be the cause of an empty record.
    m_gizmo->setAlignCoord(1);
    m_gizmo->setAlignAxis({1.0f, 1.0f, 1.0f});
    m_gizmo->setAlignStyle(2);
    m_gizmo->setAlignObject(1);
    m_gizmo->setSelect({m_first.get()});
    m_gizmo->render(0.0f);
    EXPECT_EQ(m_canvas.kinds(), "");
    m_gizmo->setSelect({m_first.get(), m_second.get()});
    m_gizmo->setShow(false);
    m_gizmo->render(0.0f);
    EXPECT_EQ(m_canvas.kinds(), "");
    // A node that goes leaves the selection with it.
    m_gizmo->setShow(true);
    // The selection is not set again, so the gizmo has to drop the deleted node by itself; the one
    // node left is too few to draw.
    m_second.reset();
    m_gizmo->render(0.0f);
    EXPECT_EQ(m_canvas.kinds(), "");
}

TEST_F(GizmoTransformAlignTest, ThreeAxesDrawTheBoxAndASphereAtTheReferencePoint)
{
    const Box box = QUADRON::Scene::getWorldAABB({m_first.get(), m_second.get()}, false);
    const QUADRON::Scene::Selection both{m_first.get(), m_second.get()};
    const OrientedBox turned = QUADRON::Scene::getWorldOBB(both, m_second.get());
    ASSERT_TRUE(box.isValid);
    struct Case
    {
        std::int64_t coordinates, style, object;
        bool active; // the second node set as the active object
        const char* calls;
        Vector3 centre;
    };
    // Styles 1, 2 and 3 stand for the lowest corner, the middle and the highest corner; object 1
    // means the whole selection and 2 the active node. In local axes the lowest and highest are
    // corners 0 and 7 of the oriented box, so coordinates 2, style 3, object 1 expect corner 7 of
    // the turned box.
    const Case cases[] = {
        {1, 1, 1, false, "box;sphere", box.vMin},
        // The middle of the box in world axes, the oriented box's own centre in local ones.
        {1, 2, 1, false, "box;sphere", box.getCenter()},
        {2, 2, 1, true, "corners;sphere", turned.centre},
        {1, 3, 2, true, "box;sphere", m_second->getWorldAABB(false).vMax},
        {2, 1, 2, true, "corners;sphere", m_second->getWorldOBB().getCorner(0)},
        {2, 3, 1, true, "corners;sphere", turned.getCorner(7)},
        // Another style or object leaves the origin.
        {1, 4, 1, false, "box;sphere", Vector3::ZERO},
        {1, 2, 3, false, "box;sphere", Vector3::ZERO},
        // Coordinates other than world or the active object's draw nothing.
        {3, 2, 1, false, "", Vector3::ZERO},
    };
    // An axis counts when its component is not zero, whatever its sign or size, so these three
    // give 1 + 2 + 4 = 7.
    m_gizmo->setAlignAxis({1.0f, -2.0f, 0.5f});
    EXPECT_EQ(m_gizmo->getAlignAxes(), 7);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.coordinates << " " << c.style << " " << c.object);
        m_canvas.calls.clear();
        m_gizmo->setAlignCoord(c.coordinates);
        m_gizmo->setAlignStyle(c.style);
        m_gizmo->setAlignObject(c.object);
        m_gizmo->setAlignActive(c.active ? m_second.get() : nullptr);
        m_gizmo->render(0.0f);
        ASSERT_EQ(m_canvas.kinds(), c.calls);
        // The row that draws nothing ends here, since there is no first call to look at.
        if (m_canvas.calls.empty())
            continue;
        // The frame is that of the whole selection even in the rows where the sphere refers to the
        // active node alone.
        const RecordingCanvas::Call& frame = m_canvas.calls[0];
        EXPECT_EQ(frame.colour, 0xdbd9b3ffu);
        if (c.coordinates == 1)
        {
            expectNear(frame.box.vMin, box.vMin, "box minimum");
            expectNear(frame.box.vMax, box.vMax, "box maximum");
        }
        else
        {
            for (int i = 0; i < 8; ++i)
                expectNear(frame.corners[i], turned.getCorner(i), "oriented corner");
        }
        const RecordingCanvas::Call& sphere = m_canvas.calls[1];
        expectNear(sphere.corners[0], c.centre, "sphere centre");
        EXPECT_EQ(sphere.radius, 0.1f);
        EXPECT_EQ(sphere.colour, 0xffef9fb2u);
        EXPECT_FALSE(sphere.depthTest);
    }
}

TEST_F(GizmoTransformAlignTest, NoAxesDrawTheBoxAlone)
{
    // Style and object are set as for a guide, so the missing shape comes from the zero axes. No
    // active object is set, yet coordinates 2 still draw the corners. The record is not cleared
    // between the two renders, so both frames appear in the joined string.
    m_gizmo->setAlignStyle(2);
    m_gizmo->setAlignObject(1);
    m_gizmo->setAlignAxis({0.0f, 0.0f, 0.0f});
    m_gizmo->setAlignCoord(1);
    m_gizmo->render(0.0f);
    m_gizmo->setAlignCoord(2);
    m_gizmo->render(0.0f);
    EXPECT_EQ(m_canvas.kinds(), "box;corners");
}

TEST_F(GizmoTransformAlignTest, EveryGuideOfBothTablesIsTheModels)
{
    const QUADRON::Scene::Selection both{m_first.get(), m_second.get()};
    const Box box = QUADRON::Scene::getWorldAABB(both, false);
    const OrientedBox turned = QUADRON::Scene::getWorldOBB(both, m_second.get());
    m_gizmo->setAlignActive(m_second.get());
    m_gizmo->setAlignObject(1);
    for (int coordinates = 1; coordinates <= 2; ++coordinates)
    {
        // The model takes "aabb" with the lowest and highest points, or "obb" with the centre and
        // then the eight corners that the loop below adds.
        std::string boxArguments = coordinates == 1 ? "aabb " + text(box.vMin) + text(box.vMax)
                                                    : "obb " + text(turned.centre);
        for (int i = 0; coordinates == 2 && i < 8; ++i)
            boxArguments += text(turned.getCorner(i));
        // The masks 0 and 7 are left out because they draw no solid: no axes give the frame alone
        // and three give a sphere. The model therefore runs 2 * 6 * 3 = 36 times.
        for (int axes = 1; axes <= 6; ++axes)
        {
            for (int style = 1; style <= 3; ++style)
            {
                SCOPED_TRACE(::testing::Message() << coordinates << " " << axes << " " << style);
                m_canvas.calls.clear();
                m_gizmo->setAlignCoord(coordinates);
                // The masked bits are passed unscaled, so mask 5 becomes (1, 0, 4); only being
                // non-zero matters.
                m_gizmo->setAlignAxis({float(axes & 1), float(axes & 2), float(axes & 4)});
                m_gizmo->setAlignStyle(style);
                m_gizmo->render(0.0f);
                ASSERT_EQ(m_canvas.calls.size(), 2u);
                const RecordingCanvas::Call& solid = m_canvas.calls[1];
                EXPECT_EQ(solid.what, "solid");
                EXPECT_EQ(solid.colour, 0xffef9f59u);
                EXPECT_TRUE(solid.depthTest);
                const std::vector<Vector3> corners =
                    model(boxArguments + std::to_string(axes) + " " + std::to_string(style));
                // Ends the test when the model failed, before the loop would read past an empty
                // list.
                ASSERT_EQ(corners.size(), 8u);
                for (int i = 0; i < 8; ++i)
                    expectNear(solid.corners[i], corners[i], "shape corner");
            }
        }
    }
}

TEST_F(GizmoTransformAlignTest, TheGizmoTakesNoTouchesAndDestroyLeavesAnAlignGizmoAlone)
{
    EXPECT_EQ(m_gizmo->getType(), GizmoTransformBase::KindAlign);
    EXPECT_TRUE(m_gizmo->getRenderables().empty());
    // Unlike a missed touch on the move gizmo, this one does not even leave the gizmo touching.
    EXPECT_FALSE(m_gizmo->touchBegin({640.0f, 360.0f}));
    EXPECT_FALSE(m_gizmo->isTouching());
    // Held as no host's current gizmo (the scene manager holds its align gizmo apart).
    m_gizmo->destroy();
    EXPECT_TRUE(GizmoTransformBase::isLive(m_gizmo.get()));
    EXPECT_EQ(m_host.takeCalls(), "");
}
}
