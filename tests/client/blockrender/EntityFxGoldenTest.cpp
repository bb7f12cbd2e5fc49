// One destroyed stone block's pieces, seeded, four ticks old, drawn by the tess manager's effect
// pass on headless Mesa from a fixed camera, against a golden image compared by ImageMagick.
#include "tests/client/blockrender/EntityFxRenderFixture.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/math/Math.h"
#include "engine/scene/CameraMain.h"

#include <string>

namespace
{
constexpr std::int32_t kSide = 192;
constexpr int kMostDifferingPixels = 40;

TEST_F(EntityFxRenderTest, ADestroyedStoneBlocksPiecesAreDrawnAsTheirGolden)
{
    ZEPH::BlockVertexLayoutChoice::fix(2);
    const ZEPH::Vector3 block(0.0f, 64.0f, 0.0f);
    const ZEPH::Vector3 eye(0.5f, 64.2f, 3.4f);
    manager->getRandom().setSeed(2026);
    ZEPH::Math::UnitRandom(5);
    manager->addBlockDestroyEffects(block, Stone, 0);
    for (int tick = 0; tick < 4; ++tick)
        manager->updateEffects();

    ZEPH::CameraMain main(ZEPH::Camera::Perspective, false);
    TestSupport::aimMainCamera(main, eye, eye + ZEPH::Vector3(0.0f, 0.0f, -1.0f), 1.0f, 50.0f, kSide);
    // Yaw 0 and pitch 0: the quads face down -z.
    camera.position = eye;
    camera.horizontal = ZEPH::Vector3(1.0f, 0.0f, 0.0f);
    camera.vertical = ZEPH::Vector3(0.0f, 1.0f, 0.0f);
    TestSupport::OffscreenFrame target(kSide);
    frame(0.5f);
    ASSERT_EQ(drawnQuads(), 64u);

    target.begin(0.55f, 0.7f, 0.9f, 1.0f);
    m_pRenderer->restoreDefaultStates();
    const ZEPH::Matrix4 viewProjection = main.getViewProjectionMatrix();
    m_pTess->endRender1(&viewProjection, true);
    const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(target.read(), kSide, kSide);
    ZEPH::Camera::getDefaultCamera().setActive();
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PARTICLE_GOLDENS) + "/destroyed-block-particles.png",
                                           std::string(PELORIN_PARTICLE_DRAWN) + "/destroyed-block-particles.ppm", rgb, kSide,
                                           kSide, "3%", kMostDifferingPixels));
}
}
