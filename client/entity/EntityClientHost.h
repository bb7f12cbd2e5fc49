#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
// What the client entities read of the client world object and the game settings it keeps,
// which sit above them: the client world object installs its host while it lives. Without one
// the entities see a world at 20 ticks a second, in third person, on no actor line.
class EntityClientHost
{
public:
    EntityClientHost() = default;
    virtual ~EntityClientHost() = default;
    EntityClientHost(const EntityClientHost&) = delete;
    EntityClientHost& operator=(const EntityClientHost&) = delete;

    // The partial tick of the frame being drawn, in [0, 1).
    virtual float partialTick() const { return 0.0f; }
    virtual float tickRate() const { return 20.0f; }
    // The main camera controller's follow flag: the camera turns the body, and the local
    // player's yaw and pitch reach the camera.
    virtual bool isCameraFollowingBody() const { return false; }
    // The person view: 0 the first-person view.
    virtual std::int32_t viewMode() const { return 1; }
    virtual bool isFirstPersonViewEnabled() const { return false; }
    // The game settings' switch for separate first-person actors.
    virtual bool isFirstPersonActorEnabled() const { return false; }
    // The game settings' current actor line; -1 for none.
    virtual std::int32_t currentActorLineNumber() const { return -1; }
    // The radial blur of the game settings, which follows the main player's motion while on.
    virtual bool isRadialBlurEnabled() const { return false; }
    virtual void setRadialBlur(float /*strength*/, const ZEPH::Vector2& /*centre*/) {}
    // The main camera's position.
    virtual ZEPH::Vector3 cameraPosition() const { return ZEPH::Vector3(0.0f, 0.0f, 0.0f); }
    // The main camera's pitch in degrees.
    virtual float cameraPitch() const { return 0.0f; }
    // The main camera's right and up vectors.
    virtual ZEPH::Vector3 cameraRight() const { return ZEPH::Vector3(1.0f, 0.0f, 0.0f); }
    virtual ZEPH::Vector3 cameraUp() const { return ZEPH::Vector3(0.0f, 1.0f, 0.0f); }

    // The installed host, or the defaults above; install(nullptr) goes back to the defaults.
    static const EntityClientHost& current();
    static EntityClientHost& currentForUpdate();
    static void install(EntityClientHost* host);

    // Milliseconds of one logic tick at the host's tick rate, truncated; at least 1.
    std::int32_t tickLengthMs() const;
};
}
