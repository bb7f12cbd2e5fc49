#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptHandled.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class EntityClient;
class MoveBase;

// The base of the local player's controls: the input scripts give, the enable switch, and the
// state of the movement packets sent to the server. A control does not own its entity; the
// entity drops its control when either goes away. Main thread only. Scripts hold it by handle:
// the world replaces the control when the player's kind of movement changes.
class ControlBase : public LUA_REGISTER::ScriptHandled<ControlBase>
{
public:
    using MovePacket = C2SPacket<5>;

    ControlBase() = default;
    virtual ~ControlBase();
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    // One logic tick; run by the entity's tick before its own.
    virtual void tick() {}
    // The move input back to 0.
    virtual void reset();
    virtual bool hasMoveInput() const { return m_forward != 0.0f || m_strafe != 0.0f; }
    // The old entity stops moving, the control takes the new one (null: none); its input is
    // reset. The entity is not told.
    virtual void attach(EntityClient* entity);

    // Jumps by the move input turned by the view yaw; false when disabled, without an entity or
    // a move controller, or when the controller refuses. A jump raises "onPlyerJump".
    bool jump();
    // The movement packet of the tick: built from the entity, sent when something the server
    // must see changed or after the send delay while the player keeps moving or turning.
    void sendMovePacket();
    // Ticks to wait since the last send before the packet goes, or -1 when nothing is new (or
    // there is no entity). At a turning point of the movement the packet becomes the one built
    // at that point.
    std::int32_t getSendDelay(std::shared_ptr<MovePacket>& packet);

    // The entity going away: a control that moves it forgets it.
    void detachEntity(const EntityClient* entity);

    // The script method "setMove".
    void setMove(float forward, float strafe)
    {
        m_forward = forward;
        m_strafe = strafe;
    }
    void setBraking(bool braking) { m_bBraking = braking; }
    EntityClient* getEntity() const { return m_pEntity; }
    void setEnable(bool enable) { m_bEnable = enable; }
    bool isEnabled() const { return m_bEnable; }
    float getForward() const { return m_forward; }
    float getStrafe() const { return m_strafe; }
    float getVerticalSpeed() const { return m_verticalSpeed; }
    std::int32_t getLastSendTick() const { return m_lastSendTick; }
    void setLastSendTick(std::int32_t tick) { m_lastSendTick = tick; }
    void setControlVersion(std::uint16_t version) { m_controlVersion = version; }

    // Calls the script global "player_event" of the main player's world with the main player,
    // the text and the values. A script error is reported by the script engine and goes no further.
    template <typename... Args>
    void raisePlayerEvent(Entity& mainPlayer, const ZEPH::String& text, const Args&... args) const;

    // The fields, in their order; the script property "enable" writes m_bEnable.
    EntityClient* m_pEntity = nullptr;
    bool m_bEnable = true;
    float m_forward = 0.0f;
    float m_strafe = 0.0f;
    float m_verticalSpeed = 0.0f;
    bool m_bBraking = false;
    std::int32_t m_lastSendTick = 0;
    std::uint16_t m_controlVersion = 0;
    std::shared_ptr<MovePacket> m_lastSentPacket;
    std::shared_ptr<MovePacket> m_lastBuiltPacket;
    ZEPH::Vector3 m_lastSentPos{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_lastBuiltPos{0.0f, 0.0f, 0.0f};

protected:
    // The player the events name: the client world's main player, else the controlled entity.
    Entity* eventPlayer() const;
    // The move input turned by the yaw in degrees into world axes (x, z).
    ZEPH::Vector3 turnedInput(float yawDegrees) const;
    // The start of a moving tick: the entity's smoothing starts from where it stands now, or
    // from its place on what carries it; a carrier that is gone ends the hitching.
    static void beginMove(EntityClient& entity);
    // The smoothing of the tick's move runs from the tick over one tick.
    static void endMove(EntityClient& entity, std::uint32_t tick);
    // The walk: the input turned by the view yaw, or by the entity's own with
    // "moveByEntityRotationYaw", becomes the controller's wanted move, and the controller moves.
    void walkBy(EntityClient& entity, MoveBase& controller) const;
};

template <typename... Args>
void ControlBase::raisePlayerEvent(Entity& mainPlayer, const ZEPH::String& text, const Args&... args) const
{
    World* world = mainPlayer.getWorld();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr)
        return;
    engine->callFunction("player_event", &mainPlayer, text, args...);
}
}
