/*
 * Feeds script tables and byte streams to the ColliderConfig parsers and compares the resulting
 * Bullet shapes with expected kinds, sizes and origins. Most tests are tables of cases: the
 * fixture evaluates a script expression in its own Lua state, a parser turns it into a config, and
 * describe() flattens that into plain values that can be compared. Input that gives no shape is
 * checked as closely as input that does, along with the warning it logs. The later tests cover
 * hull streams, the ownership rules of copies, and the script function that returns a collider's
 * box.
 */
#include "engine/script/TableVisitor.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/bindings/CollisionUtilScriptClass.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/physics/ConvexHullFileBytes.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

using QUADRON::ColliderConfig;

namespace
{
// Negative because Bullet numbers its shape types from 0, which is the box, so a zero could not
// stand for a missing shape.
constexpr int None = -1;

// The shape's kind and its size: half extents of boxes and cylinders; (radius) of spheres;
// (radius, half height) of capsules; (point count) of hulls; (child count) of compounds.
struct Described
{
    int type = None;
    btVector3 size{0, 0, 0};
    btVector3 origin{0, 0, 0};
};

// Copies what it needs out of the config, so the result stays valid after a temporary config and
// its shape are gone. A config without a shape returns the defaults, with type None.
Described describe(const ColliderConfig& config)
{
    Described d;
    if (!config.hasShape())
        return d;
    btCollisionShape* shape = config.shape.get();
    d.type = shape->getShapeType();
    d.origin = config.getTransform().getOrigin();
    // The type number decides the cast, so each case must name the class that reports that number.
    // A kind without a case keeps a size of zero.
    switch (d.type)
    {
    case BOX_SHAPE_PROXYTYPE:
        // Bullet keeps a box's stored extents reduced by the collision margin; the getter with
        // margin gives back the full half extents that the tables state.
        d.size = static_cast<btBoxShape*>(shape)->getHalfExtentsWithMargin();
        break;
    case CYLINDER_SHAPE_PROXYTYPE:
        d.size = static_cast<btCylinderShape*>(shape)->getHalfExtentsWithMargin();
        break;
    case SPHERE_SHAPE_PROXYTYPE:
        d.size = btVector3(static_cast<btSphereShape*>(shape)->getRadius(), 0, 0);
        break;
    case CAPSULE_SHAPE_PROXYTYPE:
        // Bullet's half height covers the cylindrical middle without the round caps, so a capsule
        // as high as it is wide reports 0.
        d.size = btVector3(static_cast<btCapsuleShape*>(shape)->getRadius(),
                           static_cast<btCapsuleShape*>(shape)->getHalfHeight(), 0);
        break;
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        d.size = btVector3(btScalar(static_cast<btConvexHullShape*>(shape)->getNumPoints()), 0, 0);
        break;
    case COMPOUND_SHAPE_PROXYTYPE:
        d.size = btVector3(btScalar(static_cast<btCompoundShape*>(shape)->getNumChildShapes()), 0, 0);
        break;
    default:
        break;
    }
    return d;
}

struct Case
{
    const char* table; // a script expression
    int type;
    btVector3 size;
    btVector3 origin;
    const char* warning; // logged once for this case, or null
};

void expectNear(const btVector3& actual, const btVector3& expected, const char* what)
{
    // The tolerance is absolute. Near 1e9 neighbouring floats lie 64 apart, so there the values
    // have to match exactly.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-5f) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-5f) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-5f) << what;
}
}

