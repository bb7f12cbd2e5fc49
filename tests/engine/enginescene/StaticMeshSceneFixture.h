/*
 * Gives the static mesh tests a running scene over mesh files it writes itself. SetUp() creates
 * the managers, writes the files, and only then loads the scene, whose factory turns type 1 into
 * an ExposedStaticMesh. make() builds on that factory to hand out named objects that are not
 * prepared yet, so a test can still set them up.
 */
#pragma once

#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/enginescene/StaticMeshObject_Normal.h"
#include "engine/model/MeshManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ZEPH
{
// The using declarations let tests call chooseRenderQueue() directly and let the factory construct
// the object with its owning scene.
class ExposedStaticMesh : public StaticMeshObject_Normal
{
public:
    using StaticMeshObject_Normal::chooseRenderQueue;
    using StaticMeshObject_Normal::StaticMeshObject_Normal;
};

// A scene whose type 1 is a static mesh, over a game folder holding "mesh/rock.mesh" (a box
// 2 x 2.5 x 2) and its low-detail twin, with the scene manager and mesh manager running.
// The root goes first: its paths would otherwise replace the test's.
struct RootHolder
{
    RootHolder() { Singleton<Root>::create(); }
    ~RootHolder() { Singleton<Root>::destroy(); }
};

struct StaticMeshScene : testing::Test
{
    // Members are destroyed in reverse order, so the root also outlives the files, the recorder
    // and the scene.
    RootHolder root;
    SceneFiles files;
    MessageRecorder recorder;
    std::unique_ptr<TestScene> scene;

    void SetUp() override
    {
        Singleton<MeshManager>::create();
        Singleton<SceneManager>::create()->initialize();
        files.write("mesh/rock.mesh", meshStream(2, {MeshRecord{}}));
        files.write("mesh/rock_low.mesh", meshStream(2, {MeshRecord{}}));
        files.write("mesh/lone.mesh", meshStream(2, {MeshRecord{}}));
        files.write("s.scene", "<BlockSize>128, 0</BlockSize><BlockCount>4, 0</BlockCount><GameObjectRoot/>");
        scene = std::make_unique<TestScene>("", "s", 0.0f);
        scene->factory = [](Scene* owner, std::uint32_t type) -> GameObject* {
            return type == 1 ? new ExposedStaticMesh(owner) : nullptr;
        };
        scene->loadSceneFromXml();
    }
    void TearDown() override
    {
        // The scene goes first, while the managers its objects were built with still exist.
        scene.reset();
        SceneManager::Instance()->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        Singleton<MeshManager>::destroy();
    }
    ExposedStaticMesh* make(const std::string& name, const std::string& resource)
    {
        // The cast holds only because the factory returns an ExposedStaticMesh for type 1; a test
        // that replaces the factory must keep that.
        auto* object = static_cast<ExposedStaticMesh*>(scene->createGameObject(1));
        object->setName(name.c_str());
        object->setResource(resource.c_str());
        return object;
    }
};
}
