// The irregular renderer's fans as custom tasks of the GUI render manager, without a device.
#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"
#include "tests/engine/guiimage/PolygonPoints.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// Puts the irregular renderer into a GUI render manager of 640 x 480. Both are singletons, so each
// test builds its own pair and takes it down again.
class GUIRenderIrregularTest : public ::testing::Test
{
protected:
    GUIRenderIrregularTest()
    {
        LogCapture::install();
        // The factory goes in before the manager is created, because the manager makes the
        // renderer through it and Instance is read straight after.
        GUIRenderIrregular::installInRenderManager();
        m_pRender = Singleton<GUIRenderManager>::create(640, 480);
        m_pIrregular = GUIRenderIrregular::Instance();
    }
    ~GUIRenderIrregularTest() override
    {
        Singleton<GUIRenderManager>::destroy();
        Singleton<GUIRenderIrregular>::destroy();
        // The factory is set on the class, not on a manager, so without this line it would outlive
        // the fixture.
        GUIRenderManager::SetIrregularRendererFactory(nullptr);
    }

    // The reference is to the live front list, so its size before and after a call shows whether
    // that call queued a task.
    std::vector<GUIRenderManager::DrawInfo>& records() { return m_pRender->GetFrontList().records; }

    GUIRenderManager* m_pRender = nullptr;
    GUIRenderIrregular* m_pIrregular = nullptr;
};
}

TEST_F(GUIRenderIrregularTest, TheRenderManagerMakesItWithItsOwnMaterial)
{
    ASSERT_NE(m_pIrregular, nullptr);
    ASSERT_TRUE(m_pIrregular->GetMaterial());
    EXPECT_EQ(m_pIrregular->GetMaterial()->getName(), "MaterialGuiIrregular");
}

// Each polygon queues a task; the first task run draws the store and empties it, so a later one
// of the frame finds nothing.
TEST_F(GUIRenderIrregularTest, EachFanQueuesATaskAndTheFirstTaskEmptiesTheStore)
{
    m_pIrregular->AddTriangleToBuffer(Vector3(1, 1, 0), Color(1, 0, 0, 1), polygon(4));
    EXPECT_EQ(m_pIrregular->GetStore().getTriangleCount(), 4);
    EXPECT_EQ(m_pIrregular->GetStore().getVertexCount(), 12);
    m_pIrregular->AddTriangleToBuffer(Vector3(1, 1, 0), Color(1, 0, 0, 1), polygon(31));
    m_pIrregular->AddTriangleToBuffer(Vector3(1, 1, 0), Color(1, 0, 0, 1), polygon(2));
    // The polygons of 31 and 2 points are refused and queue nothing, so the first fan's task
    // stands alone.
    EXPECT_EQ(records().size(), 1u);
    m_pIrregular->AddTriangleToBuffer(Vector3(1, 1, 0), Color(0, 1, 0, 1), polygon(5));
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(m_pIrregular->GetStore().getTriangleCount(), 9);

    m_pRender->GetFrontList().taskOf(records()[0])();
    EXPECT_EQ(m_pIrregular->GetStore().getTriangleCount(), 0);
    EXPECT_EQ(m_pIrregular->GetStore().getVertexCount(), 0);
    m_pRender->GetFrontList().taskOf(records()[1])();
    EXPECT_EQ(m_pIrregular->GetStore().getTriangleCount(), 0);

    // A full store logs and queues nothing.
    for (int i = 0; i < 6; ++i)
        m_pIrregular->AddTriangleToBuffer(Vector3(), Color(), polygon(5));
    // Six fans of 5 points fill the store with its 30 triangles, so the count is taken here,
    // before the fan that no longer fits.
    const std::size_t queued = records().size();
    m_pIrregular->AddTriangleToBuffer(Vector3(), Color(), polygon(3));
    EXPECT_EQ(records().size(), queued);
    EXPECT_EQ(LogCapture::countContaining("triangle renderable num is full!"), 1u);
}
}
