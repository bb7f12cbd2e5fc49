#pragma once

#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/media/shader/MediaShaderTest.h"

#include "engine/actor/ActorManager.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/MeshManager.h"
#include "engine/rendercore/Material.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport
{
// The sample player in the game folder: its skeleton, skin and animations as the build writes
// them (builtFolder) and its actor file (sourceFolder).
inline void writeSamplePlayer(const std::string& builtFolder, const std::string& sourceFolder)
{
    const std::string game = ZEPH::ResourceRootPaths::current()->getGamePath().c_str();
    std::filesystem::create_directories(game);
    const auto copy = [&game](const std::string& folder, const char* file) {
        std::ofstream(game + "/" + file, std::ios::binary) << fileBytes(folder + "/" + file);
    };
    for (const char* file : {"player.skel", "player.skin", "player_idle.anim", "player_walk.anim"})
        copy(builtFolder, file);
    copy(sourceFolder, "player.actor");
}

// What actors are drawn with, forward under the new lighting on GLES 3: the mesh, skeleton and
// animation managers, the scene manager with the media's queues, and the actor manager with its
// materials and render queues. Made over a renderer and the media's programs.
class ActorSceneManagers
{
public:
    // The scene manager, or null when it could not be initialised.
    ZEPH::SceneManager* create(ZEPH::Root& root)
    {
        ZEPH::RenderSettings& settings = root.getRenderSettings();
        settings.world().glesVersion = 3;
        settings.world().enableNewLighting = true;
        settings.setDeferredRendering(false);
        m_bCreated = true;
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        m_pScene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        if (!m_pScene->initialize())
            return nullptr;
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(settings);
        actors->initActorMaterials();
        actors->initRenderQueues();
        return m_pScene;
    }
    // Also after a create whose scene manager failed.
    void destroy()
    {
        if (!m_bCreated)
            return;
        m_bCreated = false;
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Material::clearCurrent();
        if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
            scene->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::AnimManager>::destroy();
        ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        m_pScene = nullptr;
    }

private:
    ZEPH::SceneManager* m_pScene = nullptr;
    bool m_bCreated = false;
};

// The root, the media's programs and materials over a renderer, the sample player in the game
// folder and the managers actors are drawn with. Without a renderer SetUp stops after the media
// and m_pScene stays null; the tests fail then.
class ActorSceneTest : public ZEPH::MediaShaderTest
{
protected:
    void SetUp() override
    {
        m_pRoot = ZEPH::Singleton<ZEPH::Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        writeSamplePlayer(PELORIN_SAMPLE_ACTOR_DIR, PELORIN_SAMPLE_ACTOR_SOURCES);
        m_pScene = m_managers.create(*m_pRoot);
        ASSERT_NE(m_pScene, nullptr);
    }
    void TearDown() override
    {
        m_managers.destroy();
        MediaShaderTest::TearDown();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    ZEPH::Root* m_pRoot = nullptr;
    ZEPH::SceneManager* m_pScene = nullptr;

private:
    ActorSceneManagers m_managers;
};
}
