#include "tests/client/debug/DebugDrawFrameFixture.h"

#include "engine/helpergeometry/QueryObject.h"
#include "engine/math/Box.h"

#include <memory>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0x00FF00FF;

class DebugDrawGoldenTest : public DebugDrawFrameFixture
{
protected:
    // Horizontal red lines 10 in front of the camera across rows 7 and 8 of the target, wider
    // than the quad in the middle.
    void linesBehind()
    {
        for (int i = 0; i <= 8; ++i)
        {
            const float y = -0.6f + 0.15f * float(i);
            m_pDebug->drawLine(ZEPH::Vector3(-6, y, -10), ZEPH::Vector3(6, y, -10), kRed);
        }
    }
};
}

TEST_F(DebugDrawGoldenTest, DepthTestedLinesHideBehindSolidsAndSpheresOnTopDoNot)
{
    // A grey quad at half depth over the middle of the screen, drawn before the debug queue.
    quad("Scene", colourMaterial(ZEPH::Color(0.5f, 0.5f, 0.5f, 1.0f)), -0.4f, -0.4f, 0.4f, 0.4f, 0.0f)
        ->addToRenderQueue();
    beginTarget();
    linesBehind();
    drawFrame();
    EXPECT_TRUE(pixelIs(8, 8, {128, 128, 128, 255})) << "the quad covers the line";
    EXPECT_TRUE(pixelIs(2, 8, {255, 0, 0, 255})) << "beside the quad the line shows";

    // The same sphere without depth test draws its equator (at the height of row 8) over the
    // quad; with it, the quad hides the sphere.
    const ZEPH::Vector3 centre(0.0f, 0.4276f, -10.0f);
    for (const bool depthTest : {true, false})
    {
        SCOPED_TRACE(depthTest);
        quad("Scene", colourMaterial(ZEPH::Color(0.5f, 0.5f, 0.5f, 1.0f)), -0.4f, -0.4f, 0.4f, 0.4f, 0.0f)
            ->addToRenderQueue();
        beginTarget();
        m_pDebug->drawSphere(centre, 3.0f, kGreen, depthTest);
        drawFrame();
        if (depthTest)
            EXPECT_TRUE(pixelIs(8, 8, {128, 128, 128, 255}));
        else
            EXPECT_TRUE(pixelIs(8, 8, {0, 255, 0, 255}));
    }
}

TEST_F(DebugDrawGoldenTest, ASideBoxBlendsHalfOverTheBackground)
{
    // Background (51, 102, 153); the box red at alpha 128/255 = 0.502. The middle pixel sees its
    // front and back faces, so it is blended twice:
    //   once:  0.502 * (255, 0, 0) + 0.498 * (51, 102, 153) = (153.4, 50.8, 76.2)
    //   twice: 0.502 * (255, 0, 0) + 0.498 * (153.4, 50.8, 76.2) = (204.4, 25.3, 37.9)
    beginTarget(Size, ZEPH::Color(0.2f, 0.4f, 0.6f, 1.0f));
    m_pDebug->drawSideBox(ZEPH::Box(ZEPH::Vector3(-1, -1, -6), ZEPH::Vector3(1, 1, -4)), 0xFF000080, true);
    drawFrame();
    EXPECT_TRUE(pixelIs(8, 8, {204, 25, 38}));
    EXPECT_TRUE(pixelIs(0, 0, {51, 102, 153})) << "outside the box the background stays";
    const ZEPH::QueryObject* side = m_pDebug->getSideBatch(true).getQueryObject();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->getName(), "DebugDrawSide");
    EXPECT_EQ(m_pDebug->getSideBatch(false).getQueryObject()->getName(), "DebugDrawSideWithoutDept");
    EXPECT_TRUE(m_pDebug->getSideBatch(true).getVertices().empty()) << "flushed";
}

TEST_F(DebugDrawGoldenTest, AnOutlineOfFourPointsFlushesFourPrisms)
{
    m_pDebug->drawSideOutline({{0, 0, -5}, {1, 0, -5}, {1, 1, -5}, {0, 1, -5}}, 0.02f, 0xFFFFFFFF, false);
    drawFrame();
    const ZEPH::QueryObject* side = m_pDebug->getSideBatch(false).getQueryObject();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->getVertexCount(), 32u);
    EXPECT_EQ(side->getIndexCount(), 4u * 6u * 6u);
    // Each quad is (a, b, c) and (c, d, a); the first of the second prism starts at vertex 8.
    const std::uint16_t* indices = side->getIndices();
    const std::uint16_t firstQuad[6] = {8, 9, 10, 10, 11, 8};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[36 + i], firstQuad[i]);
}

TEST_F(DebugDrawGoldenTest, TouchFacesAndPivotMarkersBecomeOutlinesOnTheirSideBatches)
{
    const std::vector<DebugDraw::Polygon> triangle = {{{0, 0, -5}, {1, 0, -5}, {1, 1, -5}}};
    const std::vector<DebugDraw::Polygon> square = {{{0, 0, -5}, {1, 0, -5}, {1, 1, -5}, {0, 1, -5}}};
    DebugDraw::WorldHooks& hooks = DebugDraw::worldHooks();
    hooks.touchFaces = [&triangle] { return &triangle; };
    hooks.pivotMarkers = [&square] { return &square; };
    drawFrame();
    EXPECT_EQ(m_pDebug->getSideBatch(true).getQueryObject()->getVertexCount(), 0u) << "switched off";
    m_pDebug->setSwitch(DebugDraw::DrawTouchPartFaceEffect, true);
    m_pDebug->setSwitch(DebugDraw::DrawPivotVertex, true);
    drawFrame();
    EXPECT_EQ(m_pDebug->getSideBatch(true).getQueryObject()->getVertexCount(), 3u * 8u);
    EXPECT_EQ(m_pDebug->getSideBatch(false).getQueryObject()->getVertexCount(), 4u * 8u);
    hooks = {};
}

TEST_F(DebugDrawGoldenTest, SwitchedOffTheBatchesGiveBackTheirGpuObjects)
{
    m_pDebug->drawLine(ZEPH::Vector3(0, 0, -5), ZEPH::Vector3(1, 0, -5), kRed);
    drawFrame();
    for (ZEPH::SimpleGeometryRenderer* batch :
         {&m_pDebug->getLines(), &m_pDebug->getLinesOnTop(), &m_pDebug->getSolids()})
        EXPECT_NE(batch->getMaterial(), nullptr);
    m_pDebug->setSwitch(DebugDraw::Enabled, false);
    drawFrame();
    for (ZEPH::SimpleGeometryRenderer* batch :
         {&m_pDebug->getLines(), &m_pDebug->getLinesOnTop(), &m_pDebug->getSolids()})
    {
        EXPECT_EQ(batch->getMaterial(), nullptr);
        EXPECT_FALSE(batch->isPrepared());
        EXPECT_EQ(batch->getRenderable().getMaterial(), nullptr);
        EXPECT_EQ(batch->getRenderable().renderInput, nullptr);
    }
    EXPECT_TRUE(m_pScene->getRenderQueue("DebugDraw")->getRenderables().empty());
}
}
