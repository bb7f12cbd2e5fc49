#pragma once

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "client/part/CSGShapeClient.h"
#include "client/part/PartClient.h"
#include "client/part/PartOperationClient.h"
#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"
#include "engine/thread/VisualObjectEventMgr.h"
#include "logic/csg/Decal.h"
#include "tests/client/scene/SceneClientTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace PartClientTest
{
// A twin made by its logic class's creator, placed under the root at the position with no
// owner; null when the creator makes another class.
template <typename Twin>
Twin* placeTwin(const char* className, QUADRON::Instance* root, const ZEPH::Vector3& position)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance(className);
    if (made == nullptr || !made->isKindOf(Twin::staticTypeName()))
        return nullptr;
    auto* twin = static_cast<Twin*>(made);
    twin->setNetworkOwner(QUADRON::BasePart::NoOwner);
    twin->setPosition(position);
    twin->setParent(root);
    return twin;
}

// The client scene of the shape fixture's client world, with what part models need: the root,
// the mesh, scene and actor managers with the built-in part materials, the model manager with
// the part-model maker, the scene manager's main camera as the scene's camera, and a smoothing
// clock the test sets. Surfaces are built at once unless the test starts the stream thread,
// with which the client builds them on the scene's worker.
class PartClientFixture : public SceneClientTest::SceneClientFixture
{
protected:
    void SetUp() override
    {
        root = ZEPH::Root::create();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        scenes = ZEPH::Singleton<ZEPH::SceneManager>::create();
        scenes->initialize();
        ZEPH::Singleton<ZEPH::ActorManager>::create()->initActorMaterials();
        ZEPH::Singleton<QUADRON::ModelManager>::create();
        QUADRON::PartModel::installModelMakers();
        QUADRON::Decal::registerClass();
        QUADRON::PartClient::registerClass();
        QUADRON::PartOperationClient::registerClass();
        QUADRON::CSGShapeClient::setClock({[this] { return tick; }, [this] { return partial; }});
        SceneClientFixture::SetUp();
        clientWorld();
        mainCamera()->setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    }

    void TearDown() override
    {
        SceneClientFixture::TearDown();
        if (stream != nullptr)
            stream->Shutdown();
        stream.reset();
        QUADRON::CSGShapeClient::setClock({});
        ZEPH::Singleton<QUADRON::ModelManager>::destroy();
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        scenes->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    ZEPH::CameraMain* mainCamera() const { return scenes->getMainCamera(); }

    // From now on the client builds surfaces on the scene's worker.
    void buildOnWorker()
    {
        stream = std::make_unique<ZEPH::StreamThread>();
        stream->Startup();
    }

    // The twin the creator of the logic class name makes, not yet in the scene.
    template <typename Twin>
    Twin* create(const char* className)
    {
        QUADRON::Instance* made = QUADRON::Instance::createInstance(className);
        return made != nullptr && made->isKindOf(Twin::staticTypeName()) ? static_cast<Twin*>(made) : nullptr;
    }

    // The same, placed in the client scene with no owner.
    template <typename Twin>
    Twin* add(const char* className, const ZEPH::Vector3& position)
    {
        return placeTwin<Twin>(className, scene->getRoot(), position);
    }

    // Runs the scene's main-thread completions until done answers true, for up to ten seconds.
    bool completeUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            client->getShapeEventMgr()->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    ZEPH::Root* root = nullptr;
    ZEPH::SceneManager* scenes = nullptr;
    std::unique_ptr<ZEPH::StreamThread> stream;
    std::int32_t tick = 100;
    float partial = 0.0f;
};
}
