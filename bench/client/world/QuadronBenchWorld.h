#pragma once

#include "bench/support/GameMedia.h"
#include "bench/support/GameScriptEngine.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/entity/EntityClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "logic/instance/SceneManager.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/BasePart.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace QuadronBench
{
// A unit box part whose movement test hits nothing.
class BoxPart : public QUADRON::BasePart
{
public:
    QUADRON::SweepResult sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) override { return {}; }
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override
    {
        shape = std::make_shared<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    }
};

// The client world object with a world, a main player and a main camera of 100 x 100 pixels;
// the parts whose runtime ids are listed go with it, and the bodies listed after the physics
// world. A world whose blocks load is given the game's media tree (MEDIA_ROOT) first.
struct QuadronWorld
{
    explicit QuadronWorld(const char* mediaRoot = nullptr)
    {
        // Its blocks' first minimap colour read while the media is the current root's, as in a
        // game: a fixture's own root, made later, has no media tree.
        if (mediaRoot != nullptr)
        {
            media.emplace(mediaRoot, "quadron-world");
            QUADRON::BlockConfigManagerClient::placeholderMinimapColor();
        }
        QUADRON::BasePart::registerClass();
        quadron = ZEPH::Singleton<QUADRON::Quadron>::replace(20.0f);
        quadron->init();
        quadron->initWorld("", Bench::gameScriptEngine("part_operation_event"));
    }

    ~QuadronWorld()
    {
        for (std::int64_t id : parts)
            if (QUADRON::Instance* part = QUADRON::Instance::getByRuntimeId(id))
                part->destroy();
        quadron->world->getSceneManager()->processRemoveList();
        quadron->setMainPlayer(nullptr);
        player.reset();
        ZEPH::Singleton<QUADRON::Quadron>::destroy();
        bodies.clear();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

    // After the map: the player and the camera at the place looking along direction.
    ZEPH::CameraMain* addPlayerAndCamera(const ZEPH::Vector3& position, const ZEPH::Vector3& direction)
    {
        // Its class as the client's class registration leaves it; a player of an unregistered
        // class logs the lack.
        QUADRON::EntityClientMainPlayer::registerClass();
        player = std::make_unique<QUADRON::EntityClientMainPlayer>(nullptr, quadron->world, 1);
        quadron->setMainPlayer(player.get());
        if (ZEPH::CameraManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::CameraManager>::create();
        ZEPH::CameraMain* camera =
            ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
        camera->setWidth(100);
        camera->setHeight(100);
        camera->setPosition(position);
        camera->setDirection(direction);
        camera->update();
        return camera;
    }

    std::optional<Bench::GameMedia> media;
    QUADRON::Quadron* quadron = nullptr;
    std::unique_ptr<QUADRON::EntityClientMainPlayer> player;
    std::vector<std::int64_t> parts;
    std::vector<std::shared_ptr<QUADRON::InstanceRigidBody>> bodies;
};
}
