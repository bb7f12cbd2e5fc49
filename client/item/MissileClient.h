#pragma once

#include "client/audio/ObjectSoundList.h"
#include "client/item/AttachedEffect.h"
#include "client/item/ItemHolders.h"
#include "client/item/ItemTwinSupport.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/world/Missile.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class SceneNode;
}

namespace QUADRON
{
class World;

// The client's missile: the logic missile with the angles its model points at (along its
// direction, or spinning), a place that may follow a target entity, a node the missile renderer
// moves, effects below that node and sounds that follow it. Scripts make it with CreateMissile;
// it never joins the client scene. Main thread.
class MissileClient : public Missile, public ItemHolderSlot
{
public:
    // The world's missile configuration entry configId with a new local id; null when the world
    // has none there.
    static MissileClient* CreateMissile(std::int32_t itemId, std::int32_t configId, World* world);
    static void registerClass();

    // Item id 0 draws no model.
    MissileClient(std::int32_t itemId, std::shared_ptr<MissileConfig> config, World* world, std::int32_t objectId);
    ~MissileClient() override;
    MissileClient(const MissileClient&) = delete;
    MissileClient& operator=(const MissileClient&) = delete;

    QUADRON_INSTANCE_TYPE;
    std::int32_t getTypeCode() const override { return 11; }
    void initFromTable(const LUA_REGISTER::TableVisitor& table) override;
    void tick() override;

    // Unclamped: a partial tick past 1 carries on along the last tick.
    ZEPH::Vector3 getInterpolatedPosition(float t) const;
    float getInterpolatedYaw(float t) const { return m_fPreviousYaw + (m_fYaw - m_fPreviousYaw) * t + bodyYawOffset; }
    float getInterpolatedPitch(float t) const
    {
        return m_fPreviousPitch + (getPitch() - m_fPreviousPitch) * t + bodyPitchOffset;
    }

    void playEffect(const ZEPH::String& file, bool once, std::int32_t lifetime, const ZEPH::Vector3& offset, float yaw,
                    float pitch, float roll);
    void playEffect1(const ZEPH::String& file, bool once, std::int32_t lifetime, const ZEPH::Vector3& offset,
                     float yaw, float pitch, float roll, const ZEPH::Vector3& scale);
    std::uint32_t play3dSound(const ZEPH::String& file, bool loop);
    // The effects scripts play, with what an object keeps.
    std::size_t setterTextBytes() const override;

    float getYaw() const { return m_fYaw; }
    ZEPH::SceneNode* getSceneNode() const { return m_pSceneNode.get(); }
    // The renderer's turn of the node, beside it.
    ItemTwinSupport::SpinTurn& nodeTurn() { return m_nodeTurn; }
    const std::unique_ptr<MissileEffect>& getEffects() const { return m_pEffects; }
    std::unique_ptr<MissileEffect>& effects() { return m_pEffects; }

    float bodyYawOffset = 0.0f;
    float bodyPitchOffset = 0.0f;

private:
    // The yaw of the launch direction, in degrees.
    float directionYaw() const;

    ZEPH::Vector3 m_previousPosition{0.0f, 0.0f, 0.0f};
    float m_fPreviousYaw = 0.0f;
    float m_fYaw = 0.0f;
    float m_fPreviousPitch = 0.0f;
    std::unique_ptr<ZEPH::SceneNode> m_pSceneNode;
    ItemTwinSupport::SpinTurn m_nodeTurn;
    std::int32_t m_nEffectCounter = 0;
    std::unique_ptr<MissileEffect> m_pEffects;
    ObjectSoundList m_sounds;
};
}
