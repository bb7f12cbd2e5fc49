/*
 * Drives the bound fields of a native object from Lua and checks from both sides what each kind of
 * field accepts, stores and gives back. The fixture binds one struct and the touch type, then
 * hands the script a borrowed proxy to its own copy as the global m, so a Lua write can be checked
 * directly in the C++ field. Most tests run a short script, compare the native value, then read
 * the field back through Lua as text. The last two leave m aside: one checks who keeps a shared
 * object alive, the other how Lua functions behave when called from C++.
 */
#include "client/input/bindings/TouchListLuaValue.h"
#include "engine/script/LuaCallable.h"
#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/Folder.h"
#include "tests/logic/instance/InstanceTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{
using SingleTouch = QUADRON::TouchScreenInput::SingleTouch;

enum class Kind : std::int32_t
{
    None = 0,
    Key = 2,
};
}

// A numbered gap: 1 names no kind.
template <>
struct LUA_REGISTER::ScriptEnumRange<Kind> : LUA_REGISTER::ScriptEnumValues<Kind::None, Kind::Key>
{
};

namespace
{

// One member of every accessor kind the client's classes bind.
struct Members
{
    bool hidden = false;
    std::int32_t code = 0;
    std::uint32_t handled = 0;
    std::int64_t lookAtId = 0;
    float scale = 0.0f;
    // Starts at Key, not zero, so that a write of a number outside the enum cannot pass just
    // because the field was None already.
    Kind type = Kind::Key;
    ZEPH::String name;
    ZEPH::Vector2 position{3.0f, 4.0f};
    ZEPH::Vector3 at{1.0f, 2.0f, 3.0f};
    Members* other = nullptr;
    QUADRON::TouchScreenInput::Touches touches;
    QUADRON::Workspace* workspace = nullptr;
};

class ClientPropertyAccessors : public InstanceTest::InstanceFixture
{
protected:
    // The base set-up runs before anything uses L. Both classes are bound before m is pushed, so
    // the proxy finds its class ready.
    void SetUp() override
    {
        InstanceFixture::SetUp();
        LUA_REGISTER::class_def<Members>("AccessorMembers", L)
            .variable("hidden", &Members::hidden)
            .variable("code", &Members::code)
            .variable("handled", &Members::handled)
            .variable("lookAtId", &Members::lookAtId)
            .variable("scale", &Members::scale)
            .variable("type", &Members::type)
            .variable("name", &Members::name)
            .variable("position", &Members::position)
            .variable("at", &Members::at)
            .variable("other", &Members::other)
            .variable("touches", &Members::touches)
            .variable("workspace", &Members::workspace);
        // The name is tied to the C++ type as well as to the class table, because touches are
        // reached from scripts as elements of a list, not through a global of their own.
        LUA_REGISTER::setLuaClassName(typeid(SingleTouch), "SingleTouch");
        LUA_REGISTER::class_def<SingleTouch>("SingleTouch", L)
            .variable("id", &SingleTouch::id)
            .variable("position", &SingleTouch::position);
        // The proxy holds a plain pointer, so Lua owns nothing here and the fixture's members must
        // outlive each use of m.
        LUA_REGISTER::pushPtrProxy(L, &members);
        lua_setglobal(L, "m");
    }

    // Gives back an empty string when the script succeeds and the error text when it fails, so the
    // same helper serves for both expectations.
    std::string run(const std::string& code) { return TestSupport::runLua(L, code); }

