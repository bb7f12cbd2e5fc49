#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class MapInstance;
class RenderGlobalInterface;
class DataPacket;
class EntityClient;
class GameSettings;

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

    // What the entity renderer and the main player read of the scene and the game settings.
    // The map whose chunks light the actors; null for none.
    virtual MapInstance* currentMap() const { return nullptr; }
    // The scene's switch for lighting actors from the voxel light.
    virtual bool isActorVoxelLightOn() const { return true; }
    // The hiding switches of the game settings.
    virtual bool isHidePlayerOnly() const { return false; }
    virtual bool isHideSelf() const { return false; }
    virtual bool isHideOtherPlayers() const { return false; }
    virtual bool isHideName() const { return false; }
    virtual bool isEditorRunning() const { return false; }
    virtual bool isHideMainPlayerInEditor() const { return false; }
    // The scene's actor brightness, for actors that follow the scene's light.
    virtual ZEPH::Color actorBrightness() const { return ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f); }
    // Whether the current person view lets heads follow the view.
    virtual bool isHeadFollowAllowed() const { return true; }
    // Writes the current and the previous viewer yaw or pitch.
    virtual void setViewerYawNow(float /*degrees*/) {}
    virtual void setViewerPitchNow(float /*degrees*/) {}
    // The render global, whose particle spawner draws the eating particles; null for none.
    virtual RenderGlobalInterface* renderGlobal() const { return nullptr; }
    // What the player control reads and places of the client world (ControlBase.cpp,
    // PlayerControl*.cpp). The view's yaw at the current tick and its current pitch, in degrees.
    virtual float viewYaw() const { return 0.0f; }
    virtual float viewPitch() const { return 0.0f; }
    // Places the view at the point with the angles, blended over the ticks.
    virtual void setViewerPos(const ZEPH::Vector3& /*point*/, float /*yaw*/, float /*pitch*/, float /*blend*/) {}
    virtual EntityClient* mainPlayer() const { return nullptr; }
    // Told by each entity as it is deleted: whatever the host keeps of it must go.
    virtual void forgetEntity(const EntityClient& /*entity*/) {}
    // The touches on the 3-D scene.
    virtual std::int32_t sceneTouchCount() const { return 0; }
    virtual void setShadowCenter(const ZEPH::Vector3& /*point*/) {}
    // The client world's game settings; null for the defaults.
    virtual const GameSettings* gameSettings() const { return nullptr; }
    // To the game server through the client network, while there is one.
    virtual void sendPacket(std::shared_ptr<DataPacket> packet) const;

    // The installed host, or the defaults above; install(nullptr) goes back to the defaults.
    // Inline, since every entity's action choice asks for it.
    static const EntityClientHost& current() { return currentForUpdate(); }
    static EntityClientHost& currentForUpdate()
    {
        static EntityClientHost s_defaults;
        return s_installed != nullptr ? *s_installed : s_defaults;
    }
    static void install(EntityClientHost* host) { s_installed = host; }

    // Milliseconds of one logic tick at the host's tick rate, truncated; at least 1.
    std::int32_t tickLengthMs() const;

private:
    static inline EntityClientHost* s_installed = nullptr;
};
}
