/*
 * Shared helpers for the camera tests: Lua tables made from text, an instance with a settable
 * pose, a world link that writes down the calls it receives, and comparisons with a tolerance. A
 * test passes a scripted table to a mutator or reader, lets the camera code run against the
 * instance and the link, and then compares the recorded or computed values.
 */
#pragma once

#include "client/cinemachine/BrainWorldLink.h"
#include "engine/math/Quaternion.h"
#include "engine/script/LuaFunctionRef.h"
#include "logic/instance/Instance.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace CinemachineTest
{
// A Lua state of its own for script tables, closed with the fixture.
class ScriptTables
{
public:
    ScriptTables() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~ScriptTables() { lua_close(L); }
    // A copy would close the same Lua state a second time.
    ScriptTables(const ScriptTables&) = delete;
    ScriptTables& operator=(const ScriptTables&) = delete;

    // A reference to the value of the Lua expression.
    LUA_REGISTER::LuaFunctionRef table(const std::string& expression)
    {
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << expression;
        // The reference is taken while the value is still on the stack; clearing the stack first
        // would leave nothing at -1. Callers can then rely on a stack height of 0.
        LUA_REGISTER::LuaFunctionRef ref(L, -1);
        lua_settop(L, 0);
        return ref;
    }

    lua_State* L;
};

// An instance of the id map whose render position and rotation the test sets.
class FixedInstance : public QUADRON::Instance
{
public:
    // Runs here, while the derived part of the object still exists, and not in the base
    // destructor.
    ~FixedInstance() override { markRemoved(); }
    const ZEPH::Vector3& getRenderPosition() override { return position; }
    const ZEPH::Quaternion& getRenderRotation() override { return rotation; }

    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    ZEPH::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Records what the brain tells the client world object.
class RecordingWorldLink : public Cinemachine::BrainWorldLink
{
public:
    struct Record
    {
        std::vector<ZEPH::Vector3> viewerPositions;
        std::vector<ZEPH::Vector3> viewerLookAts;
        std::vector<std::pair<std::string, float>> events;
        bool world = true;
        QUADRON::GameSettings* settings = nullptr;
        QUADRON::MapInstance* map = nullptr;
    };

    // Keeps a reference, so the record must outlive the link, which the brain owns.
    explicit RecordingWorldLink(Record& record) : m_record(record) {}
    void setViewerPosition(const ZEPH::Vector3& position) override { m_record.viewerPositions.push_back(position); }
    void setViewerLookAt(const ZEPH::Vector3& point) override { m_record.viewerLookAts.push_back(point); }
    bool hasWorld() const override { return m_record.world; }
    void clientEvent(const char* name, float value) override { m_record.events.emplace_back(name, value); }
    QUADRON::GameSettings* gameSettings() const override { return m_record.settings; }
    QUADRON::MapInstance* currentMap() const override { return m_record.map; }

private:
    Record& m_record;
};

inline ::testing::AssertionResult near(const ZEPH::Vector3& a, const ZEPH::Vector3& b, float tolerance = 1e-4f)
{
    // A NaN component makes the comparison false, so such a vector counts as not near.
    if (a.distance(b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// The same rotation, whatever the sign and the length of either.
inline ::testing::AssertionResult sameRotation(const ZEPH::Quaternion& a, const ZEPH::Quaternion& b,
                                               float tolerance = 1e-5f)
{
    // q and -q are the same rotation, hence the absolute value below. The cosine is that of half
    // the angle between the rotations, so a tolerance of 1e-5 allows about half a degree.
    const float cosine = a.dot(b) / std::sqrt(a.norm() * b.norm());
    if (std::fabs(std::fabs(cosine) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z
                                         << ") is not the rotation (" << b.w << ", " << b.x << ", " << b.y << ", "
                                         << b.z << ")";
}
}
