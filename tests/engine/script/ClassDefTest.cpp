#include "engine/script/class_def.h"

#include "engine/script/ProxyPush.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace ClassDefCases
{
using LUA_REGISTER::ClassInfo;
using LUA_REGISTER::class_def;
using ScriptTest::LogCapture;
using ::testing::HasSubstr;

struct ReopenBase
{
};
struct OtherBase
{
};
struct Reopened : ReopenBase, OtherBase
{
};
struct AliasUser : Reopened
{
};
struct BlockedParent
{
};
struct Blocked : BlockedParent
{
};
struct Named
{
};
struct FirstParent
{
};
struct SecondParent
{
};
struct Unregistered
{
};
struct Child : Unregistered, FirstParent, SecondParent
{
};

template <const char* Text>
int answer(lua_State* L)
{
    lua_pushstring(L, Text);
    return 1;
}
constexpr char FirstText[] = "first";
constexpr char SecondText[] = "second";
constexpr char ThirdText[] = "third";

class ClassDefTest : public ScriptTest::EngineTest
{
protected:
    // The value's type name at the expression, as Lua's type() gives it.
    std::string typeOf(const std::string& expression) { return eval(("type(" + expression + ")").c_str()); }

    // Runs a registration and checks that it left the stack as it found it.
    template <typename Registration>
    void registerChecked(Registration registration)
    {
        const int top = lua_gettop(L);
        registration();
        EXPECT_EQ(lua_gettop(L), top);
    }
};

TEST_F(ClassDefTest, ReopenedClassKeepsItsTableRewritesItsSlotAndLinksAParentOnce)
{
    registerChecked([this] { class_def<Reopened>("Reopened", L).parent<ReopenBase>("ReopenBase").constructor(&answer<FirstText>); });
    lua_getglobal(L, "Reopened");
    const void* table = lua_topointer(L, -1);
    lua_pop(L, 1);
    // A later parent link of another class names Reopened differently; the marker shows whether
    // the registry entry is written again.
    class_def<AliasUser>("AliasUser", L).parent<Reopened>("ReopenedAlias");
    EXPECT_STREQ(ClassInfo::of<Reopened>().className(), "ReopenedAlias");
    ASSERT_EQ(run("debug.getregistry().Reopened = 'marker'"), "");

    registerChecked([this] {
        class_def<Reopened>("Reopened", L)
            .parent<ReopenBase>("ReopenBase")
            .parent<OtherBase>("OtherBase")
            .constructor(&answer<SecondText>);
    });
    lua_getglobal(L, "Reopened");
    EXPECT_EQ(lua_topointer(L, -1), table);
    lua_pop(L, 1);
    EXPECT_STREQ(ClassInfo::of<Reopened>().className(), "Reopened");
    EXPECT_EQ(eval("debug.getregistry().Reopened"), "marker");
    EXPECT_EQ(eval("rawget(Reopened, '__parent0')"), "ReopenBase");
    EXPECT_EQ(eval("rawget(Reopened, '__parent1')"), "OtherBase");
    EXPECT_EQ(eval("rawget(Reopened, '__parent2')"), "nil");
    EXPECT_EQ(eval("Reopened.new() .. Reopened.new1()"), "firstsecond");
}

TEST_F(ClassDefTest, GlobalThatIsNoClassTableKeepsItsValue)
{
    struct Case
    {
        const char* name;
        const char* setUp;
        const char* kept;  // what type() of the global gives afterwards
        bool takesEntries;
    };
    const Case cases[] = {
        {"HeldNumber", "HeldNumber = 3", "number", false},
        {"HeldFunction", "HeldFunction = print", "function", false},
        {"HeldString", "HeldString = 'text'", "string", false},
        {"HeldTable", "HeldTable = { own = 1 }", "table", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.setUp), "");
        ClassInfo::of<BlockedParent>().setClassName("before");
        registerChecked([&] {
            class_def<Blocked>(c.name, L)
                .parent<BlockedParent>("BlockedParent")
                .constructor(&answer<FirstText>)
                .function("raw", &answer<SecondText>);
        });
        const std::string global = c.name;
        EXPECT_EQ(typeOf(global), c.kept);
        // The slot is written on every opening; the parent's only when there is a table.
        EXPECT_EQ(ClassInfo::of<Blocked>().className(), global);
        EXPECT_STREQ(ClassInfo::of<BlockedParent>().className(), c.takesEntries ? "BlockedParent" : "before");
        EXPECT_EQ(eval(("debug.getregistry()." + global).c_str()), "nil");
        if (c.takesEntries)
        {
            EXPECT_EQ(eval(("rawget(" + global + ", '__name')").c_str()), "nil");
            EXPECT_EQ(eval(("rawget(" + global + ", '__gc')").c_str()), "nil");
            EXPECT_EQ(eval((global + ".own .. " + global + ".__parent0 .. " + global + ".new() .. " + global + ".raw()").c_str()),
                      "1BlockedParentfirstsecond");
        }
    }
}

