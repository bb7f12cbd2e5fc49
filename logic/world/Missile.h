#pragma once

#include "engine/memory/StlAllocator.h"
#include "logic/instance/InstanceType.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace LUA_REGISTER
{
class TableVisitor;
}

namespace QUADRON
{
class Instance;

// A projectile that an entity shoots: from its start tick it flies a displacement a tick,
// accelerating, falling, homing on or riding with a target, meets blocks, entities and parts by
// its configuration's actions and reports each event to the scripts' "missile_event". It never
// removes itself: vanished or orphaned, it asks the scripts for "destroy" on every tick. The
// client's missile builds and deletes it.
class Missile : public Object
{
public:
    // Keys replaced by distances, ordered, then handled one by one.
    struct Hit
    {
        TestTarget target;
        ZEPH::Vector3 normal{0.0f, 0.0f, 0.0f};
        ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
        float key = 0.0f;
    };
    using HitList = std::vector<Hit, ZEPH::SA<Hit>>;

    // A null configuration gives the missile one of its own with the defaults.
    Missile(std::shared_ptr<MissileConfig> config, World* world, std::int32_t objID);
    ~Missile() override;

    // Registers the class "Missile" under "Object" (not creatable) and its script class, once
    // per process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    void tick() override;

    std::int32_t getTypeCode() const override { return 10; }
    std::string getClassName() const override { return "Missile"; }
    Missile* asMissile() override { return this; }
    const Missile* asMissile() const override { return this; }

    // The launch table, key by key; a vector key that is no table counts as absent.
    virtual void initFromTable(const LUA_REGISTER::TableVisitor& table);

    void vanish();
    Entity* lastHitEntity() const;
    // Null once the part is gone.
    Instance* lastHitPart() const;
    const std::array<std::int32_t, 3>& lastHitBlock() const { return m_lastHitBlock; }

    // The contact actions; true when the contact handling stops.
    bool onBlockContact(float x, const ZEPH::Vector3& n);
    bool onEntityContact(std::int32_t id, float x, const ZEPH::Vector3& n);
    // Moves by d less a skin of 0.02; nothing for a shorter d.
    void advanceBy(const ZEPH::Vector3& d);
    void applyPhysicalRebound(const ZEPH::Vector3& n);
    // The normalised sum of the normals of the results whose key is below the first's plus t.
    static ZEPH::Vector3 averageNearNormal(const HitList& results, float t);
    static ZEPH::Vector3 reflect(const ZEPH::Vector3& v, const ZEPH::Vector3& n) { return v - n * (2.0f * n.dot(v)); }

    const std::shared_ptr<MissileConfig>& getMissileConfig() const { return m_missileConfig; }
    std::int32_t getStartTick() const { return m_startTick; }
    std::int32_t getVanishTick() const { return m_vanishTick; }
    bool isStarted() const { return m_bStarted; }
    const ZEPH::Vector3& getTargetDir() const { return m_targetDir; }
    void setTargetDir(const ZEPH::Vector3& dir) { m_targetDir = dir; }
    std::int32_t getTargetId() const { return m_targetId; }
    float getGravity() const { return m_gravity; }
    float getMoveSpeed() const { return m_moveSpeed; }
    float getPitch() const { return m_pitch; }
    // The client's twin points its model by this pitch and overwrites it.
    void setPitch(float pitch) { m_pitch = pitch; }
    bool getFollowTargetPosition() const { return m_bFollowTargetPosition; }
    const ZEPH::Vector3& getFollowTargetPositionOffset() const { return m_followTargetPositionOffset; }
    bool getFollowTargetRotation() const { return m_bFollowTargetRotation; }
    const ZEPH::Vector3& getFollowTargetRotationOffset() const { return m_followTargetRotationOffset; }
    const std::vector<std::int32_t, ZEPH::SA<std::int32_t>>& getCanHitEntityIds() const { return m_canHitEntityIds; }
    // The script property "motion" written: a value that is no vector leaves it as it was.
    void setMotion(const ZEPH::Vector3& value);

    // Displacement per tick; the script property "motion".
    ZEPH::Vector3 motion{0.0f, 0.0f, 0.0f};

private:
    // The scripts' "missile_event"; an error is reported and the tick goes on.
    void raise(const char* event);
    void startFlight();
    void followTarget();
    void applySpeedAndGravity();
    // True when the tick ends there.
    bool collide(const Entity& shooter);
    bool handleHit(const Hit& hit, float x, const ZEPH::Vector3& n);
    bool hitEntity(std::int32_t id);
    void reboundBy(float x, const ZEPH::Vector3& n);
    std::int32_t now() const { return static_cast<std::int32_t>(getTickCount()); }

    std::shared_ptr<MissileConfig> m_missileConfig;
    std::int32_t m_startTick = 0;
    std::int32_t m_vanishTick = 0;
    ZEPH::Vector3 m_targetDir{0.0f, 0.0f, 0.0f};
    std::int32_t m_targetId = 0;
    bool m_bStarted = false;
    std::int32_t m_lastHitEntityId = 0;
    std::int64_t m_lastHitPartId = 0;
    std::array<std::int32_t, 3> m_lastHitBlock{0, 0, 0};
    std::map<std::int32_t, std::int32_t, std::less<std::int32_t>, ZEPH::SA<std::pair<const std::int32_t, std::int32_t>>>
        m_entityHitTicks;
    float m_gravity = 0.0f;
    float m_moveSpeed = 0.2f;
    float m_pitch = 0.0f;
    bool m_bFollowTargetPosition = false;
    ZEPH::Vector3 m_followTargetPositionOffset{0.0f, 0.0f, 0.0f};
    bool m_bFollowTargetRotation = false;
    ZEPH::Vector3 m_followTargetRotationOffset{0.0f, 0.0f, 0.0f};
    std::vector<std::int32_t, ZEPH::SA<std::int32_t>> m_canHitEntityIds;
};
}