// Gives each test a fresh Lua state, so globals and stack entries of one test cannot reach
// another. Log capture is installed before anything is parsed, since check() counts messages.
class ColliderConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        L = luaL_newstate();
        // The case expressions use the standard library, for example math.huge.
        luaL_openlibs(L);
    }

    void TearDown() override { lua_close(L); }

    // Evaluates an expression and wraps the value it leaves on top of the stack. The check is an
    // EXPECT because a fatal gtest assertion can't be used in a function that returns a value;
    // after a failed chunk the top holds Lua's error message instead of a table.
    LUA_REGISTER::TableVisitor table(const char* expression)
    {
        const std::string chunk = std::string("return ") + expression;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << expression;
        return LUA_REGISTER::TableVisitor(L, -1, true);
    }

    // Runs one case through any parser of this signature, so the collider, bounding volume and
    // collision box tables share the same checks.
    void check(const Case& c, ColliderConfig (*parse)(const LUA_REGISTER::TableVisitor&))
    {
        SCOPED_TRACE(c.table);
        // Captured messages may already include the same text from an earlier case, as with the
        // two non-finite "extent" cases, so the count before parsing is the baseline.
        const std::size_t before = c.warning != nullptr ? LogCapture::countContaining(c.warning) : 0;
        const Described d = describe(parse(table(c.table)));
        EXPECT_EQ(d.type, c.type);
        // Without a shape there is nothing to measure, so the size and origin of such a case are
        // placeholders and are not compared.
        if (c.type != None)
        {
            expectNear(d.size, c.size, "size");
            expectNear(d.origin, c.origin, "origin");
        }
        // Exactly one new message is required, so a nested table that is refused must not log
        // again at each level on the way out. A null warning leaves the log unchecked; it does not
        // assert silence.
        if (c.warning != nullptr)
        {
            EXPECT_EQ(LogCapture::countContaining(c.warning), before + 1) << c.warning;
        }
    }

    lua_State* L = nullptr;
};

// The offset places the bottom of a box, sphere, capsule or cylinder, and the origin is raised by
// half the height: a sphere of radius 0.5 with offset x = 1 ends at (1, 0.5, 0). Hulls and
// compounds are not raised. Missing coordinates count as 0.
TEST_F(ColliderConfigTest, ColliderTables)
{
    const btVector3 zero(0, 0, 0);
    // Capsule height includes the caps: radius 0.5 and height 3 leave (3 - 1) / 2 = 1 as half
    // height, and a height below the diameter counts as the diameter. Thin sizes are widened, box
    // half extents to 0.005 and radii to 0.01, but the raise of the tiny sphere still uses its
    // given 0.001. A box with no positive extent gives no shape. In a compound, a child without a
    // shape is left out, so three children become two.
    const Case cases[] = {
        {"{type = 'Box'}", BOX_SHAPE_PROXYTYPE, {0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}, nullptr},
        {"{type = 'Box', extent = {x = 0.001, y = 2, z = 0}}", BOX_SHAPE_PROXYTYPE, {0.005f, 1, 0.005f}, {0, 1, 0}, nullptr},
        {"{type = 'Box', extent = {x = 0, y = -1, z = 0}}", None, zero, zero, nullptr},
        {"{type = 'Sphere', radius = 0.5, offset = {x = 1}}", SPHERE_SHAPE_PROXYTYPE, {0.5f, 0, 0}, {1, 0.5f, 0}, nullptr},
        {"{type = 'Sphere', radius = 0.001}", SPHERE_SHAPE_PROXYTYPE, {0.01f, 0, 0}, {0, 0.001f, 0}, nullptr},
        {"{type = 'Capsule', radius = 1, height = 1}", CAPSULE_SHAPE_PROXYTYPE, {1, 0, 0}, {0, 1, 0}, nullptr},
        {"{type = 'Capsule', radius = 0.5, height = 3}", CAPSULE_SHAPE_PROXYTYPE, {0.5f, 1, 0}, {0, 1.5f, 0}, nullptr},
        {"{type = 'Cylinder'}", CYLINDER_SHAPE_PROXYTYPE, {1, 1, 1}, {0, 1, 0}, nullptr},
        {"{type = 'Cylinder', radius = 0, height = 4}", CYLINDER_SHAPE_PROXYTYPE, {0.01f, 2, 0.01f}, {0, 2, 0}, nullptr},
        {"{type = 'ConvexHull', vertices = {{x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}}}", None, zero, zero,
         "Number of vertices in ConvexHull config is not enough: 2"},
        {"{type = 'ConvexHull', vertices = {{x = 0}, {x = 1}, {y = 1}, {z = 1}}}", CONVEX_HULL_SHAPE_PROXYTYPE,
         {4, 0, 0}, zero, nullptr},
        {"{type = 'ConvexHull'}", None, zero, zero, nullptr},
        {"{type = 'Compound', child = {}}", None, zero, zero, nullptr},
        {"{type = 'Compound'}", None, zero, zero, "cannot find \"child\" field in Compound type collider"},
        {"{type = 'Compound', offset = {y = 2}, child = {{type = 'Box'}, {type = 'Empty'}, {type = 'Sphere'}}}",
         COMPOUND_SHAPE_PROXYTYPE, {2, 0, 0}, {0, 2, 0}, nullptr},
        {"{type = 'Empty'}", None, zero, zero, nullptr},
        {"{}", None, zero, zero, "Unknown collider type: "},
        {"{type = 'box'}", None, zero, zero, "Unknown collider type: box"},
        // Refusals: numbers that are not finite, vectors that are not tables, endless nesting.
        {"{type = 'Sphere', radius = 0/0}", None, zero, zero, "Collider config field \"radius\" is not a finite value"},
        {"{type = 'Box', extent = {x = math.huge, y = 1, z = 1}}", None, zero, zero, "\"extent\" is not a finite"},
        {"{type = 'Box', offset = 5}", None, zero, zero, "\"offset\" is not a finite"},
        {"{type = 'ConvexHull', vertices = {{x = 0}, {x = 1}, {y = 0/0}}}", None, zero, zero, "\"vertices\""},
        // Finite numbers a body cannot take either: a sphere of 1e30 made its neighbours NaN.
        {"{type = 'Sphere', radius = 1e30}", None, zero, zero, "\"radius\" is not a finite value up to 1e+09"},
        {"{type = 'Box', extent = {x = 2e9, y = 1, z = 1}}", None, zero, zero, "\"extent\" is not a finite"},
        {"{type = 'Sphere', offset = {x = -1e30}}", None, zero, zero, "\"offset\" is not a finite"},
        {"{type = 'ConvexHull', vertices = {{x = 0}, {x = 1}, {y = 1e30}}}", None, zero, zero, "\"vertices\""},
        {"{type = 'Sphere', radius = 1e9}", SPHERE_SHAPE_PROXYTYPE, {1e9f, 0, 0}, {0, 1e9f, 0}, nullptr},
        {"(function() local t = {type = 'Compound'} t.child = {t} return t end)()", None, zero, zero,
         "Compound collider nested deeper than 16 levels"},
    };
    for (const Case& c : cases)
        check(c, &ColliderConfig::ParseColliderConfig);
}

