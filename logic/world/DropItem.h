#pragma once

#include "logic/instance/InstanceType.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"

#include <array>

namespace QUADRON
{
// An item lying in a map, waiting to be picked up: it falls by collision-tested steps until it
// rests on a block, can be thrown outward in an arc for some ticks (a spread) and can be drawn
// towards a target object. The client's drop item builds and deletes it.
class DropItem : public Object
{
public:
    // A null configuration gives the item one of its own with the defaults.
    DropItem(World* world, std::int32_t objID, std::shared_ptr<DropItemConfig> config = nullptr);
    ~DropItem() override = default;

    // Registers the class "DropItem" under "Object" (not creatable) and its script class, once per
    // process.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    // Spread, falling step, attraction.
    void tick() override;

    std::int32_t getTypeCode() const override { return 7; }
    std::string getClassName() const override { return "DropItem"; }
    DropItem* asDropItem() override { return this; }
    const DropItem* asDropItem() const override { return this; }

    void setTargetId(std::int32_t objectId) { m_targetId = objectId; }
    std::int32_t getTargetId() const { return m_targetId; }
    // Starts a spread; a motion with a non-finite or unset component is refused (logged) and the
    // spread stays as it was: the falling step would sweep and move the item by it.
    void spreadMove(const ZEPH::Vector3& motion, std::int32_t ticks);
    // Alpha, red, green, blue.
    void setARGBStrength(float a, float r, float g, float b) { m_argbStrength = {a, r, g, b}; }
    const std::array<float, 4>& getARGBStrength() const { return m_argbStrength; }

    const std::shared_ptr<DropItemConfig>& getDropItemConfig() const { return m_dropItemConfig; }
    std::int32_t getBirthTick() const { return m_birthTick; }
    const ZEPH::Vector3& getSpreadMotion() const { return m_spreadMotion; }
    std::int32_t getSpreadTicks() const { return m_spreadTicks; }
    const ZEPH::Vector3& getAttractDir() const { return m_attractDir; }
    std::int32_t getFallCheckCountdown() const { return m_fallCheckCountdown; }

    // Script properties "dropSpeed" (distance of one falling step) and "attractedLv" (kept for
    // scripts).
    float dropSpeed = 0.0f;
    std::int32_t attractedLv = 0;

private:
    void tickSpread();
    void tickFall();
    void tickAttraction();

    std::shared_ptr<DropItemConfig> m_dropItemConfig;
    std::int32_t m_birthTick = 0;
    ZEPH::Vector3 m_spreadMotion{0.0f, 0.0f, 0.0f};
    std::int32_t m_spreadTicks = 0;
    // The value of m_spreadTicks at which the spread turns downwards.
    std::int32_t m_spreadFlipTick = 0;
    std::int32_t m_targetId = 0;
    float m_attractSpeed = 1.0f;
    ZEPH::Vector3 m_attractDir{0.0f, 0.0f, 0.0f};
    std::array<float, 4> m_argbStrength{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t m_fallCheckCountdown = 1;
};
}
