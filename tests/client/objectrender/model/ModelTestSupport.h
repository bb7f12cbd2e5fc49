#pragma once

#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/model/MeshManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/thread/StreamThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// A root, a game folder that resources are read from, the mesh manager and the engine scene
// manager with a current camera, and a stream thread that runs only when a test starts it.
struct ModelScene : testing::Test
{
    struct RootHolder
    {
        RootHolder() { ZEPH::Singleton<ZEPH::Root>::create(); }
        ~RootHolder() { ZEPH::Singleton<ZEPH::Root>::destroy(); }
    };

    RootHolder root;
    ZEPH::SceneFiles files;
    std::unique_ptr<ZEPH::StreamThread> stream;
    std::unique_ptr<ZEPH::Camera> camera;

    void SetUp() override
    {
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create()->initialize();
        camera = ZEPH::cameraAt(ZEPH::Vector3(0.0f, 0.0f, 5.0f));
    }
    void TearDown() override
    {
        stopStream();
        camera.reset();
        ZEPH::SceneManager::Instance()->shutdown();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
    }

    void writeMesh(const std::string& name) { files.write(name, ZEPH::meshStream(2, {ZEPH::MeshRecord{}})); }
    void startStream()
    {
        stream = std::make_unique<ZEPH::StreamThread>();
        stream->Startup();
    }
    void stopStream()
    {
        if (stream == nullptr)
            return;
        stream->Shutdown();
        stream.reset();
    }
    // Answers the stream thread's events until the condition holds, or the deadline passes.
    template <typename Done>
    bool answerUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            stream->RespondEvents();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};