// Here the number of params selects the layout. A ball takes a radius, or a centre and a radius;
// other counts give no shape. A single radius is raised to stand on the origin, while an explicit
// centre is used as it is.
TEST_F(ColliderConfigTest, BoundingVolumeTables)
{
    const btVector3 zero(0, 0, 0);
    // Box params are two corners in either order: (2, 4, 6) and (0, 0, 6) give half extents (1, 2,
    // 0) with the flat z widened to 0.01, centred at (1, 2, 6). Equal corners give nothing. Unlike
    // in the collider tables, capsule height excludes the caps, so height 2 gives a half height of
    // 1 whatever the radius.
    const Case cases[] = {
        {"{type = 'VerticalBox', params = {1, 2, 1}}", BOX_SHAPE_PROXYTYPE, {0.5f, 1, 0.5f}, {0, 1, 0}, nullptr},
        {"{type = 'Box', params = {0, 0, 0, 2, 4, 6}}", BOX_SHAPE_PROXYTYPE, {1, 2, 3}, {1, 2, 3}, nullptr},
        {"{type = 'Box', params = {2, 4, 6, 0, 0, 6}}", BOX_SHAPE_PROXYTYPE, {1, 2, 0.01f}, {1, 2, 6}, nullptr},
        {"{type = 'Box', params = {1, 1, 1, 1, 1, 1}}", None, zero, zero, nullptr},
        {"{type = 'Box', params = {1, 1, 1, 1}}", None, zero, zero, nullptr},
        {"{type = 'Ball', params = {0.5}}", SPHERE_SHAPE_PROXYTYPE, {0.5f, 0, 0}, {0, 0.5f, 0}, nullptr},
        {"{type = 'Ball', params = {1, 2, 3, 0.5}}", SPHERE_SHAPE_PROXYTYPE, {0.5f, 0, 0}, {1, 2, 3}, nullptr},
        {"{type = 'Ball', params = {1, 2}}", None, zero, zero, nullptr},
        {"{type = 'Capsule', params = {0, 1, 0, 0.5, 2}}", CAPSULE_SHAPE_PROXYTYPE, {0.5f, 1, 0}, {0, 1, 0}, nullptr},
        {"{type = 'Capsule', params = {0, 1, 0, 0, 0}}", None, zero, zero, nullptr},
        {"{type = 'None'}", None, zero, zero, nullptr},
        {"{params = {1}}", None, zero, zero, "This collider shape is not supported: "},
        {"{type = 'Ball', params = {0/0}}", None, zero, zero, "is not finite"},
        {"{type = 'Ball', params = {1e30}}", None, zero, zero, "is not finite or beyond 1e+09"},
        {"{type = 'Composite', params = {{type = 'Ball', params = {1}}, {type = 'None'}}}", COMPOUND_SHAPE_PROXYTYPE,
         {1, 0, 0}, zero, nullptr},
        {"{type = 'Compound', params = {{type = 'None'}}}", None, zero, zero, nullptr},
        {"(function() local t = {type = 'Compound'} t.params = {t} return t end)()", None, zero, zero,
         "Compound collider nested deeper than 16 levels"},
    };
    for (const Case& c : cases)
        check(c, &ColliderConfig::ParseBoundingVolumeTable);
}

