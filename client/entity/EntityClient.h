#pragma once

#include "logic/world/Entity.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace QUADRON
{
// An entity as the client draws it: its render mode (0 full, 1 and 2 cheaper) and the squared
// distance to the camera by which the client world object ranks players. The drawing arrives
// with the entity renderer.
class EntityClient : public Entity
{
public:
    static constexpr std::int32_t LocalPlayerKind = 4;
    static constexpr std::int32_t OtherPlayerKind = 6;

    using Entity::Entity;

    // Modes outside 0 to 2 are ignored.
    void setRenderMode(std::int32_t mode)
    {
        if (mode >= 0 && mode <= 2)
            m_nRenderMode = mode;
    }
    std::int32_t getRenderMode() const { return m_nRenderMode; }

    // Players are ranked for their render mode.
    bool isPlayer() const
    {
        const std::int32_t kind = getTypeCode();
        return kind == LocalPlayerKind || kind == OtherPlayerKind || m_bPlayerFlag;
    }
    // The "isPlayer" property.
    void setPlayerFlag(bool player) { m_bPlayerFlag = player; }
    virtual bool isLocalPlayer() const { return false; }
    // Only the local player is moved by this client's input.
    bool isControl() const override { return isLocalPlayer(); }

    // Interpolated eye position for rendering.
    ZEPH::Vector3 getRenderEyePos(float /*partialTick*/) const { return getPosition() + ZEPH::Vector3(0.0f, eyeHeight, 0.0f); }

    // The switch between the first- and the third-person actor arrives with the entity renderer.
    virtual void viewChange(std::int32_t /*mode*/, std::int32_t /*toThirdPerson*/) {}

    float renderDistanceSq = 0.0f;
    float eyeHeight = 1.62f;
    // The body's yaw and pitch as drawn, in degrees.
    float renderYaw = 0.0f;
    float renderPitch = 0.0f;

private:
    std::int32_t m_nRenderMode = 0;
    bool m_bPlayerFlag = false;
};

// The local player.
class EntityClientMainPlayer : public EntityClient
{
public:
    using EntityClient::EntityClient;
    // Spawns into the world with the display name; a null configuration is the defaults.
    EntityClientMainPlayer(std::shared_ptr<EntityConfig> config, World* world, std::int32_t objID,
                           const ZEPH::String& displayName)
        : EntityClient(std::move(config), world, objID)
    {
        setEntityName(displayName);
    }
    std::int32_t getTypeCode() const override { return LocalPlayerKind; }
    bool isLocalPlayer() const override { return true; }

    // HP and VP from the live properties, announced to the scripts.
    void onHpVpChanged() { resetData(); }

    // The platform account the player is signed in with.
    ZEPH::String platformUserName;
};
}
