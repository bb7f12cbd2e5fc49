/*
 * Tests the machinery that registers native classes with Lua, together with the rows the engine
 * logic adds to the AutoRunner list. SetUp registers small probe classes on top of the fixture's,
 * and the tests call them from scripts to see how arguments, results, inheritance and errors
 * behave. Further tests look at the copies scripts receive, the names given to native types, and
 * clashes between two rows for one class. The last part searches the list itself, because the
 * order of its rows decides what scripts finally see.
 */
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/SamplerState.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"
#include "logic/bindings/BulletCfgScriptClasses.h"
#include "logic/bindings/EngineLogicScriptClasses.h"
#include "logic/bindings/InstanceBaseScriptClasses.h"
#include "logic/bindings/MathScriptClasses.h"
#include "logic/bindings/ParamEveryFrameScriptClass.h"
#include "logic/bindings/TransformScriptClass.h"
#include "logic/bindings/UUIDScriptClass.h"
#include "logic/csg/bindings/CSGBrushScriptClass.h"
#include "logic/instance/Instance.h"
#include "logic/instance/SceneManager.h"
#include "logic/physics/bindings/CollisionUtilScriptClass.h"
#include "logic/physics/bindings/PhysicsWorldScriptClass.h"
#include "logic/voxel/EngineSaveParams.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
// What the conversions deliver, through static functions of one fixture class.
struct ConversionProbe
{
    static bool asBool(bool value) { return value; }
    static std::int32_t asInt(std::int32_t value) { return value; }
    // An argument that is not a vector arrives with this marker in x instead of raising an error;
    // the table below passes 7 to show it.
    static bool isInvalid(ZEPH::Vector3 value) { return value.x == LUA_REGISTER::InvalidComponent; }
    static ZEPH::Vector3 vectorWithX(float x) { return {x, 0.0f, 0.0f}; }
    static float alphaOf(ZEPH::Color colour) { return colour.a; }
    static ZEPH::Vector4 vector4() { return {1.0f, 2.0f, 3.0f, 4.0f}; }
    static ZEPH::Color colour() { return {0.25f, 0.5f, 0.75f, 1.0f}; }
};

// A small hierarchy: Leaf's first parent Middle has the parents Left and Right; the member sits
// in Right.
struct Left
{
    // The virtual destructor makes the type polymorphic, so typeid on a Left pointer can find the
    // object's real class when it is pushed.
    virtual ~Left() = default;
    std::int32_t left() { return 1; }
};
struct Right
{
    virtual ~Right() = default;
    std::int32_t right() { return 2; }
};
// With two polymorphic bases, the Right part lies at a different address from the Left part.
// Calling right() on a Leaf therefore works only if the pointer is converted on the way up the
// parents.
struct Middle : Left, Right
{
};
struct Other
{
    virtual ~Other() = default;
};
struct Leaf : Middle, Other
{
    // The object is a function-local static, so the pointer given to scripts stays valid after the
    // Lua state is closed.
    static Leaf* instance()
    {
        static Leaf s_leaf;
        return &s_leaf;
    }
};

// Declared as Left, never registered itself.
struct UnregisteredLeft : Left
{
    // The return type is Left although the object is an UnregisteredLeft, which makes the declared
    // and the actual class differ.
    static Left* instance()
    {
        static UnregisteredLeft s_object;
        return &s_object;
    }
};

// A client row that opens "FilterWord" before the logic rows: its clashing name is replaced,
// its other name stays. Static, so it precedes the logic list as the client's rows do.
int clientLoadSetting(lua_State* L)
{
    lua_pushliteral(L, "client");
    return 1;
}

int clientOnly(lua_State* L)
{
    lua_pushliteral(L, "client only");
    return 1;
}

struct ClientFilterWord
{
};

const LUA_REGISTER::AutoRunner s_clientRow([](lua_State* L) {
    LUA_REGISTER::class_def<ClientFilterWord>("FilterWord", L)
        .function("loadSetting", &clientLoadSetting)
        .function("clientOnly", &clientOnly);
});