// Bullet's plain capsule stands along y, so a given axis has to end up in the rotation. Turning
// (0, 1, 0) by the basis must give the axis (1, 0, 0); the twist around that axis is left open.
TEST_F(ColliderConfigTest, CapsuleWithAnAxisTurnsItsYAxisOntoIt)
{
    const ColliderConfig config =
        ColliderConfig::ParseBoundingVolumeTable(table("{type = 'Capsule', params = {0, 0, 0, 0.5, 2, 1, 0, 0}}"));
    ASSERT_TRUE(config.hasShape());
    expectNear(config.getTransform().getBasis() * btVector3(0, 1, 0), btVector3(1, 0, 0), "axis");
}

// Boxes are given in block coordinates from 0 to 1, and the result is centred on the block in x
// and z but not in y: a full block has its centre at (0, 0.5, 0), not (0.5, 0.5, 0.5).
TEST_F(ColliderConfigTest, CollisionBoxes)
{
    const btVector3 zero(0, 0, 0);
    // A box without height is dropped. When one box remains it is returned directly with its own
    // origin; two or more become a compound whose origin stays at zero. An entry lacking min or
    // max contributes nothing.
    const Case cases[] = {
        {"{{min = {x = 0, y = 0, z = 0}, max = {x = 1, y = 1, z = 1}}}", BOX_SHAPE_PROXYTYPE, {0.5f, 0.5f, 0.5f},
         {0, 0.5f, 0}, nullptr},
        {"{{min = {x = 0, y = 0.5, z = 0}, max = {x = 1, y = 0.5, z = 1}}, {min = {x = 0, y = 0, z = 0}, max = {x = 1, "
         "y = 0.5, z = 1}}}",
         BOX_SHAPE_PROXYTYPE, {0.5f, 0.25f, 0.5f}, {0, 0.25f, 0}, nullptr},
        {"{{min = {x = 0, y = 0, z = 0}, max = {x = 1, y = 1, z = 1}}, {min = {x = 0, y = 1, z = 0}, max = {x = 1, y = "
         "2, z = 1}}}",
         COMPOUND_SHAPE_PROXYTYPE, {2, 0, 0}, zero, nullptr},
        {"{{min = {x = 0, y = 0, z = 0}}, {max = {x = 1, y = 1, z = 1}}}", None, zero, zero, nullptr},
        {"{}", None, zero, zero, nullptr},
    };
    for (const Case& c : cases)
        check(c, &ColliderConfig::ParseCollisionBoxes);
}

