/*
 * Checks rod, rope and spring constraints from the Lua side and through the class database. The
 * first test joins the same two parts with each kind, publishes the instances as Lua globals and
 * evaluates script expressions against them, then reads the results back in C++. Its expressions
 * run in order on shared instances, so later ones see what earlier ones set. The second test
 * creates constraints by class name and compares the default text their properties declare.
 */
#include "tests/logic/constraint/ConstraintTestSupport.h"

#include "logic/constraint/RodConstraint.h"
#include "logic/constraint/RopeConstraint.h"
#include "logic/constraint/SpringConstraint.h"

#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"

#include <lua.hpp>

namespace ConstraintTest
{
namespace
{
class LinkScriptClassesTest : public ConstraintFixture
{
protected:
    void SetUp() override
    {
        QUADRON::RodConstraint::registerLuaClass();
        QUADRON::RopeConstraint::registerLuaClass();
        QUADRON::SpringConstraint::registerLuaClass();
        ConstraintFixture::SetUp();
    }
};

TEST_F(LinkScriptClassesTest, ScriptsReachEachKindsMethodsAndTheBasesThroughTheParent)
{
    // The centres differ by (3, 4, 0), so each kind has to report a suitable length of sqrt(9 +
    // 16) = 5.
    BoxPart* a = addPart(ZEPH::Vector3(0, 50, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* b = addPart(ZEPH::Vector3(3, 54, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    auto* rod = join<QUADRON::RodConstraint>(a, b->getInstanceID());
    auto* rope = join<QUADRON::RopeConstraint>(a, b->getInstanceID());
    auto* spring = join<QUADRON::SpringConstraint>(a, b->getInstanceID());
    for (auto [name, instance] : {std::pair<const char*, QUADRON::Instance*>{"rod", rod}, {"rope", rope},
                                  {"spring", spring}, {"part", a}})
    {
        LUA_REGISTER::pushInstance(L, instance);
        // Pops the pushed instance, so the loop leaves nothing on the Lua stack.
        lua_setglobal(L, name);
    }
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // The order matters: the third case stores length 2.5 and turns the justification off, which
    // the fourth case and the C++ checks below rely on. Passing 0 there must count as false,
    // although plain Lua treats 0 as true.
    const Case cases[] = {
        {"rod:getSuitableLength()", "5.0"},
        {"rod:isFixedJustify()", "true"},
        {"(function() rod:setLength(2.5) rod:setFixedJustify(0) return rod:getLength() end)()", "2.5"},
        {"rod:isFixedJustify()", "false"},
        {"rope:getSuitableLength()", "5.0"},
        {"(function() rope:setLength(4) return rope:getLength() end)()", "4.0"},
        {"spring:getSuitableLength()", "5.0"},
        {"(function() spring:setStiffness(3) spring:setDamping(0.5) return spring:getStiffness() end)()", "3.0"},
        {"spring:getDamping()", "0.5"},
        {"(function() spring:setLength(1) spring:setFixedJustify(false) return spring:isFixedJustify() end)()",
         "false"},
        {"spring:getLength()", "1.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
    EXPECT_EQ(eval(("rope:getSlavePartID() == " + std::to_string(b->getInstanceID())).c_str()), "true");
    // Reading the C++ objects shows that the scripts changed these very instances and not copies
    // of them.
    EXPECT_EQ(rod->getLength(), 2.5f);
    EXPECT_FALSE(rod->isFixedJustify());
    EXPECT_EQ(rope->getLength(), 4.0f);
    EXPECT_EQ(spring->getStiffness(), 3.0f);
    // A call on another class finds no receiver.
    EXPECT_NE(luaL_dostring(L, "rod.getLength(rope)"), LUA_OK);
    // Calling with a dot passes the receiver by hand, here a part where a spring is needed. Each
    // failed call leaves its error message on the stack, which the next line clears.
    EXPECT_NE(luaL_dostring(L, "spring.setDamping(part, 1)"), LUA_OK);
    lua_settop(L, 0);
}

TEST_F(LinkScriptClassesTest, TheKindsAreCreatableAndDeclareTheirProperties)
{
    struct Case
    {
        const char* className;
        const char* property;
        const char* declared;
    };
    const Case cases[] = {
        {"RodConstraint", "radius", "0.1"},         {"RodConstraint", "fixedJustify", "true"},
        {"RopeConstraint", "radius", "0.02"},       {"SpringConstraint", "damping", "1"},
        {"SpringConstraint", "thickness", "0.05"},  {"SpringConstraint", "coil", "5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.property);
        QUADRON::Instance* made = QUADRON::Instance::createInstance(c.className);
        ASSERT_NE(made, nullptr);
        // Recorded before the checks that follow, so the instance is already listed if one of them
        // ends the test.
        owned.push_back(made->getRuntimeID());
        EXPECT_TRUE(made->isA("ConstraintBase"));
        const QUADRON::InstanceProperty* declared = ClassDB::getClassProperty(c.className, ZEPH::String(c.property));
        ASSERT_NE(declared, nullptr);
        // Defaults are compared as text, so "1" would not match "1.0".
        EXPECT_EQ(declared->getDefaultText(), c.declared);
    }
}
}
}
