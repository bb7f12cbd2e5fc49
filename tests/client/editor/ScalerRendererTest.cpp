// The world editor's box scaler: its handle mesh and pick box against the model, face drags in
// rounded whole units with the step, inversion and height limits, handles picked only where the
// renderable's part matrices place them, refused presses, and a drag whose ray misses its plane.
#include "client/editor/ScalerRenderer.h"
#include "tests/client/editor/EditorWidgetTestScene.h"

#include "engine/gizmo/GizmoRenderables.h"
#include "engine/tess/TessManager.h"

#include <array>
#include <vector>

namespace
{
using QUADRON::ScalerRenderer;
using ZEPH::Vector3;

class ScalerRendererTest : public TestSupport::EditorWidgetTestScene
{
protected:
    // The window point on face f of the box, on the face's drag plane.
    static Vector3 onFace(const Vector3& minimum, const Vector3& maximum, std::int32_t face)
    {
        Vector3 point = (minimum + maximum) * 0.5f;
        const int axis = face / 2;
        point[axis] = face % 2 == 0 ? maximum[axis] : minimum[axis];
        return point;
    }
    // Presses on face f with the camera outside it, and checks that the face is held.
    void pressFace(const Vector3& minimum, const Vector3& maximum, std::int32_t face, const Vector3& from)
    {
        m_scaler.setBox(minimum, maximum);
        lookAt((minimum + maximum) * 0.5f, from);
        m_touch = onFace(minimum, maximum, face);
        mouseOver(m_touch);
        EXPECT_EQ(m_scaler.pickFace(), face);
        ASSERT_TRUE(m_scaler.touchBegin(over(m_touch).x, over(m_touch).y));
        EXPECT_EQ(m_scaler.getPickedFace(), face);
        EXPECT_EQ(takeCalls(), "begin");
    }
    bool dragBy(const Vector3& drag) { return m_scaler.touchMove(over(m_touch + drag).x, over(m_touch + drag).y); }