TEST_F(ClassDefTest, EmptyAndLongestNamesFitTheirSlot)
{
    class_def<Named>("", L);
    EXPECT_EQ(eval("rawget(_G[''], '__name') == '' and debug.getregistry()['']"), "");
    EXPECT_STREQ(ClassInfo::of<Named>().className(), "");

    const std::string longest(255, 'L');
    class_def<Named>(longest.c_str(), L);
    EXPECT_EQ(ClassInfo::of<Named>().className(), longest);
    EXPECT_EQ(typeOf("_G[string.rep('L', 255)]"), "table");
}

TEST_F(ClassDefTest, NameTooLongForItsSlotOpensNothingAndIsLogged)
{
    class_def<Named>("Named", L);
    const std::string tooLong(256, 'N');
    LogCapture::clear();
    registerChecked([&] {
        class_def<Named>(tooLong.c_str(), L).constructor(&answer<FirstText>).function("raw", &answer<SecondText>);
    });
    EXPECT_STREQ(ClassInfo::of<Named>().className(), "Named");
    EXPECT_EQ(typeOf("_G[string.rep('N', 256)]"), "nil");
    EXPECT_EQ(eval("rawget(Named, 'new')"), "nil");

    class_def<Child>("Child", L).parent<FirstParent>(tooLong.c_str());
    EXPECT_EQ(eval("rawget(Child, '__parent0')"), "nil");
    const auto texts = LogCapture::texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_THAT(texts[0], HasSubstr("class name of 256 characters does not fit"));
    EXPECT_THAT(texts[1], HasSubstr("parent name of 256 characters does not fit"));
}

TEST_F(ClassDefTest, ParentsAreSearchedInDeclarationOrderPastUnboundLinks)
{
    class_def<FirstParent>("FirstParent", L).function("shared", &answer<FirstText>);
    class_def<SecondParent>("SecondParent", L).function("shared", &answer<SecondText>).function("onlySecond", &answer<ThirdText>);
    // "ObjectAlloc" names a class that has no table, as some registrations link.
    class_def<Child>("Child", L)
        .parent<Unregistered>("ObjectAlloc")
        .parent<FirstParent>("FirstParent")
        .parent<SecondParent>("SecondParent");
    static Child child;
    LUA_REGISTER::pushPtrProxy(L, &child);
    lua_setglobal(L, "child");
    EXPECT_EQ(eval("child.__parent0 .. child.__parent1 .. child.__parent2"), "ObjectAllocFirstParentSecondParent");
    EXPECT_EQ(eval("child.shared() .. child.onlySecond()"), "firstthird");
    EXPECT_THAT(eval("child.nothing"), HasSubstr("can't find 'nothing' class variable."));
}

TEST_F(ClassDefTest, ConstructorsAreNumberedFromNew)
{
    class_def<Named>("Named", L)
        .constructor(&answer<FirstText>)
        .constructor(&answer<SecondText>)
        .constructor(&answer<ThirdText>);
    EXPECT_EQ(eval("Named.new() .. Named.new1() .. Named.new2()"), "firstsecondthird");
    EXPECT_EQ(eval("rawget(Named, 'new0')"), "nil");
    EXPECT_EQ(eval("rawget(Named, 'new3')"), "nil");
}

TEST_F(ClassDefTest, AnObjectSeesTheClassFieldsButTheGlobalOnlyItsOwn)
{
    class_def<FirstParent>("FirstParent", L).constructor(&answer<FirstText>).function("parentStatic", &answer<SecondText>);
    class_def<Child>("Child", L).parent<FirstParent>("FirstParent");
    static Child child;
    LUA_REGISTER::pushPtrProxy(L, &child);
    lua_setglobal(L, "child");
    EXPECT_EQ(eval("child.__name .. child.__parent0"), "ChildFirstParent");
    EXPECT_EQ(eval("type(child.__index) .. type(child.__newindex) .. type(child.__gc)"), "functionfunctionfunction");
    EXPECT_EQ(eval("child.parentStatic()"), "second");
    // Class tables have no metatable: nothing of a parent shows through the global.
    EXPECT_EQ(eval("getmetatable(Child)"), "nil");
    EXPECT_EQ(eval("Child.parentStatic"), "nil");
    EXPECT_EQ(eval("Child.new"), "nil");
    EXPECT_EQ(eval("Child.__name"), "Child");
}
}
