/*
 * Implements a primitive solid as unit geometry stretched by its size. The shape value picks the
 * rule in each switch: how size axes are coupled, which bounds and volume apply, and which brush
 * and Bullet shape are built. Brushes are shared per kind through a process-wide table of weak
 * entries, while a collision shape is made anew on each call.
 */
#include "logic/csg/Part.h"

#include "engine/debug/MemoryProfiler.h"
#include "engine/log/Log.h"
#include "logic/csg/EditorAutoStaticBatch.h"
#include "logic/physics/AlignedAllocator.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
// All three factors rest on 3.14: 3.14 * 4 / 3 gives 4.186667 for the sphere and 3.14 / 3 gives
// 1.0466667 for the cone.
constexpr float kPi = 3.14f;
constexpr float kSphereFactor = 4.186667f;
constexpr float kConeFactor = 1.0466667f;

ZEPH::Box unitBox() { return ZEPH::Box(ZEPH::Vector3(-0.5f, -0.5f, -0.5f), ZEPH::Vector3(0.5f, 0.5f, 0.5f)); }
}

Part::Part()
{
    setStatKind(ZEPH::MemoryProfiler::Part);
    updateStatSize();
}

QUADRON_DEFINE_INSTANCE_TYPE(Part, CSGShape, "Part")

Part* Part::castToPart(Instance* instance)
{
    if (instance == nullptr || !instance->isKindOf(staticTypeName()))
        return nullptr;
    return static_cast<Part*>(instance);
}

std::uint64_t Part::getMemorySize() const { return sizeof(Part) + getMemoryUsage(); }

void Part::setShape(std::int32_t shape)
{
    if (shape == m_nShape)
        return;
    // Subtracting 1 as unsigned folds both bounds into one test: 0 wraps to 4294967295 and 9
    // becomes 8, so both are refused, while 8 becomes 7 and passes.
    if (static_cast<std::uint32_t>(shape) - 1u >= static_cast<std::uint32_t>(LastShape))
    {
        if (::Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Error))
            ::Platform::AsyncLogger::capture(__FILE__, __LINE__, "QUADRON::Part::setShape", ZEPH::LogLevels::Error,
                                             "Error shape type : %d", shape);
        return;
    }
    m_nShape = shape;
    // The new kind must be stored before this, because setSize applies the rule of m_nShape: a box
    // of (2, 4, 6) turned into a sphere becomes (2, 2, 2).
    setSize(getSize());
    notification(GeometryChanged, false);
    reportProperty("shape");
}

void Part::setRangedValue(std::int32_t& field, std::int32_t value, std::int32_t low, std::int32_t high,
                          const char* property)
{
    // An unchanged value ends here, so nothing is rebuilt or reported. A value below low turns
    // into a huge unsigned number: sides 2 gives -1, read as 4294967295, which exceeds 64 - 3 =
    // 61.
    if (value == field || static_cast<std::uint32_t>(value - low) > static_cast<std::uint32_t>(high - low))
        return;
    field = value;
    requestShapeUpdate();
    reportProperty(property);
}

void Part::setSides(std::int32_t sides) { setRangedValue(m_nSides, sides, MinSides, MaxSides, "sides"); }

void Part::setSideStack(std::int32_t stack)
{
    setRangedValue(m_nSideStack, stack, MinSideStack, MaxSideStack, "sideStack");
}

void Part::setSphereDivision(std::int32_t division)
{
    setRangedValue(m_nSphereDivision, division, MinSphereDivision, MaxSphereDivision, "sphereDivision");
}

void Part::setSize(const ZEPH::Vector3& size)
{
    ZEPH::Vector3 kept = size;
    switch (static_cast<Shapes>(m_nShape))
    {
    case Shapes::Sphere:
    {
        const float m = std::min({size.x, size.y, size.z});
        kept = ZEPH::Vector3(m, m, m);
        break;
    }
    case Shapes::Cylinder:
    case Shapes::Cone:
        kept.x = kept.z = std::min(size.x, size.z);
        break;
    case Shapes::CylinderX:
        kept.y = kept.z = std::min(size.y, size.z);
        break;
    case Shapes::CylinderZ:
        kept.x = kept.y = std::min(size.x, size.y);
        break;
    default:
        break;
    }
    setScale(kept / getOriginSize());
}

void Part::applyAxisSize(int axis, float value)
{
    // Per kind and asked axis, the axes that take the value (bit 0 x, bit 1 y, bit 2 z).
    constexpr std::uint8_t kCoupled[6][3] = {
        {1, 2, 4},                 // Box and kinds without a rule
        {7, 7, 7},                 // Sphere
        {5, 2, 5}, {5, 2, 5},      // Cylinder, Cone
        {1, 6, 6},                 // CylinderX
        {3, 3, 4},                 // CylinderZ
    };
    // Kinds 2 to 6 use rows 1 to 5; the others share row 0, where each axis stands alone. A
    // cylinder asked for x finds mask 5, bits 0 and 2, so (2, 4, 2) with x set to 3 becomes (3, 4,
    // 3).
    const std::size_t row = m_nShape >= 2 && m_nShape <= 6 ? static_cast<std::size_t>(m_nShape - 1) : 0;
    ZEPH::Vector3 size = getSize();
    for (int i = 0; i < 3; ++i)
    {
        if (kCoupled[row][axis] & (1u << i))
            size[i] = value;
    }
    // The qualified call skips Part::setSize and its minimum rule.
    MovableNode::setSize(size);
    tellAutoBatchShapeChanged(*this);
}