    ScalerRenderer m_scaler{&settings};
    Vector3 m_touch;
};

TEST_F(ScalerRendererTest, AFaceDragMovesItsCornerByTheRoundedDragWithinTheLimits)
{
    struct Case
    {
        const char* name;
        std::int32_t face;
        Vector3 minimum, maximum;
        Vector3 from; // the camera, from the box's centre
        Vector3 drag;
        Vector3 endMin, endMax;
    };
    const Vector3 fromPlusX(10, 30, 40), fromMinusX(-10, 30, 40), fromBelow(10, -30, 40);
    // A half a hair past: the trip through window pixels and back loses the last bits of 2.5.
    const float half = 2.5f + 1e-3f;
    const Case cases[] = {
        {"+X by 2.5", 0, {0, 10, 0}, {4, 14, 4}, fromPlusX, {half, 0, 0}, {0, 10, 0}, {7, 14, 4}},
        {"+X by 2.4", 0, {0, 10, 0}, {4, 14, 4}, fromPlusX, {2.4f, 0, 0}, {0, 10, 0}, {6, 14, 4}},
        {"+X by -2.5", 0, {0, 10, 0}, {4, 14, 4}, fromPlusX, {-half, 0, 0}, {0, 10, 0}, {1, 14, 4}},
        {"+X by 150 stops at 100", 0, {0, 10, 0}, {4, 14, 4}, fromPlusX, {150, 0, 0}, {0, 10, 0}, {104, 14, 4}},
        {"-X outward by 2.5", 1, {0, 10, 0}, {4, 14, 4}, fromMinusX, {-half, 0, 0}, {-3, 10, 0}, {4, 14, 4}},
        {"+Y above 255", 2, {0, 200, 0}, {4, 204, 4}, fromPlusX, {0, 60, 0}, {0, 200, 0}, {4, 255, 4}},
        {"-Y below 0", 3, {0, 2, 0}, {4, 6, 4}, fromBelow, {0, -5, 0}, {0, 0, 0}, {4, 6, 4}},
        {"+Z by 2.4", 4, {0, 10, 0}, {4, 14, 4}, fromPlusX, {0, 0, 2.4f}, {0, 10, 0}, {4, 14, 6}},
    };
    m_scaler.setVisible(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pressFace(c.minimum, c.maximum, c.face, c.from);
        EXPECT_TRUE(dragBy(c.drag));
        EXPECT_EQ(m_scaler.getBoxMin(), c.endMin);
        EXPECT_EQ(m_scaler.getBoxMax(), c.endMax);
        EXPECT_EQ(takeCalls(), "move " + text(c.endMin) + " " + text(c.endMax));
        EXPECT_TRUE(m_scaler.touchEnd(0, 0));
        EXPECT_EQ(takeCalls(), "end " + text(c.endMin) + " " + text(c.endMax));
        EXPECT_FALSE(m_scaler.m_bDragging);
        EXPECT_EQ(m_scaler.getPickedFace(), -1);
    }
}

TEST_F(ScalerRendererTest, AStepThatWouldInvertTheBoxKeepsThePreviousOneAndIsStillReported)
{
    m_scaler.setVisible(true);
    pressFace({0, 10, 0}, {4, 14, 4}, 1, {-10, 30, 40});
    EXPECT_TRUE(dragBy({2, 0, 0}));
    EXPECT_TRUE(dragBy({6, 0, 0}));
    EXPECT_TRUE(dragBy({4, 0, 0}));
    EXPECT_EQ(takeCalls(), "move (2,10,0) (4,14,4);move (2,10,0) (4,14,4);move (2,10,0) (4,14,4)");
}

TEST_F(ScalerRendererTest, HandlesPickOnlyWhereThePartMatricesPlaceThem)
{
    ZEPH::Singleton<ZEPH::TessManager>::create();
    {
        ScalerRenderer scaler(&settings);
        ASSERT_TRUE(scaler.prepare());
        scaler.setVisible(true);
        scaler.setBox({0, 10, 0}, {4, 14, 4});
        lookAt({2, 12, 2});
        ZEPH::GizmoRenderable* renderable = scaler.getRenderable();
        ASSERT_NE(renderable, nullptr);
        EXPECT_EQ(renderable->instanceCount, 6);
        EXPECT_EQ(renderable->drawn, 0);
        // Handle 0 beside the +X face, the others far away.
        std::array<ZEPH::Matrix4, 6> parts;
        for (std::size_t h = 0; h < parts.size(); ++h)
            parts[h].makeTranslation(h == 0 ? Vector3(6, 12, 2) : Vector3(-50, -50, -50));
        const Vector3 onHandle(6, 12, 2);
        mouseOver(onHandle);

        // Matrices not reported as set: no handle, and the press there holds nothing.
        renderable->instanceMatrices = parts.data();
        for (std::int32_t h = 0; h < 6; ++h)
            EXPECT_FALSE(scaler.pickHandle(h)) << "handle " << h;
        EXPECT_TRUE(scaler.touchBegin(over(onHandle).x, over(onHandle).y));
        EXPECT_EQ(scaler.getPickedFace(), -1);
        EXPECT_FALSE(scaler.touchMove(0, 0));
        scaler.touchEnd(0, 0);

        renderable->drawn = 1;
        renderable->scale = 2.0f;
        for (std::int32_t h = 0; h < 6; ++h)
            EXPECT_EQ(scaler.pickHandle(h), h == 0) << "handle " << h;
        EXPECT_TRUE(scaler.touchBegin(over(onHandle).x, over(onHandle).y));
        EXPECT_EQ(scaler.getPickedFace(), 0);
        // Held, it picks wherever the mouse is, and so does its face.
        mouseOver({-40, 0, 0});
        EXPECT_TRUE(scaler.pickHandle(0));
        EXPECT_FALSE(scaler.pickHandle(1));
        EXPECT_EQ(scaler.pickFace(), 0);
        scaler.touchEnd(0, 0);
        renderable->instanceMatrices = nullptr;
    }
    ZEPH::Singleton<ZEPH::TessManager>::destroy();
}

TEST_F(ScalerRendererTest, WithoutPartMatricesOnlyTheBoxFacesArePicked)
{
    ASSERT_TRUE(m_scaler.prepare());
    m_scaler.setVisible(true);
    m_scaler.setBox({0, 10, 0}, {4, 14, 4});
    lookAt({2, 12, 2});
    for (const Vector3 at : {Vector3(2, 12, 2), Vector3(0, 0, 0), Vector3(4, 12, 2)})
    {
        mouseOver(at);
        for (std::int32_t h = 0; h < 6; ++h)
            EXPECT_FALSE(m_scaler.pickHandle(h)) << "handle " << h;
    }
    EXPECT_EQ(m_scaler.pickFace(), 0);
}

TEST_F(ScalerRendererTest, APressIsRefusedWhileAFaceIsHeldYetMarksTheDrag)
{
    m_scaler.setVisible(true);
    pressFace({0, 10, 0}, {4, 14, 4}, 0, {10, 30, 40});
    m_scaler.m_bDragging = false;
    EXPECT_FALSE(m_scaler.touchBegin(0, 0));
    EXPECT_TRUE(m_scaler.m_bDragging);
    EXPECT_EQ(takeCalls(), "");

    // Hidden: nothing picks; a press still begins and holds nothing.
    m_scaler.touchEnd(0, 0);
    m_scaler.setVisible(false);
    takeCalls();
    EXPECT_EQ(m_scaler.pickFace(), -1);
    EXPECT_FALSE(m_scaler.pickHandle(0));
    EXPECT_TRUE(m_scaler.touchBegin(over(m_touch).x, over(m_touch).y));
    EXPECT_EQ(m_scaler.getPickedFace(), -1);
    EXPECT_EQ(takeCalls(), "begin");
}

TEST_F(ScalerRendererTest, ADragWhoseRayMissesItsPlaneMovesNothingAndSendsNothing)
{
    m_scaler.setVisible(true);
    pressFace({0, 10, 0}, {4, 14, 4}, 0, {10, 30, 40});
    // Below the face's plane (y = 12), looking down: every ray leaves it.
    lookAt({2, -30, 2});
    EXPECT_FALSE(m_scaler.touchMove(640, 360));
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(m_scaler.getBoxMax(), Vector3(4, 14, 4));
}

TEST_F(ScalerRendererTest, TheHandleMeshAndPickBoxAreTheModels)
{
    EXPECT_FALSE(m_scaler.getHandlePickBox().isValid);
    ASSERT_TRUE(m_scaler.prepare());
    std::vector<float> mesh;
    appendVertices(mesh, m_scaler.getCubeCorners().data(), m_scaler.getCornerNormals().data(), 8);
    for (const Vector3& normal : m_scaler.getFaceNormals())
        mesh.insert(mesh.end(), {normal.x, normal.y, normal.z});
    appendQuads(mesh, m_scaler.getCubeFaces());
    appendQuads(mesh, m_scaler.getCubeFaceNormalIndices());
    appendVertices(mesh, m_scaler.getStemVertices().data(), m_scaler.getStemNormals().data(), 16);
    appendQuads(mesh, m_scaler.getStemQuads());
    const ZEPH::Box& box = m_scaler.getHandlePickBox();
    EXPECT_TRUE(box.isValid);
    mesh.insert(mesh.end(), {box.vMin.x, box.vMin.y, box.vMin.z, box.vMax.x, box.vMax.y, box.vMax.z});
    expectModel(mesh, meshModel("scaler 0.0425 0.45 0.014"));
}
}