// The presence of a key decides, not whether its value gives a shape. An Empty _collider therefore
// hides a valid collider beside it, and even the number 7 counts as found and clears the shape.
TEST_F(ColliderConfigTest, ConfigurationUsesTheFirstColliderKeyPresent)
{
    struct FromConfig
    {
        const char* config;
        bool found;
        int type;
    };
    const FromConfig cases[] = {
        {"{_collider = {type = 'Sphere'}, boundingVolume = {type = 'Box', params = {1, 1, 1}}}", true,
         SPHERE_SHAPE_PROXYTYPE},
        {"{collider = {type = 'Cylinder'}, _collisionBoxes = {}}", true, CYLINDER_SHAPE_PROXYTYPE},
        {"{_collisionBoxes = {{min = {x = 0, y = 0, z = 0}, max = {x = 1, y = 1, z = 1}}}}", true, BOX_SHAPE_PROXYTYPE},
        {"{boundingVolume = {type = 'Ball', params = {1}}}", true, SPHERE_SHAPE_PROXYTYPE},
        {"{_collider = {type = 'Empty'}, collider = {type = 'Box'}}", true, None},
        {"{_collider = 7}", true, None},
        {"{name = 'stone'}", false, CAPSULE_SHAPE_PROXYTYPE},
    };
    for (const FromConfig& c : cases)
    {
        SCOPED_TRACE(c.config);
        // A capsule that only a miss leaves in place.
        ColliderConfig out(std::make_shared<btCapsuleShape>(1, 1), btTransform::getIdentity());
        // A miss must leave the output untouched, which is why the case without a collider key
        // expects the capsule set above.
        EXPECT_EQ(ColliderConfig::ParseFromConfig(table(c.config), out), c.found);
        EXPECT_EQ(describe(out).type, c.type);
    }
}

namespace
{
using ConvexHullFileTest::HullBytes;
using ConvexHullFileTest::tetrahedron;

// The count is separate from the vector so that a test can present a stream cut short. Position
// and rotation are fixed, with no turn.
ColliderConfig read(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    return ColliderConfig::ReadConvexPieces(bytes.data(), count, ZEPH::Vector3(1, 2, 3), ZEPH::Quaternion::IDENTITY);
}
}

TEST_F(ColliderConfigTest, ConvexHullFileBecomesOneCompoundOfHulls)
{
    const std::vector<std::uint8_t> bytes = tetrahedron().bytes;
    // The layout is a piece count of 4 bytes, then for the piece two counts of 4 bytes each, 48
    // bytes of vertices and 8 bytes of indices. The truncation test below relies on the same
    // bytes.
    ASSERT_EQ(bytes.size(), 4u + 8u + 48u + 8u);
    const ColliderConfig config = read(bytes, bytes.size());
    ASSERT_TRUE(config.hasShape());
    auto* compound = static_cast<btCompoundShape*>(config.shape.get());
    // Even a single piece is wrapped in a compound, so callers can treat every loaded file alike.
    ASSERT_EQ(compound->getNumChildShapes(), 1);
    EXPECT_EQ(compound->getChildShape(0)->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);
    expectNear(compound->getChildTransform(0).getOrigin(), btVector3(1, 2, 3), "child");
    expectNear(config.getTransform().getOrigin(), btVector3(1, 2, 3), "compound");
}

// A stream is taken whole or not at all: damage anywhere gives a config without a shape, never one
// with the pieces read so far.
TEST_F(ColliderConfigTest, BadConvexPieceStreamsGiveNothing)
{
    const std::vector<std::uint8_t> whole = tetrahedron().bytes;
    // Cuts the valid stream at every length short of the full one, so the end falls inside each
    // count, vertex and index in turn.
    for (std::size_t count = 0; count < whole.size(); ++count)
        EXPECT_FALSE(read(whole, count).hasShape()) << count;
    // Counts have to be checked against the bytes left before they are multiplied or used to
    // reserve memory. 0x40000000 vertices of 12 bytes come to 3 * 2^32, which wraps to 0 in 32
    // bits and would pass a naive size check. The two streams without a note have a negative index
    // count and a vertex that is not a number.
    const std::vector<std::vector<std::uint8_t>> streams = {
        tetrahedron(4).bytes,                             // an index past the vertices
        HullBytes().i32(-1).bytes,                       // a negative piece count
        HullBytes().i32(0x7fffffff).i32(0).i32(0).bytes, // more pieces than bytes
        HullBytes().i32(1).i32(0x40000000).i32(0).bytes, // more vertices than bytes
        HullBytes().i32(1).i32(1).i32(-2).vertex(0, 0, 0).bytes,
        HullBytes().i32(1).i32(1).i32(1).vertex(0, NAN, 0).u16(0).bytes,
        HullBytes().i32(0).bytes, // no piece
    };
    for (const auto& stream : streams)
        EXPECT_FALSE(read(stream, stream.size()).hasShape()) << stream.size();
    // A file that cannot be found is reported the same way as a bad stream, by a config without a
    // shape.
    EXPECT_FALSE(ColliderConfig::LoadConvexPieces("absent.convex.editor", ZEPH::Vector3(0, 0, 0),
                                                  ZEPH::Quaternion::IDENTITY)
                     .hasShape());
}

