#pragma once

#include "logic/csg/CSGShape.h"
#include "logic/instance/InstanceType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// The primitive kinds of a part, each made at unit extent about the part's origin.
enum class Shapes : std::int32_t
{
    Box = 1,
    Sphere = 2,
    Cylinder = 3,
    Cone = 4,
    CylinderX = 5,
    CylinderZ = 6,
};

// The primitive solid of the game world: a box, a sphere, a cylinder along one axis or a cone,
// stretched by the part's size. Its brush is shared by every part of its kind while any holder
// keeps it; kinds 7 and 8 are accepted but have no solid.
class Part : public CSGShape
{
public:
    static constexpr std::int32_t LastShape = 8;
    static constexpr std::int32_t MinSides = 3;
    static constexpr std::int32_t MaxSides = 64;
    static constexpr std::int32_t MinSideStack = 1;
    static constexpr std::int32_t MaxSideStack = 100;
    static constexpr std::int32_t MinSphereDivision = 1;
    static constexpr std::int32_t MaxSphereDivision = 100;

    Part();

    // Declares the class "Part" (after CSGShape), its four properties and its script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    // The instance as a part when its class checks accept "Part", else null.
    static Part* castToPart(Instance* instance);

    std::uint64_t getMemorySize() const override;

    // Sizes follow the kind: a sphere stays round, a cylinder or cone round across its axis.
    void setSize(const ZEPH::Vector3& size) override;
    void setSizeX(float value) override;
    void setSizeY(float value) override;
    void setSizeZ(float value) override;
    // A part's origin size stays (1, 1, 1), so its size is its scale.
    void setOriginSize(const ZEPH::Vector3&) override {}
    void recalculateAABB() override;
    float getVolume() override;
    void buildBrush(std::shared_ptr<CSGBrush>& brush) override;
    // A part always collides as its primitive.
    void setCollisionFidelity(CollisionFidelity) override {}
    // The world box carried into the part's own frame.
    ZEPH::Box getLocalBounds() override;
    // The unit box.
    ZEPH::Box getMeshBounds() override;
    // 1..8; anything else is logged and ignored.
    virtual void setShape(std::int32_t shape);

    std::int32_t shape() const { return m_nShape; }
    float radius() const { return m_fRadius; }
    float height() const { return m_fHeight; }
    std::int32_t sides() const { return m_nSides; }
    std::int32_t sideStack() const { return m_nSideStack; }
    std::int32_t sphereDivision() const { return m_nSphereDivision; }
    // Values outside the property's range are ignored.
    void setSides(std::int32_t sides);
    void setSideStack(std::int32_t stack);
    void setSphereDivision(std::int32_t division);

    // The primitive builders; in the client world they also hand the kind's batch mesh over.
    std::shared_ptr<CSGBrush> buildBoxBrush();
    std::shared_ptr<CSGBrush> buildSphereBrush();
    std::shared_ptr<CSGBrush> buildCylinderBrush(bool cone);

protected:
    void createCollisionShape(std::shared_ptr<btCollisionShape>& shape) override;

private:
    // One weak entry a kind, indexed by the shape value: parts of a kind share its last brush.
    static std::array<std::weak_ptr<CSGBrush>, LastShape + 1>& brushCache();
    void setRangedValue(std::int32_t& field, std::int32_t value, std::int32_t low, std::int32_t high,
                        const char* property);
    // The per-axis setters: the value on the axis and the axes the kind couples to it, applied
    // without the kind's size rule.
    void applyAxisSize(int axis, float value);

    std::int32_t m_nShape = static_cast<std::int32_t>(Shapes::Box);
    float m_fRadius = 0.5f;
    std::int32_t m_nSphereDivision = 3;
    float m_fHeight = 1.0f;
    std::int32_t m_nSides = 24;
    std::int32_t m_nSideStack = 5;
};
}