void Part::setSizeX(float value) { applyAxisSize(0, value); }
void Part::setSizeY(float value) { applyAxisSize(1, value); }
void Part::setSizeZ(float value) { applyAxisSize(2, value); }

void Part::recalculateAABB()
{
    m_aabb.setEmpty();
    switch (static_cast<Shapes>(m_nShape))
    {
    case Shapes::Sphere:
    {
        const ZEPH::Vector3 half = getSize() * 0.5f;
        const ZEPH::Vector3 position = getPosition();
        m_aabb.setExtents(position - half, position + half);
        break;
    }
    case Shapes::Cylinder:
    case Shapes::Cone:
    case Shapes::CylinderX:
    case Shapes::CylinderZ:
    {
        const ZEPH::Transform& world = getWorldTransform();
        // Each half extent is half the sum of the absolute values in that axis's basis row, which
        // bounds the turned unit cube around the solid, not its curved surface. A (2, 4, 2)
        // cylinder turned 90 degrees about z has x row (0, -4, 0), so its x half extent is 2.
        const auto& m = world.basis.m;
        ZEPH::Vector3 half;
        for (int i = 0; i < 3; ++i)
            half[i] = 0.5f * (std::fabs(m[i][0]) + std::fabs(m[i][1]) + std::fabs(m[i][2]));
        m_aabb.setExtents(world.origin - half, world.origin + half);
        break;
    }
    default:
        m_aabb = transformBox(unitBox(), getWorldTransform());
        break;
    }
}

float Part::getVolume()
{
    const ZEPH::Vector3 size = getSize();
    // One cross axis stands for both, relying on the size rules to keep them equal. A cylinder of
    // (2, 4, 2) gives 1 * 1 * 4 * 3.14 = 12.56.
    switch (static_cast<Shapes>(m_nShape))
    {
    case Shapes::Box: return size.x * size.y * size.z;
    case Shapes::Sphere:
    {
        const float r = 0.5f * size.x;
        return r * r * (r * kSphereFactor);
    }
    case Shapes::Cylinder: return (0.5f * size.x) * (0.5f * size.x) * size.y * kPi;
    case Shapes::Cone: return (0.5f * size.x) * (0.5f * size.x) * size.y * kConeFactor;
    case Shapes::CylinderX: return (0.5f * size.y) * (0.5f * size.y) * size.x * kPi;
    case Shapes::CylinderZ: return (0.5f * size.x) * (0.5f * size.x) * size.z * kPi;
    default: return CSGShape::getVolume();
    }
}

std::array<std::weak_ptr<CSGBrush>, Part::LastShape + 1>& Part::brushCache()
{
    // Weak entries let a brush die with its last holder, after which buildBrush makes it again.
    // Slot 0 is unused because kinds start at 1.
    static std::array<std::weak_ptr<CSGBrush>, LastShape + 1> s_cache;
    return s_cache;
}

void Part::buildBrush(std::shared_ptr<CSGBrush>& brush)
{
    const auto kind = static_cast<Shapes>(m_nShape);
    if (m_nShape < 1 || m_nShape > static_cast<std::int32_t>(Shapes::CylinderZ))
    {
        brush.reset();
        return;
    }
    std::weak_ptr<CSGBrush>& entry = brushCache()[static_cast<std::size_t>(m_nShape)];
    if (std::shared_ptr<CSGBrush> cached = entry.lock())
    {
        brush = std::move(cached);
        return;
    }
    if (kind == Shapes::Box)
        brush = buildBoxBrush();
    else if (kind == Shapes::Sphere)
        brush = buildSphereBrush();
    else
        brush = buildCylinderBrush(kind == Shapes::Cone);
    entry = brush;
}

void Part::createCollisionShape(std::shared_ptr<btCollisionShape>& shape)
{
    // The shapes ignore the part's size. Bullet takes half extents for boxes and cylinders but the
    // full height for a cone, hence 1.0 there.
    const btVector3 half(0.5f, 0.5f, 0.5f);
    switch (static_cast<Shapes>(m_nShape))
    {
    case Shapes::Box: shape = makeAlignedShared<btBoxShape>(half); break;
    case Shapes::Sphere: shape = makeAlignedShared<btSphereShape>(btScalar(0.5f)); break;
    case Shapes::Cylinder: shape = makeAlignedShared<btCylinderShape>(half); break;
    case Shapes::Cone: shape = makeAlignedShared<btConeShape>(btScalar(0.5f), btScalar(1.0f)); break;
    case Shapes::CylinderX: shape = makeAlignedShared<btCylinderShapeX>(half); break;
    case Shapes::CylinderZ: shape = makeAlignedShared<btCylinderShapeZ>(half); break;
    default: shape.reset(); break;
    }
}

ZEPH::Box Part::getLocalBounds()
{
    // Boxing twice can widen the result: a unit cube turned 45 degrees about z has a world box
    // about 1.414 wide in x and y, which comes back 2 wide. It also needs m_aabb to match the
    // present transform.
    return transformBox(m_aabb, getWorldTransform().affineInverse());
}

ZEPH::Box Part::getMeshBounds() { return unitBox(); }
}
