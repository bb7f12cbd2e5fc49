#pragma once

#include "client/objectrender/PartModel.h"
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QUADRON
{
// Part models drawn on headless Mesa: the media's programs, the root and scene manager, the
// mesh manager and the actor manager's part materials and queues, with a built mesh copied into
// the game folder, a two-texel paint and a frame drawn by the scene's passes. A subclass draws
// only when m_pScene is set.
class PartModelSceneTest : public ZEPH::MediaSceneTest
{
protected:
    static constexpr std::int32_t Side = 64;

    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        ZEPH::RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().meshPartAsyncLoad = false;
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::ActorManager::connectRenderSettings(settings);
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        actors->initActorMaterials();
        actors->initRenderQueues();
    }

    void TearDown() override
    {
        m_pFrame.reset();
        if (m_pPaint != nullptr)
            ZEPH::TextureManager::Instance()->releaseResource(m_pPaint, false);
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        MediaSceneTest::TearDown();
    }

    void copyToGame(const char* built, const std::string& name) const
    {
        const std::filesystem::path target = std::filesystem::path(gameFolder()) / name;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
    }

    // Two texels side by side (bytes blue, green, red, alpha each) as the model's texture:
    // filtered and repeated across the mesh, the first pure where the first texture coordinate
    // is a quarter, the second at three quarters, the two mixed at the edges. A second paint
    // replaces the first.
    void paint(PartModel& model, const std::uint8_t (&bgra)[8])
    {
        ZEPH::Buffer pixels(sizeof(bgra));
        std::memcpy(pixels.getData(), bgra, sizeof(bgra));
        if (m_pPaint != nullptr)
            ZEPH::TextureManager::Instance()->releaseResource(std::exchange(m_pPaint, nullptr), false);
        m_pPaint = ZEPH::TextureManager::Instance()->createManual("PartModelSceneTest_paint", ZEPH::Texture::TT_2D,
                                                                  ZEPH::PF_RGBA8_UNORM, 6, 2, 1, 1, 1, pixels, true);
        ASSERT_NE(m_pPaint, nullptr);
        model.getMesh()->getSubMesh(0)->setTexture(0, m_pPaint);
        for (ZEPH::Renderable* renderable : model.getEntity()->getRenderables())
            renderable->getMaterial()->setTexture(0, m_pPaint);
    }

    // The main camera at eye looking at target, and a frame of the side to draw into.
    void aimAt(const ZEPH::Vector3& eye, const ZEPH::Vector3& target)
    {
        TestSupport::aimMainCamera(*m_pScene->getMainCamera(), eye, target, 0.9f, 100.0f, Side);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(Side);
    }

    // What the models queued, drawn by the scene's passes onto the background; RGBA rows from
    // the bottom.
    std::vector<std::uint8_t> drawFrame()
    {
        m_pFrame->begin(Background.r, Background.g, Background.b, Background.a);
        m_pRenderer->restoreDefaultStates();
        m_pFrame->bind();
        m_pScene->renderScene();
        return m_pFrame->read();
    }

    // The frame drawn now against the golden picture, by ImageMagick; the drawn one is kept.
    bool frameMatches(const std::string& golden, const std::string& drawn)
    {
        return TestSupport::matchesGolden(golden, drawn, TestSupport::rgbRowsFromTop(drawFrame(), Side, Side), Side,
                                          Side, "3%", 20);
    }

    inline static const ZEPH::Color Background{0.25f, 0.5f, 0.75f, 1.0f};
    ZEPH::Texture* m_pPaint = nullptr;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};
}
