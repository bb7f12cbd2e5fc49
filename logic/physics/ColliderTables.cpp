/*
 * Turns script tables into collider configs, for both the collider and the bounding-volume grammar
 * and for lists of block boxes. ParseFromConfig picks the field that describes the collider and
 * hands its table to the parser for that grammar. The parsers read through a FieldReader, which
 * balances the Lua stack and remembers bad values, so a shape may be built first and dropped
 * afterwards when its reader turned bad. Compounds recurse into their children with a depth count,
 * and a child without a shape is left out without spoiling its siblings.
 */
#include "engine/log/Log.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/ColliderShapes.h"
#include "logic/physics/PhysicsNumbers.h"

#include <lua.hpp>

#include <algorithm>
#include <type_traits>

namespace QUADRON
{
namespace
{
using LUA_REGISTER::TableVisitor;
using namespace ColliderShapes;

// Reads the fields of one script table. Numbers that a body cannot take (not finite, or beyond
// MaxPhysicsMagnitude, where a sphere's inertia and the contacts it makes overflow into NaN), and
// vectors that are not tables, mark the reader bad: a collider from such a table is refused.
class FieldReader
{
public:
    // Keeps a reference to the table, so the table must outlive the reader.
    explicit FieldReader(const TableVisitor& table) : m_table(table), L(table.getState()) {}

    // Anything but nil counts as present, even false or a value of the wrong type.
    bool isPresent(const char* name) { return withField(name, [this] { return !lua_isnil(L, -1); }); }

    ZEPH::String string(const char* name)
    {
        return withField(name, [this] {
            size_t length = 0;
            // The type test comes first because lua_tolstring would also accept a number and turn
            // it into a string in place.
            const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
            return text != nullptr ? ZEPH::String(text, length) : ZEPH::String();
        });
    }

    btScalar number(const char* name, btScalar fallback)
    {
        return withField(name, [&] {
            if (lua_isnil(L, -1))
                return fallback;
            // A bad number is still returned; only isBad tells, so a caller has to check it before
            // the result is used.
            return finite(name, btScalar(LUA_REGISTER::readFloat(L, -1)));
        });
    }

    btVector3 vector(const char* name, const btVector3& fallback)
    {
        return withField(name, [&] {
            if (lua_isnil(L, -1))
                return fallback;
            // The vector lies on top of the stack; lua_gettop gives its absolute index, which
            // stays right while readVector3 pushes values of its own.
            const ZEPH::Vector3 v = LUA_REGISTER::readVector3(L, lua_gettop(L));
            if (v.x == LUA_REGISTER::InvalidComponent)
                markBad(name);
            return btVector3(finite(name, v.x), finite(name, v.y), finite(name, v.z));
        });
    }

    // The rotation of "rotation" (Euler degrees) and the origin "offset" + R·(0, lift, 0).
    btTransform placement(btScalar lift)
    {
        const btVector3 offset = vector("offset", btVector3(0, 0, 0));
        const btVector3 degrees = vector("rotation", btVector3(0, 0, 0));
        const btQuaternion rotation =
            toBullet(ZEPH::Quaternion::fromEulerAngles(ZEPH::Vector3(degrees.x(), degrees.y(), degrees.z())));
        btTransform result(rotation);
        // The lift turns with the rotation, so a shape pivots about its foot and not its centre:
        // with lift 1 and 180 degrees about x, the centre lands one unit below the offset.
        result.setOrigin(offset + result.getBasis() * btVector3(0, lift, 0));
        return result;
    }

