/*
 * Checks the Transform script class against a Python program that computes the same transforms on
 * its own. A test builds its transforms in Lua from LuaBuilds, sends the matching commands to
 * reference, and compares the flattened numbers with expectNear. valueOf and vectorOf carry
 * results from the Lua stack into C++ copies. Operands are read again after an operation to show
 * that it left them unchanged.
 */
#include "engine/math/Matrix4.h"
#include "engine/math/Transform.h"
#include "engine/script/ObjectConversion.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace TransformScriptTest
{
using Numbers = std::vector<double>;

// What the Python reference prints for the commands, by name.
std::map<std::string, Numbers> reference(const std::string& commands)
{
    // The map is empty if the program cannot be started and lacks entries if it fails, so a test
    // asserts that a key is present before it calls at().
    std::map<std::string, Numbers> results;
    // Single quotes keep the shell from splitting the commands at their semicolons, so the
    // commands themselves must not hold a single quote.
    const std::string command = "/usr/bin/python3 '" + std::string(TRANSFORM_REFERENCE_SCRIPT) + "' '" + commands + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    if (pipe == nullptr)
        return results;
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof(buffer), pipe.get()))
        text.append(buffer, n);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // A line is a name and then its numbers; reading stops at the first word that is not a
        // number.
        std::istringstream words(line);
        std::string name;
        words >> name;
        double value = 0;
        while (words >> value)
            results[name].push_back(value);
    }
    return results;
}

Numbers elementsOf(const ZEPH::Transform& t)
{
    // Twelve numbers, the basis row by row and then the origin, in the order in which the
    // reference prints a transform.
    Numbers elements;
    for (const auto& row : t.basis.m)
        elements.insert(elements.end(), std::begin(row), std::end(row));
    elements.insert(elements.end(), {t.origin.x, t.origin.y, t.origin.z});
    return elements;
}

Numbers elementsOf(const ZEPH::Matrix4& m) { return Numbers(std::begin(m.m), std::end(m.m)); }

Numbers elementsOf(const ZEPH::Vector3& v) { return {v.x, v.y, v.z}; }

void expectNear(const Numbers& actual, const Numbers& expected)
{
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from reading past
    // the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "element " << i;
}

class TransformScriptClass : public EngineLogicScriptFixture
{
protected:
    template <typename T>
    T valueOf(const std::string& expression)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        // The pointer leads to an object that Lua holds, so the value is copied before the stack
        // is cleared. If the type is wrong the failure is recorded and a default value returned,
        // so the test can go on.
        const T* value = LUA_REGISTER::ObjectConversion<T>::tryRead(L, -1);
        EXPECT_NE(value, nullptr) << expression;
        const T copy = value != nullptr ? *value : T();
        lua_settop(L, 0);
        return copy;
    }

    ZEPH::Vector3 vectorOf(const std::string& expression)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << lua_tostring(L, -1);
        // Vectors are read field by field, not as class objects, so they have a reader apart from
        // valueOf.
        const ZEPH::Vector3 v = LUA_REGISTER::readVector3(L, -1);
        lua_settop(L, 0);
        return v;
    }
};

// Lua and Python build the same transforms from the same numbers.
constexpr const char* Builds = "build A 1 2 3 10 20 30 2 3 4; build B -4 5 0.5 70 -15 5 1 0.5 2;"
                               "build S 1 2 3 20 30 40 1 0 2; build M 0 0 0 15 25 35 1 1 -1; point p 0.3 -2 7;";
constexpr const char* LuaBuilds = R"(
    local function v(x, y, z) return {x = x, y = y, z = z} end
    A = Transform.build(v(1, 2, 3), v(10, 20, 30), v(2, 3, 4))
    B = Transform.build(v(-4, 5, 0.5), v(70, -15, 5), v(1, 0.5, 2))
    S = Transform.build(v(1, 2, 3), v(20, 30, 40), v(1, 0, 2))
    M = Transform.build(v(0, 0, 0), v(15, 25, 35), v(1, 1, -1))
    I = Transform.build(v(0, 0, 0), v(0, 0, 0), v(1, 1, 1))
)";

