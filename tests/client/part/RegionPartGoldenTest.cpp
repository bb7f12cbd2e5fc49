// An unselected and a selected region part of an editor world drawn by the debug drawer on
// the surfaceless frame buffer, against their golden picture: each box outlined over its
// translucent fill, the selected one's fill denser.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/part/region-parts-editor.ppm, and if it is right
//     convert build-sanitize/tests/client/part/region-parts-editor.ppm tests/client/part/golden/region-parts-editor.png
#include "tests/client/debug/DebugDrawFrameFixture.h"
#include "tests/support/GoldenImageCompare.h"

#include "client/part/RegionPartClient.h"
#include "client/scene/SceneClient.h"
#include "logic/instance/Workspace.h"
#include "logic/world/World.h"

#include <memory>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::int32_t kSide = 64;

class RegionPartGoldenTest : public DebugDrawFrameFixture
{
protected:
    void SetUp() override
    {
        DebugDrawFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegionPartClient::registerClass();
        m_pWorld = std::make_unique<World>();
        m_pWorld->setEditor(true);
        m_pClientScene = std::make_unique<SceneClient>(1, nullptr, m_pWorld.get());
    }

    void TearDown() override
    {
        for (RegionPartClient* region : m_regions)
        {
            region->setParent(nullptr);
            region->markRemoved();
            delete region;
        }
        m_pClientScene.reset();
        if (m_pWorld != nullptr)
            m_pWorld->setEditor(false);
        m_pWorld.reset();
        DebugDrawFrameFixture::TearDown();
    }

    RegionPartClient* addRegion(const ZEPH::Vector3& position, const ZEPH::Vector3& size, bool selected)
    {
        auto* region = new RegionPartClient();
        m_regions.push_back(region);
        region->setParent(m_pClientScene->getRoot());
        region->setPosition(position);
        region->setSize(size);
        region->setIsSelectInEditor(selected);
        return region;
    }

    // The frame, as RGB rows from the top.
    std::vector<std::uint8_t> drawnPicture()
    {
        drawFrame();
        std::vector<std::uint8_t> rgba(std::size_t(kSide) * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return TestSupport::rgbRowsFromTop(rgba, kSide, kSide);
    }

    std::unique_ptr<World> m_pWorld;
    std::unique_ptr<SceneClient> m_pClientScene;
    std::vector<RegionPartClient*> m_regions;
};
}

TEST_F(RegionPartGoldenTest, AnUnselectedAndASelectedRegionPartInTheEditor)
{
    beginTarget(kSide, ZEPH::Color(0.2f, 0.3f, 0.4f, 1.0f));
    for (RegionPartClient* region : {addRegion(ZEPH::Vector3(-1.6f, -0.4f, -7.0f), ZEPH::Vector3(2.0f, 2.0f, 2.0f), false),
                                     addRegion(ZEPH::Vector3(1.5f, 0.6f, -8.0f), ZEPH::Vector3(1.5f, 3.0f, 1.5f), true)})
        region->render(nullptr, 0.0f);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PART_GOLDENS) + "/region-parts-editor.png",
                                           std::string(PELORIN_PART_DRAWN) + "/region-parts-editor.ppm", drawnPicture(), kSide, kSide,
                                           "2%", 4));
}
}