    // The numbers of a list field, up to the first nil.
    std::vector<float> numbers(const char* name)
    {
        std::vector<float> result;
        withField(name, [&] {
            if (!lua_istable(L, -1))
                return 0;
            // Each lua_geti pushes one value. The loop body pops it, but the nil that ends the
            // loop is still on the stack and needs the pop after it.
            for (lua_Integer i = 1; lua_geti(L, -1, i) != LUA_TNIL; ++i)
            {
                // Not checked here and never marks the reader bad: ParseBoundingVolume tests each
                // number itself.
                result.push_back(LUA_REGISTER::readFloat(L, -1));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
            // withField stores what its reader returns, so even a reader without a result must
            // return something.
            return 0;
        });
        return result;
    }

    std::shared_ptr<TableVisitor> table(const char* name) { return m_table.getField(name); }

    bool isBad() const { return m_bad; }
    void markBad(const char* name)
    {
        // Logs the first bad field only; the mark is never taken back, so one bad field condemns
        // the whole table.
        if (!m_bad)
            ZEPH_LOG_WARNING("Collider config field \"%s\" is not a finite value up to %g", name,
                             static_cast<double>(MaxPhysicsMagnitude));
        m_bad = true;
    }

private:
    // Pushes the table and the field, runs read with the field on top, then pops both. A reader
    // must leave the stack at the height it found, and must finish with any Lua-owned text before
    // it returns, as the pop may let Lua collect it.
    template <typename Read>
    std::invoke_result_t<Read> withField(const char* name, Read read)
    {
        m_table.push(L);
        lua_getfield(L, -1, name);
        auto value = read();
        lua_pop(L, 2);
        return value;
    }

    btScalar finite(const char* name, btScalar value)
    {
        if (!isPhysicsNumber(value))
            markBad(name);
        return value;
    }

    const TableVisitor& m_table;
    lua_State* L;
    bool m_bad = false;
};

bool isTable(const TableVisitor& value)
{
    lua_State* L = value.getState();
    value.push(L);
    const bool table = lua_istable(L, -1);
    lua_pop(L, 1);
    return table;
}

// Elements 1, 2, ... of a list that are tables, up to the first that is not.
template <typename Visit>
void forEachTable(const TableVisitor& list, Visit visit)
{
    // Lua lists start at 1, and a gap ends the walk: with elements 1, 2 and 4, the fourth is not
    // visited.
    for (int i = 1;; ++i)
    {
        std::shared_ptr<TableVisitor> element = list.getIndex(i);
        if (element == nullptr)
            return;
        visit(*element);
    }
}

bool tooDeep(int depth)
{
    // The outermost table has depth 0 and compounds ask with the depth of their children. A
    // compound at depth 15 still parses children at 16, but one at 16 is refused, which also ends
    // the recursion of a table that contains itself.
    if (depth <= ColliderConfig::MaxCompoundDepth)
        return false;
    ZEPH_LOG_WARNING("Compound collider nested deeper than %d levels", ColliderConfig::MaxCompoundDepth);
    return true;
}

// Adds each child to one compound; empty when none gave a shape.
template <typename ParseChild>
ColliderConfig compoundOf(const TableVisitor& list, ParseChild parseChild, const btTransform& placement)
{
    auto compound = makeCompound();
    forEachTable(list, [&](const TableVisitor& element) {
        ColliderConfig child = parseChild(element);
        if (child.hasShape())
            compound->addChildShape(child.getTransform(), std::move(child.shape));
    });
    if (compound->getNumChildShapes() == 0)
        return {};
    return {std::move(compound), placement};
}

// Declared ahead because a compound's children go back through parseCollider, each with a reader
// of its own: a bad field in a child loses that child, not the compound.
ColliderConfig parseCollider(const TableVisitor& table, int depth);

ColliderConfig parseColliderShape(FieldReader& fields, int depth)
{
    const ZEPH::String type = fields.string("type");
    if (type == "Box")
    {
        const btVector3 extent = fields.vector("extent", btVector3(1, 1, 1));
        if (extent.x() <= 0 && extent.y() <= 0 && extent.z() <= 0)
            return {};
        // extent holds full sizes and the foot sits at the offset: (1, 2, 1) gives half extents
        // (0.5, 1, 0.5) and lift 1. A flat (1, 0, 1) passes the test above and becomes a plate
        // MinimumSize thick.
        return {makeBox(atLeast(extent, MinimumSize) * 0.5f), fields.placement(extent.y() / 2)};
    }
    if (type == "Sphere")
    {
        const btScalar radius = fields.number("radius", 1);
        if (radius <= 0)
            return {};
        return {makeSphere(std::max(radius, MinimumSize)), fields.placement(radius)};
    }
    if (type == "Capsule")
    {
        const btScalar radius = fields.number("radius", 1);
        const btScalar height = fields.number("height", 2);
        if (radius <= 0)
            return {};
        const btScalar r = std::max(radius, MinimumSize);
        // height includes both caps, while makeCapsule wants the distance between their centres:
        // radius 0.5 and height 2 give distance 1 and lift 1. A height below the diameter is
        // raised to it, which leaves distance 0, a ball.
        const btScalar total = std::max(height, 2 * r);
        return {makeCapsule(r, total - 2 * r), fields.placement(total / 2)};
    }
    if (type == "Cylinder")
    {
        const btScalar radius = fields.number("radius", 1);
        const btScalar height = fields.number("height", 2);
        if (radius <= 0 && height <= 0)
            return {};
        const btScalar r = std::max(radius, MinimumSize);
        const btScalar h = std::max(height, MinimumSize);
        // Bullet takes half extents around the y axis: radius 0.5 and height 2 give (0.5, 1, 0.5),
        // lifted by 1 to stand on the offset.
        return {makeCylinder(btVector3(r, h / 2, r)), fields.placement(h / 2)};
    }
    if (type == "ConvexHull")
    {
        std::shared_ptr<TableVisitor> vertices = fields.table("vertices");
        if (vertices == nullptr)
            return {};
        std::vector<btScalar> points;
        lua_State* L = vertices->getState();
        forEachTable(*vertices, [&](const TableVisitor& vertex) {
            vertex.push(L);
            const ZEPH::Vector3 v = LUA_REGISTER::readVector3(L, lua_gettop(L));
            lua_pop(L, 1);
            if (!isPhysicsNumber(v.x) || !isPhysicsNumber(v.y) || !isPhysicsNumber(v.z))
                fields.markBad("vertices");
            points.insert(points.end(), {v.x, v.y, v.z});
        });
        // Bullet's hull computation never ends on a point that is not finite.
        if (fields.isBad())
            return {};
        const int count = int(points.size() / 3);
        if (count < 3)
        {
            ZEPH_LOG_WARNING("Number of vertices in ConvexHull config is not enough: %d", count);
            return {};
        }
        return {makeConvexHull(points.data(), count), fields.placement(0)};
    }
    if (type == "Compound")
    {
        std::shared_ptr<TableVisitor> children = fields.table("child");
        if (children == nullptr)
        {
            ZEPH_LOG_WARNING("cannot find \"child\" field in Compound type collider");
            return {};
        }
        if (tooDeep(depth + 1))
            return {};
        return compoundOf(
            *children, [depth](const TableVisitor& child) { return parseCollider(child, depth + 1); },
            fields.placement(0));
    }
    // "Empty" is the accepted way to ask for no collider, so it passes without a warning.
    if (type != "Empty")
        ZEPH_LOG_WARNING("Unknown collider type: %s", type.c_str());
    return {};
}

ColliderConfig parseCollider(const TableVisitor& table, int depth)
{
    if (!isTable(table))
        return {};
    FieldReader fields(table);
    ColliderConfig result = parseColliderShape(fields, depth);
    // Tested after the shape is made, since the placement is read last and can turn the reader bad
    // as well.
    if (fields.isBad())
        return {};
    return result;
}

ColliderConfig parseBoundingVolumeTable(const TableVisitor& table, int depth)
{
    if (!isTable(table))
        return {};
    FieldReader fields(table);
    const ZEPH::String type = fields.string("type");
    if (type == "Composite" || type == "Compound")
    {
        std::shared_ptr<TableVisitor> params = fields.table("params");
        if (params == nullptr || tooDeep(depth + 1))
            return {};
        // A composite has no placement of its own in this grammar; only its children's numbers
        // position them.
        return compoundOf(
            *params, [depth](const TableVisitor& child) { return parseBoundingVolumeTable(child, depth + 1); },
            btTransform::getIdentity());
    }
    return ColliderConfig::ParseBoundingVolume(type, fields.numbers("params"));
}

// One {"min", "max"} element, or nothing when it is incomplete, flat or not finite.
ColliderConfig parseCollisionBox(const TableVisitor& element)
{
    FieldReader fields(element);
    // Without this test a missing corner would silently become the fallback (0, 0, 0).
    if (!fields.isPresent("min") || !fields.isPresent("max"))
        return {};
    const btVector3 minimum = fields.vector("min", btVector3(0, 0, 0));
    const btVector3 maximum = fields.vector("max", btVector3(0, 0, 0));
    // Corners in the wrong order are refused, not sorted as in the six-number bounding volume.
    if (fields.isBad() || !(minimum.x() < maximum.x() && minimum.y() < maximum.y() && minimum.z() < maximum.z()))
        return {};
    const btVector3 middle = (minimum + maximum) * 0.5f;
    // Block coordinates start at the block's corner, the collider's origin is the middle of its
    // floor, so x and z shift by half a block and y stays: (0, 0, 0) to (1, 1, 1) is centred at
    // (0, 0.5, 0).
    return {makeBox(atLeast((maximum - minimum) * 0.5f, MinimumSize)),
            btTransform(btQuaternion::getIdentity(), btVector3(middle.x() - 0.5f, middle.y(), middle.z() - 0.5f))};
}
}

ColliderConfig ColliderConfig::ParseColliderConfig(const TableVisitor& table) { return parseCollider(table, 0); }

ColliderConfig ColliderConfig::ParseBoundingVolumeTable(const TableVisitor& table)
{
    return parseBoundingVolumeTable(table, 0);
}

ColliderConfig ColliderConfig::ParseCollisionBoxes(const TableVisitor& list)
{
    if (!isTable(list))
        return {};
    std::vector<ColliderConfig> boxes;
    forEachTable(list, [&](const TableVisitor& element) {
        ColliderConfig box = parseCollisionBox(element);
        if (box.hasShape())
            boxes.push_back(std::move(box));
    });
    if (boxes.empty())
        return {};
    // A single box needs no compound around it and keeps its own placement.
    if (boxes.size() == 1)
        return std::move(boxes.front());
    auto compound = makeCompound();
    for (ColliderConfig& box : boxes)
        compound->addChildShape(box.getTransform(), std::move(box.shape));
    return {std::move(compound), btTransform::getIdentity()};
}

bool ColliderConfig::ParseFromConfig(const TableVisitor& config, ColliderConfig& out)
{
    if (!isTable(config))
        return false;
    FieldReader fields(config);
    const auto parseField = [&](const char* name, ColliderConfig (*parse)(const TableVisitor&)) {
        std::shared_ptr<TableVisitor> value = fields.table(name);
        // Overwrites out even when the field yields no collider, so a present but unusable field
        // does not fall through to the next name and the function still returns true.
        out = value != nullptr ? parse(*value) : ColliderConfig();
    };
    if (fields.isPresent("_collider"))
        parseField("_collider", &ColliderConfig::ParseColliderConfig);
    else if (fields.isPresent("collider"))
        parseField("collider", &ColliderConfig::ParseColliderConfig);
    else if (fields.isPresent("_collisionBoxes"))
        parseField("_collisionBoxes", &ColliderConfig::ParseCollisionBoxes);
    else if (fields.isPresent("boundingVolume"))
        parseField("boundingVolume", &ColliderConfig::ParseBoundingVolumeTable);
    else
        return false;
    return true;
}
}