class RegistrationFrame : public EngineLogicScriptFixture
{
protected:
    void SetUp() override
    {
        // The base must run first: it provides the Lua state that the registrations below write
        // to.
        EngineLogicScriptFixture::SetUp();
        LUA_REGISTER::class_def<ConversionProbe>("ConversionProbe", L)
            .staticFunction("asBool", &ConversionProbe::asBool)
            .staticFunction("asInt", &ConversionProbe::asInt)
            .staticFunction("isInvalid", &ConversionProbe::isInvalid)
            .staticFunction("vectorWithX", &ConversionProbe::vectorWithX)
            .staticFunction("alphaOf", &ConversionProbe::alphaOf)
            .staticFunction("vector4", &ConversionProbe::vector4)
            .staticFunction("colour", &ConversionProbe::colour);
        LUA_REGISTER::class_def<Left>("Left", L).method("left", &Left::left);
        LUA_REGISTER::class_def<Right>("Right", L).method("right", &Right::right);
        // The order of the parent calls matters, since lookup follows it: Left before Right here,
        // and Middle before Other for Leaf.
        LUA_REGISTER::class_def<Middle>("Middle", L).parent<Left>("Left").parent<Right>("Right");
        LUA_REGISTER::class_def<Other>("Other", L);
        LUA_REGISTER::class_def<Leaf>("Leaf", L)
            .parent<Middle>("Middle")
            .parent<Other>("Other")
            .staticFunction("instance", &Leaf::instance);
        LUA_REGISTER::class_def<UnregisteredLeft>("UnregisteredLeftHolder", L)
            .staticFunction("instance", &UnregisteredLeft::instance);
    }
};