TEST_F(TransformScriptClass, BuildScaleAndMatrixMatchTheReference)
{
    ASSERT_EQ(run(LuaBuilds), "");
    const auto expected = reference(Builds);
    ASSERT_EQ(expected.count("A.matrix"), 1u) << "python3 runs the reference";
    // Zero angles and unit scales must give the identity exactly, without the tolerance used
    // elsewhere.
    EXPECT_EQ(valueOf<ZEPH::Transform>("I").basis, ZEPH::Matrix3::IDENTITY);
    expectNear(elementsOf(valueOf<ZEPH::Transform>("A")), expected.at("A"));
    expectNear(elementsOf(vectorOf("A:getScale()")), {2, 3, 4});
    expectNear(elementsOf(vectorOf("A:getScale()")), expected.at("A.scale"));
    // A mirrored basis: every scale negated, and no Euler angles.
    expectNear(elementsOf(vectorOf("M:getScale()")), expected.at("M.scale"));
    expectNear(elementsOf(vectorOf("M:getRotation()")), {-1, -1, -1});

    const ZEPH::Matrix4 matrix = valueOf<ZEPH::Matrix4>("A:toMatrix4()");
    expectNear(elementsOf(matrix), expected.at("A.matrix"));
    EXPECT_EQ(eval("getmetatable(A:toMatrix4()) == Matrix4"), "true");
    // A's position 1, 2, 3 stands in elements 12 to 14 of the flat array. Written as literals,
    // this holds the layout in place independently of the reference.
    EXPECT_EQ(matrix[12], 1.0f);
    EXPECT_EQ(matrix[13], 2.0f);
    EXPECT_EQ(matrix[14], 3.0f);
    EXPECT_EQ(matrix[15], 1.0f);
}

TEST_F(TransformScriptClass, XformAndToLocalTransformComposeWithoutChangingTheirOperands)
{
    ASSERT_EQ(run(LuaBuilds), "");
    // The reference reaches ABp in two steps, B on p and then A on the result, while the test maps
    // p once through the composite. A composition in the wrong order would differ.
    const auto expected = reference(std::string(Builds) + "xform AB A B; apply Bp B p; apply ABp A Bp;"
                                                          "local AinvB A B; local SinvB S B");
    ASSERT_EQ(expected.count("ABp"), 1u) << "python3 runs the reference";
    // Copies taken before the operations, compared exactly afterwards.
    const ZEPH::Transform a = valueOf<ZEPH::Transform>("A");
    const ZEPH::Transform b = valueOf<ZEPH::Transform>("B");

    const ZEPH::Transform ab = valueOf<ZEPH::Transform>("A:xform(B)");
    expectNear(elementsOf(ab), expected.at("AB"));
    // The composite maps a point as B followed by A.
    expectNear(elementsOf(ab.xformPoint(ZEPH::Vector3(0.3f, -2.0f, 7.0f))), expected.at("ABp"));
    EXPECT_EQ(valueOf<ZEPH::Transform>("A"), a);
    EXPECT_EQ(valueOf<ZEPH::Transform>("B"), b);

    expectNear(elementsOf(valueOf<ZEPH::Transform>("A:toLocalTransform(B)")), expected.at("AinvB"));
    // A singular basis is used as it is.
    expectNear(elementsOf(valueOf<ZEPH::Transform>("S:toLocalTransform(B)")), expected.at("SinvB"));
    EXPECT_EQ(valueOf<ZEPH::Transform>("A"), a);
    EXPECT_EQ(valueOf<ZEPH::Transform>("B"), b);
}

TEST_F(TransformScriptClass, EveryResultIsACopyOfItsOwn)
{
    ASSERT_EQ(run(LuaBuilds), "");
    // Composing with the identity gives C the same value as A. If both shared storage, the three
    // setters on C would show in A.
    ASSERT_EQ(run("C = A:xform(I) C:setPosition({x = 9, y = 9, z = 9}) C:setScale({x = 1, y = 1, z = 1})"
                  "C:setRotation({x = 0, y = 90, z = 0})"),
              "");
    EXPECT_EQ(elementsOf(valueOf<ZEPH::Transform>("A").origin), Numbers({1, 2, 3}));
    expectNear(elementsOf(vectorOf("A:getScale()")), {2, 3, 4});
    expectNear(elementsOf(vectorOf("C:getPosition()")), {9, 9, 9});
    // The scale set before the rotation must survive it, and the position must survive both.
    expectNear(elementsOf(vectorOf("C:getScale()")), {1, 1, 1});
    expectNear(elementsOf(vectorOf("C:getRotation()")), {0, 90, 0});
    // Even two equal results are separate objects.
    EXPECT_EQ(eval("rawequal(A:xform(I), A:xform(I))"), "false");
    // A plain table is not taken for a transform.
    EXPECT_NE(eval("Transform.toMatrix4({})").find("no class at first argument"), std::string::npos);
}
}