// Shapes are shared between configs, while each config has a transform of its own, so moving one
// copy must not move the others.
TEST_F(ColliderConfigTest, ACopySharesTheShapeAndOwnsItsTransform)
{
    const ColliderConfig placed(std::make_shared<btSphereShape>(1.0f),
                                btTransform(btMatrix3x3::getIdentity(), btVector3(1, 2, 3)));
    ColliderConfig copy(placed);
    EXPECT_EQ(copy.shape, placed.shape);
    ASSERT_NE(copy.transform, nullptr);
    EXPECT_NE(copy.transform.get(), placed.transform.get());
    copy.transform->setOrigin(btVector3(4, 5, 6));
    EXPECT_EQ(placed.getTransform().getOrigin(), btVector3(1, 2, 3));

    // An assignment writes into the transform the target owns; one without a transform drops it.
    const btTransform* storage = copy.transform.get();
    // Assignment reuses the existing storage, so a pointer to the target's transform stays valid
    // as long as the source has a transform too.
    copy = placed;
    EXPECT_EQ(copy.transform.get(), storage);
    EXPECT_EQ(copy.getTransform().getOrigin(), btVector3(1, 2, 3));
    const ColliderConfig none;
    copy = none;
    EXPECT_FALSE(copy.hasShape());
    EXPECT_EQ(copy.transform, nullptr);
    // The target has no transform at this point, so the assignment must create one instead of
    // writing through a null pointer.
    copy = placed;
    EXPECT_EQ(copy.getTransform().getOrigin(), btVector3(1, 2, 3));
    // One reference belongs to placed and one to copy; more would mean that an assignment had
    // leaked a share of the shape.
    EXPECT_EQ(placed.shape.use_count(), 2);
}

TEST_F(ColliderConfigTest, CollisionUtilGivesTheBoxOfATableAtAPosition)
{
    // Registers CollisionUtil in this state; the script below fails on its first call without it.
    QUADRON::openCollisionUtilScriptClass(L);
    // Each result is an array of three: the number 1, the low corner and the high corner. The
    // default box is 1 wide and stands on its position, so at x = 1 it spans 0.5 to 1.5 in x and 0
    // to 1 in y. The first entry is 1 even when there is no shape, so it cannot be used to tell
    // the two apart.
    const char* script = R"(
        local function text(box)
            local low, high = box[2], box[3]
            return string.format('%d#%d: %g %g %g / %g %g %g', box[1], #box, low.x, low.y, low.z, high.x, high.y, high.z)
        end
        return text(CollisionUtil.parseCollider2Box({x = 1, y = 0, z = 0}, {type = 'Box'})) .. '|' ..
               text(CollisionUtil.parseBoundingVolumn2Box({x = 0, y = 1, z = 0}, {type = 'Ball', params = {0.5}})) .. '|' ..
               text(CollisionUtil.parseCollider2Box({x = 1, y = 0, z = 0}, {type = 'Empty'})) .. '|' ..
               text(CollisionUtil.parseCollider2Box({x = -7, y = 40, z = 3}, {}))
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    // A table that gives no shape has both corners at the origin wherever the position is.
    EXPECT_STREQ(lua_tostring(L, -1),
                 "1#3: 0.5 0 -0.5 / 1.5 1 0.5|1#3: -0.5 1 -0.5 / 0.5 2 0.5|1#3: 0 0 0 / 0 0 0|1#3: 0 0 0 / 0 0 0");
}