    Members members;
};

TEST_F(ClientPropertyAccessors, EveryMemberKindConvertsByItsRule)
{
    struct Case
    {
        const char* write;
        std::function<bool(const Members&)> stored;
        const char* readBack; // the text of the read after the write, or null
    };
    // The largest float marks a vector that is not set: writing nil stores it in both components,
    // and a vector holding it reads back as nil.
    const float invalid = std::numeric_limits<float>::max();
    // The rows share one object and run in order, so a row can depend on the value left before it.
    // For example, -1.5 truncates to -1 and 1 falls in the gap, and after both the type is still
    // the Key that 2.9 had stored, while 0.5 truncates to 0 and stores None. For integers, 2^32 +
    // 5 keeps its low 32 bits, giving 5, and -1 becomes 4294967295 in the unsigned field. The | 0
    // turns the float 2^53 into a Lua integer before the write.
    const Case cases[] = {
        {"m.hidden = 1", [](const Members& v) { return v.hidden; }, "true"},
        {"m.hidden = 0", [](const Members& v) { return !v.hidden; }, "false"},
        {"m.hidden = true", [](const Members& v) { return v.hidden; }, "true"},
        {"m.hidden = 'x'", [](const Members& v) { return !v.hidden; }, "false"},
        {"m.code = 2.5", [](const Members& v) { return v.code == 0; }, "0"},
        {"m.code = '7'", [](const Members& v) { return v.code == 7; }, "7"},
        {"m.code = 2^32 + 5", [](const Members& v) { return v.code == 5; }, "5"},
        {"m.handled = -1", [](const Members& v) { return v.handled == 0xFFFFFFFFu; }, "4294967295"},
        {"m.lookAtId = 2^53 // 1 | 0", [](const Members& v) { return v.lookAtId == (std::int64_t{1} << 53); },
         "9007199254740992"},
        {"m.scale = '1.5'", [](const Members& v) { return v.scale == 1.5f; }, "1.5"},
        {"m.type = 2.9", [](const Members& v) { return v.type == Kind::Key; }, "2.0"},
        {"m.type = -1.5", [](const Members& v) { return v.type == Kind::Key; }, "2.0"},
        {"m.type = 1", [](const Members& v) { return v.type == Kind::Key; }, "2.0"},
        {"m.type = 0.5", [](const Members& v) { return v.type == Kind::None; }, "0.0"},
        {"m.name = 12", [](const Members& v) { return v.name == "12"; }, "12"},
        {"m.name = {}", [](const Members& v) { return v.name.empty(); }, ""},
        {"m.position = nil", [invalid](const Members& v) { return v.position == ZEPH::Vector2(invalid, invalid); },
         "nil"},
        {"m.position = {x = 1}", [](const Members& v) { return v.position == ZEPH::Vector2(1.0f, 0.0f); }, nullptr},
        {"m.at = 5", [invalid](const Members& v) { return v.at.x == invalid; }, "nil"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.write);
        ASSERT_EQ(run(c.write), "");
        EXPECT_TRUE(c.stored(members));
        if (c.readBack != nullptr)
        {
            // Cuts the write at its first space to get the expression to read: "m.position = nil"
            // gives "m.position". A new row must therefore have no space inside its target.
            const std::string field = std::string(c.write).substr(0, std::string(c.write).find(' '));
            EXPECT_EQ(eval(field.c_str()), c.readBack);
        }
    }
    // Relies on the last position row, which left x at 1 and filled the missing y with 0, so the
    // sum is 1.0.
    EXPECT_EQ(eval("m.position.x + m.position.y"), "1.0");
    EXPECT_EQ(eval("getmetatable(m.position) == Vector2"), "true");
}

TEST_F(ClientPropertyAccessors, AnObjectMemberTakesOnlyAPointerToItsClass)
{
    // Both locals are lent to Lua by plain pointer, so they have to stay in scope for as long as
    // the scripts below use them.
    Members other;
    SingleTouch touch;
    LUA_REGISTER::pushPtrProxy(L, &other);
    lua_setglobal(L, "other");
    // Here Lua owns the value. That is what makes it unfit for a raw pointer field, which could be
    // left dangling once the script's value is collected.
    LUA_REGISTER::pushValProxy(L, Members{});
    lua_setglobal(L, "owned");
    LUA_REGISTER::pushPtrProxy(L, &touch);
    lua_setglobal(L, "touch");

    EXPECT_EQ(eval("m.other"), "nil");
    EXPECT_EQ(run("m.other = other"), "");
    EXPECT_EQ(members.other, &other);
    EXPECT_EQ(eval("m.other.code"), "0");
    // Nil is refused like any other non-object, so a script cannot clear this field. Stack index 3
    // is the assigned value, after the object and the key. In the last row the object itself is
    // wrong: a plain table wearing the class metatable reaches the accessor but carries no native
    // object.
    const struct
    {
        const char* write;
        const char* error;
    } refused[] = {
        {"m.other = nil", "no class at first argument. (forgot ':' expression ?)"},
        {"m.other = 5", "no class at first argument. (forgot ':' expression ?)"},
        {"m.other = owned", "ProxyDataToCpp error: need pure ptr get shared_ptr"},
        {"m.other = touch", "type does not match. stack index 3"},
        {"setmetatable({}, AccessorMembers).other = other", "no class at first argument"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.write);
        EXPECT_NE(run(c.write).find(c.error), std::string::npos);
        // A refused write must leave the pointer from the earlier good write in place, which is
        // why it is checked after every row.
        EXPECT_EQ(members.other, &other);
    }
    EXPECT_NE(run("local x = setmetatable({}, AccessorMembers).scale").find("no class at first argument"),
              std::string::npos);
}

TEST_F(ClientPropertyAccessors, AnInstanceMemberKeepsOnlyAnInstanceOfItsClass)
{
    auto* workspace = make<QUADRON::Workspace>();
    auto* folder = make<QUADRON::Folder>();
    // Builds a Lua expression that looks the instance up by its runtime id, so the script gets it
    // the way scripts do and not through a proxy pushed by the test.
    const std::string workspaceObject = "Instance.getByRuntimeId(" + std::to_string(workspace->getRuntimeID()) + ")";
    const std::string folderObject = "Instance.getByRuntimeId(" + std::to_string(folder->getRuntimeID()) + ")";

    ASSERT_EQ(run("m.workspace = " + workspaceObject), "");
    EXPECT_EQ(members.workspace, workspace);
    // Raw equality skips metamethods, so this proves that the field and the lookup give the very
    // same Lua value for one instance.
    EXPECT_EQ(eval(("rawequal(m.workspace, " + workspaceObject + ")").c_str()), "true");
    // A folder is an instance of the wrong class. The write raises no error but stores null,
    // unlike the plain object field above, which refuses and keeps its old pointer.
    ASSERT_EQ(run("m.workspace = " + folderObject), "");
    EXPECT_EQ(members.workspace, nullptr);
    EXPECT_EQ(eval("m.workspace"), "nil");
    // The folder write has already cleared the field, so it is filled again; otherwise the nil
    // write would prove nothing.
    members.workspace = workspace;
    ASSERT_EQ(run("m.workspace = nil"), "");
    EXPECT_EQ(members.workspace, nullptr);
    EXPECT_NE(run("m.workspace = 5").find("table expected"), std::string::npos);
}

TEST_F(ClientPropertyAccessors, TouchesAreReadAsFreshCopiesAndWrittenAsANewList)
{
    members.touches = {SingleTouch{4, ZEPH::Vector2(10.0f, 20.0f)}, SingleTouch{9, ZEPH::Vector2(1.0f, 2.0f)}};
    EXPECT_EQ(eval("#m.touches .. ' ' .. m.touches[2].id .. ' ' .. m.touches[1].position.y"), "2 9 20.0");
    // Each read builds a new list with new touch objects, so even two reads in one expression
    // differ.
    EXPECT_EQ(eval("rawequal(m.touches, m.touches) or rawequal(m.touches[1], m.touches[1])"), "false");
    // A copy changed by the script leaves the event's touch alone.
    ASSERT_EQ(run("local t = m.touches t[1].id = 7"), "");
    EXPECT_EQ(members.touches[0].id, 4);

    // The right side is read into a copy first and then written back as a whole, so assigning the
    // field to itself keeps both touches.
    ASSERT_EQ(run("m.touches = m.touches"), "");
    ASSERT_EQ(members.touches.size(), 2u);
    EXPECT_EQ(members.touches[1].id, 9);
    EXPECT_EQ(members.touches[0].position, ZEPH::Vector2(10.0f, 20.0f));

    EXPECT_NE(run("m.touches = {m.touches[1], 5}").find("no class at first argument"), std::string::npos);
    EXPECT_NE(run("m.touches = {m}").find("type does not match. stack index"), std::string::npos);
    // Both failed writes leave the old list whole, even the first, whose leading element was good
    // and was followed by a 5.
    EXPECT_EQ(members.touches.size(), 2u);
    // The length operator decides how many are read.
    ASSERT_EQ(run("m.touches = setmetatable({m.touches[2]}, {__len = function() return 1 end})"), "");
    ASSERT_EQ(members.touches.size(), 1u);
    EXPECT_EQ(members.touches[0].id, 9);

    ASSERT_EQ(run("m.touches = {}"), "");
    EXPECT_TRUE(members.touches.empty());
}

TEST_F(ClientPropertyAccessors, ASharedObjectLivesAsLongAsItsNativeOwners)
{
    auto shared = std::make_shared<Members>();
    const std::weak_ptr<Members> watch = shared;
    LUA_REGISTER::pushSharedPtrProxy(L, shared);
    lua_setglobal(L, "first");
    LUA_REGISTER::pushSharedPtrProxy(L, shared);
    lua_setglobal(L, "second");
    // Lua runs the finalizer of a dead userdata in one collection and frees its memory in a later
    // one, hence two calls.
    ASSERT_EQ(run("first.code = 3 first = nil second = nil collectgarbage() collectgarbage()"), "");
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(shared->code, 3);
    // Both proxies have given up their share, so only the test's own pointer is left and resetting
    // it ends the object.
    EXPECT_EQ(shared.use_count(), 1);
    shared.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(ClientPropertyAccessors, ACallbackThatRaisesIsReportedOnceAndTheNativeSideGoesOn)
{
    // The callback records its argument before it raises, so the list shows that it ran even
    // though it failed.
    ASSERT_EQ(run("seen = {} function onBool(b) seen[#seen + 1] = tostring(b) error('bool callback failed') end "
                  "function onFloat(f) seen[#seen + 1] = tostring(f) end"),
              "");
    lua_getglobal(L, "onBool");
    const std::function<void(bool)> onBool = LUA_REGISTER::LuaValue<std::function<void(bool)>>::read(L, -1);
    lua_getglobal(L, "onFloat");
    const std::function<void(float)> onFloat = LUA_REGISTER::LuaValue<std::function<void(float)>>::read(L, -1);
    // The Lua functions leave the stack here, yet both callables are used below, so each must hold
    // its function by something other than a stack slot.
    lua_pop(L, 2);

    const int top = lua_gettop(L);
    onBool(true);
    // The failed call must leave neither an error message nor a function behind; otherwise each
    // failing callback would grow the stack.
    EXPECT_EQ(lua_gettop(L), top);
    onFloat(0.5f);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(LogCapture::countContaining("bool callback failed"), 1u);
    EXPECT_EQ(eval("table.concat(seen, ' ')"), "true 0.5");
}
}