TEST_F(RegistrationFrame, ArgumentsAndResultsConvertByTheirKind)
{
    // Some rows differ from plain Lua. The number 0 is false, and so is an empty table. An integer
    // parameter does not round 3.5 but receives 0, while the string '12' becomes 12. A
    // three-element colour gets alpha 1. Vector4 and Color come back as tables without a
    // metatable, the first with named fields and the second with array positions, so colour().g is
    // nil.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"ConversionProbe.asBool(0)", "false"},
        {"ConversionProbe.asBool('1')", "true"},
        {"ConversionProbe.asBool({})", "false"},
        {"ConversionProbe.asInt(3.5)", "0"},
        {"ConversionProbe.asInt('12')", "12"},
        {"ConversionProbe.isInvalid(7)", "true"},
        {"ConversionProbe.vectorWithX(3.4028235e38)", "nil"},
        {"ConversionProbe.vectorWithX(2).x", "2.0"},
        {"ConversionProbe.alphaOf({0.1, 0.2, 0.3})", "1.0"},
        {"ConversionProbe.alphaOf({0.1, 0.2, 0.3, 0.5})", "0.5"},
        {"getmetatable(ConversionProbe.vector4())", "nil"},
        {"ConversionProbe.vector4().w", "4.0"},
        {"getmetatable(ConversionProbe.colour())", "nil"},
        {"ConversionProbe.colour()[2] .. ',' .. tostring(ConversionProbe.colour().g)", "0.5,nil"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(RegistrationFrame, ScriptErrorsOfTheFrame)
{
    // '.' instead of ':' leaves the method without its object.
    EXPECT_EQ(eval("Leaf.instance().left()").rfind("\n no class at first argument. (forgot ':' expression ?)", 0), 0u);
    // An unknown name raises on an object, its call's arguments logged first; on the class
    // table it is a plain read.
    const std::size_t logged = LogCapture::countContaining("---------- Arguments(");
    EXPECT_NE(eval("Leaf.instance().missing")
                  .find("can't find 'missing' class variable. (forgot registering class variable ?)"),
              std::string::npos);
    EXPECT_GT(LogCapture::countContaining("---------- Arguments("), logged);
    EXPECT_EQ(eval("Leaf.missing"), "nil");
    // Depth first: the second parent of the first parent is searched before the second parent.
    EXPECT_EQ(eval("Leaf.instance():right()"), "2");
    EXPECT_EQ(eval("Leaf.instance():left()"), "1");
}

TEST_F(RegistrationFrame, ObjectsArePushedByTheirMostDerivedRegisteredClass)
{
    // The class table doubles as the metatable of its objects, so comparing the two tells which
    // class an object was pushed as.
    EXPECT_EQ(eval("getmetatable(Leaf.instance()) == Leaf"), "true");
    // The derived class has no Lua class: the declared one serves.
    EXPECT_EQ(eval("getmetatable(UnregisteredLeftHolder.instance()) == Left"), "true");
    EXPECT_EQ(eval("UnregisteredLeftHolder.instance():left()"), "1");
}

TEST_F(RegistrationFrame, SavedItemsReachScriptsAsCopiesOfTheirOwn)
{
    // The id is 2^40 + 3 = 1099511627779. Squeezed into 32 bits it would come out as 3, so the
    // text below also proves that the whole width survives.
    const QUADRON::EngineSaveParams saved{(std::int64_t{1} << 40) + 3, "batch", "7"};
    LUA_REGISTER::pushValProxy(L, saved);
    lua_setglobal(L, "saved");
    EXPECT_EQ(eval("getmetatable(saved) == EngineSaveParams"), "true");
    EXPECT_EQ(eval("saved.instanceID .. saved.key .. saved.value"), "1099511627779batch7");
    // eval takes an expression, so the assignments are wrapped in a function that is called at
    // once.
    EXPECT_EQ(eval("(function() saved.key = 'other' saved.instanceID = -2 return saved.key .. saved.instanceID end)()"),
              "other-2");
    // The script changed its copy; the native object must still hold the values it was built with.
    EXPECT_EQ(saved.key, "batch");
    EXPECT_EQ(saved.instanceID, (std::int64_t{1} << 40) + 3);
}

TEST_F(RegistrationFrame, NativeTypesAreNamedBeforeTheirClassesAskForTheName)
{
    // Nested types would otherwise take their last name component.
    EXPECT_EQ(std::string(LUA_REGISTER::getLuaClassName(typeid(QUADRON::Instance::GroupInfo))), "InstanceGroupInfo");
    EXPECT_EQ(std::string(LUA_REGISTER::getLuaClassName(typeid(ZEPH::SamplerState::SamplerDesc))), "SamplerDesc");
    EXPECT_EQ(std::string(LUA_REGISTER::getLuaClassName(typeid(QUADRON::SceneManager))), "SceneManager");
    QUADRON::Instance::GroupInfo info;
    // The proxy points at the local variable, so it may be used only while this test is running.
    LUA_REGISTER::pushPtrProxy<QUADRON::Instance::GroupInfo>(L, &info);
    lua_setglobal(L, "info");
    EXPECT_EQ(eval("getmetatable(info) == InstanceGroupInfo"), "true");
}

TEST_F(RegistrationFrame, ALogicRowWinsAClashWithAClientRowAndTheClientsOtherNamesStay)
{
    // What the logic function returns is left open; the test needs only that it is not the
    // client's answer.
    EXPECT_NE(eval("FilterWord.loadSetting()"), "client");
    EXPECT_EQ(eval("FilterWord.clientOnly()"), "client only");
    // A name that the client row does not have shows that the logic row was merged into the same
    // table.
    EXPECT_EQ(eval("type(FilterWord.unloadSetting)"), "function");
}

TEST_F(RegistrationFrame, TheListIsAppendedOnce)
{
    // The fixture has filled the list by now, so a further call must find its rows present and
    // leave the size alone.
    const std::size_t count = LUA_REGISTER::AutoRunner::getList().size();
    QUADRON::addEngineLogicScriptEntries();
    EXPECT_EQ(LUA_REGISTER::AutoRunner::getList().size(), count);
}
}

namespace
{
using Opener = void (*)(lua_State*);

// Where the list holds the entry that opens a class; the list's size when it holds none.
std::size_t placeOf(Opener opener)
{
    const auto& list = LUA_REGISTER::AutoRunner::getList();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // target gives null when the entry holds something other than a plain function pointer,
        // such as the lambda of the client row above. Such entries are skipped.
        const Opener* held = list[i].target<Opener>();
        if (held != nullptr && *held == opener)
            return i;
    }
    return list.size();
}

// Rows are checked in pairs, so rows inserted elsewhere in the list do no harm. Two pairs can
// chain: with the brush at place 40, the bullet row must be at 41 and the record row at 42.
TEST_F(RegistrationFrame, PhysicsBulletRecordBrushAndTransformRowsSitAtTheirPlaces)
{
    // Each pair: a row, then the row that follows it at once. (MeshPartManager, between the
    // second transform row and the brush, keeps an earlier place when a start-up added it first.)
    const std::pair<Opener, Opener> neighbours[] = {
        {&QUADRON::openPhysicsWorldScriptClass, &QUADRON::openNVector2ScriptClass},
        {&QUADRON::openMatrix4ScriptClass, &QUADRON::openTransformScriptClass},
        {&QUADRON::openUUIDScriptClass, &QUADRON::openCollisionUtilScriptClass},
        {&QUADRON::openInstanceGroupInfoScriptClass, &QUADRON::openTransformMembersScriptClass},
        {&QUADRON::openCSGBrushScriptClass, &QUADRON::openBulletCfgScriptClasses},
        {&QUADRON::openBulletCfgScriptClasses, &QUADRON::openParamEveryFrameScriptClass},
    };
    // This is also what placeOf returns for an opener it cannot find.
    const std::size_t end = LUA_REGISTER::AutoRunner::getList().size();
    for (const auto& [first, second] : neighbours)
    {
        const std::size_t before = placeOf(first);
        SCOPED_TRACE(before);
        // Stops at a missing first row, whose place would mean nothing in the comparison below.
        ASSERT_NE(before, end);
        EXPECT_EQ(placeOf(second), before + 1);
    }
    // type gives "function" for each of the three names, and the results are joined without a
    // separator.
    EXPECT_EQ(eval("type(Transform.toMatrix4) .. type(Transform.build) .. type(PhysicsWorld.raycast)"),
              "functionfunctionfunction");
}
}
