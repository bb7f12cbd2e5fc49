#pragma once

#include "engine/math/Vector3.h"

namespace QUADRON
{
class GameSettings;
class MapInstance;
}

namespace Cinemachine
{
// What the brain tells the client's top game object each frame. The application's link goes
// to the one client world object; tests give their own.
class BrainWorldLink
{
public:
    virtual ~BrainWorldLink() = default;
    virtual void setViewerPosition(const ZEPH::Vector3& position) = 0;
    virtual void setViewerLookAt(const ZEPH::Vector3& point) = 0;
    // False while the game's world does not exist.
    virtual bool hasWorld() const = 0;
    // "client_event"(name, value) in the world's scripts; an error there is reported only.
    virtual void clientEvent(const char* name, float value) = 0;
    // The client's game settings with their mouse samples; null without the client world object.
    virtual QUADRON::GameSettings* gameSettings() const = 0;
    // The map shown, whose physics world answers the camera's obstacle ray; null without one.
    virtual QUADRON::MapInstance* currentMap() const = 0;
};
}
