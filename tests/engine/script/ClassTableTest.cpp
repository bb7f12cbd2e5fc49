#include "engine/script/ClassTable.h"

#include "engine/script/ProxyPush.h"
#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using LUA_REGISTER::class_def;
using ScriptTest::LogCapture;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

struct Elder
{
    int m_nLevel = 1;
    ZEPH::Vector3 m_vPosition{1, 2, 3};
    Elder* m_pFriend = nullptr;
};
struct Middle : Elder
{
};
struct Youngest : Middle
{
    const char* label() const { return "youngest"; }
    int pace(int step) { return m_nLevel + step; }
};

struct FirstLine
{
};
struct LateParent
{
};
struct LateChild : LateParent
{
};
struct FarDescendant
{
};
struct SecondLine
{
};
struct TwoParents : FirstLine, SecondLine
{
};

template <const char* Text>
int answer(lua_State* L)
{
    lua_pushstring(L, Text);
    return 1;
}
constexpr char FromFirstRoot[] = "FirstRoot.shared";
constexpr char FromSecond[] = "SecondLine.shared";
constexpr char OnlySecond[] = "SecondLine.onlySecond";
constexpr char YoungestMethod[] = "Youngest.method";

// Class variables bound with their member known at compile time (an accessor slot) or only at
// run time (an accessor block) behave alike.
enum class AccessorForm
{
    CompileTime,
    RunTime,
};

class ClassTableTest : public ScriptTest::EngineTest, public ::testing::WithParamInterface<AccessorForm>
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (GetParam() == AccessorForm::CompileTime)
        {
            class_def<Elder>("Elder", L)
                .variable<&Elder::m_nLevel>("level")
                .variable<&Elder::m_vPosition>("position")
                .variable<&Elder::m_pFriend>("friend");
            class_def<Youngest>("Youngest", L).property<&Youngest::label>("label");
        }
        else
        {
            class_def<Elder>("Elder", L)
                .variable("level", &Elder::m_nLevel)
                .variable("position", &Elder::m_vPosition)
                .variable("friend", &Elder::m_pFriend);
            class_def<Youngest>("Youngest", L).property("label", &Youngest::label);
        }
        class_def<Middle>("Middle", L).parent<Elder>("Elder");
        class_def<Youngest>("Youngest", L)
            .parent<Middle>("Middle")
            .function("method", &answer<YoungestMethod>)
            .method("pace", &Youngest::pace);

        // FirstLine's own parent is a Lua-only class; SecondLine shares one name with it.
        ASSERT_EQ(run("FirstRoot = { shared = function() return 'FirstRoot.shared' end }"), "");
        class_def<FirstLine>("FirstLine", L);
        ASSERT_EQ(run("rawset(FirstLine, '__parent0', 'FirstRoot')"), "");
        class_def<SecondLine>("SecondLine", L)
            .function("shared", &answer<FromSecond>)
            .function("onlySecond", &answer<OnlySecond>);
        class_def<TwoParents>("TwoParents", L).parent<FirstLine>("FirstLine").parent<SecondLine>("SecondLine");

        LUA_REGISTER::pushPtrProxy(L, &m_youngest);
        lua_setglobal(L, "youngest");
        LUA_REGISTER::pushPtrProxy(L, &m_twoParents);
        lua_setglobal(L, "twoParents");
        LogCapture::clear();
    }

    Youngest m_youngest;
    TwoParents m_twoParents;
};

TEST_P(ClassTableTest, GrandparentVariableIsReadAndWrittenThroughAGrandchild)
{
    EXPECT_EQ(eval("youngest.level"), "1");
    EXPECT_EQ(run("youngest.level = 5"), "");
    EXPECT_EQ(m_youngest.m_nLevel, 5);
    EXPECT_EQ(eval("youngest:method()"), "Youngest.method");
}

TEST_P(ClassTableTest, ClassVariablesConvertTheirMemberTypes)
{
    EXPECT_EQ(eval("youngest.position.x + youngest.position.z"), "4.0");
    EXPECT_EQ(run("youngest.position = {x = 7}"), "");
    EXPECT_EQ(m_youngest.m_vPosition, ZEPH::Vector3(7, 0, 0));

    EXPECT_EQ(eval("youngest.friend"), "nil");
    EXPECT_EQ(run("youngest.friend = youngest"), "");
    EXPECT_EQ(m_youngest.m_pFriend, static_cast<Elder*>(&m_youngest));
    EXPECT_EQ(eval("youngest.friend.level"), "1");
    EXPECT_THAT(run("youngest.friend = nil"), HasSubstr("no class at first argument"));
}

TEST_P(ClassTableTest, ParentsAreSearchedDepthFirstInOrder)
{
    // FirstLine's ancestry comes before the second parent...
    EXPECT_EQ(eval("twoParents.shared()"), "FirstRoot.shared");
    // ...and a name only the second parent declares is found after it.
    EXPECT_EQ(eval("twoParents.onlySecond()"), "SecondLine.onlySecond");
}

TEST_P(ClassTableTest, ParentsThatAreNoClassTablesAreSkipped)
{
    ASSERT_EQ(run("NotAClass = 3\n"
                  "rawset(TwoParents, '__parent0', 'Missing')\n"
                  "rawset(TwoParents, '__parent1', {})\n"
                  "rawset(TwoParents, '__parent2', 'NotAClass')\n"
                  "rawset(TwoParents, '__parent3', 'SecondLine')"),
              "");
    EXPECT_EQ(eval("twoParents.onlySecond()"), "SecondLine.onlySecond");
}

TEST_P(ClassTableTest, ClassFieldsReadThroughAProxy)
{
    EXPECT_EQ(eval("youngest.__name"), "Youngest");
    EXPECT_EQ(eval("youngest.__parent0"), "Middle");
    EXPECT_EQ(eval("twoParents.__parent1"), "SecondLine");
}

TEST_P(ClassTableTest, UnknownReadDumpsTheArgumentsAndRaises)
{
    struct Case
    {
        const char* read;
        const char* keyText;
        const char* keyLine;
    };
    const Case cases[] = {
        {"youngest.nothing", "nothing", "\t2\\) \"nothing\""},
        {"youngest[5]", "5", "\t2\\) 5\\.000000"},
        {"youngest[true]", "(null)", "\t2\\) true"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.read);
        LogCapture::clear();
        EXPECT_THAT(eval(c.read), HasSubstr(std::string("can't find '") + c.keyText +
                                            "' class variable. (forgot registering class variable ?)"));
        const auto texts = LogCapture::texts();
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0], "---------- Arguments(2) ----------");
        EXPECT_THAT(texts[1], MatchesRegex("\t1\\) userdata\\(0x[0-9a-f]+\\)"));
        EXPECT_THAT(texts[2], MatchesRegex(c.keyLine));
        EXPECT_EQ(texts[3], "-------------------------");
    }
}

TEST_P(ClassTableTest, WritesToAnythingButAClassVariableAreIgnored)
{
    EXPECT_EQ(run("youngest.nothing = 1\n"
                  "youngest.method = function() return 'replaced' end\n"
                  "youngest.__name = 'Other'"),
              "");
    EXPECT_EQ(eval("youngest:method()"), "Youngest.method");
    EXPECT_EQ(eval("rawget(Youngest, '__name')"), "Youngest");
    EXPECT_THAT(eval("youngest.nothing"), HasSubstr("can't find 'nothing'"));
}

TEST_P(ClassTableTest, ReadOnlyPropertyRefusesWrites)
{
    EXPECT_EQ(eval("youngest.label"), "youngest");
    EXPECT_THAT(run("youngest.label = 'other'"), HasSubstr("'label' is a read-only property"));
}

TEST_P(ClassTableTest, CyclicParentLinksEndTheSearch)
{
    ASSERT_EQ(run("rawset(Elder, '__parent0', 'Youngest')"), "");
    EXPECT_THAT(eval("youngest.nothing"), HasSubstr("can't find 'nothing'"));
}

TEST_P(ClassTableTest, ForeignUserdataInAClassTableIsNoClassVariable)
{
    ASSERT_EQ(run("rawset(Youngest, 'stream', io.stdout)"), "");
    EXPECT_EQ(eval("io.type(youngest.stream)"), "file");
}

TEST_P(ClassTableTest, ReopenedClassKeepsItsTableAndAddsMembers)
{
    class_def<Youngest>("Youngest", L).parent<Elder>("Elder").function("second", &answer<YoungestMethod>);
    EXPECT_EQ(eval("rawget(Youngest, '__parent0')"), "Middle");
    EXPECT_EQ(eval("debug.getregistry().Youngest"), "Youngest");
    EXPECT_EQ(eval("rawget(Youngest, '__parent1')"), "Elder");
    EXPECT_EQ(eval("youngest:second()"), "Youngest.method");
    EXPECT_EQ(eval("youngest.level"), "1");
}

TEST_P(ClassTableTest, IndexerCalledDirectlyUsesOnlyObjectAndKey)
{
    EXPECT_EQ(eval("getmetatable(youngest).__index(youngest, 'level', 'extra')"), "1");
    EXPECT_EQ(eval("getmetatable(youngest).__index(youngest, 'label', 'extra')"), "youngest");
    EXPECT_EQ(eval("getmetatable(youngest).__index(youngest, 'method', 'extra')()"), "Youngest.method");

    struct Case
    {
        const char* read;
        const char* keyText;
        const char* keyLine;
    };
    const Case cases[] = {
        {"getmetatable(youngest).__index(youngest)", "(null)", "\t2\\) nil"},
        {"getmetatable(youngest).__index(youngest, 'nothing', 1, 2)", "nothing", "\t2\\) \"nothing\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.read);
        LogCapture::clear();
        EXPECT_THAT(eval(c.read), HasSubstr(std::string("can't find '") + c.keyText + "' class variable."));
        const auto texts = LogCapture::texts();
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[0], "---------- Arguments(2) ----------");
        EXPECT_THAT(texts[2], MatchesRegex(c.keyLine));
    }
}

TEST_P(ClassTableTest, ParentRegisteredAfterItsChildIsFound)
{
    LateChild child;
    class_def<LateChild>("LateChild", L).parent<LateParent>("LateParent");
    LUA_REGISTER::pushPtrProxy(L, &child);
    lua_setglobal(L, "child");
    EXPECT_THAT(eval("child.late"), HasSubstr("can't find 'late'"));

    class_def<LateParent>("LateParent", L).function("late", &answer<YoungestMethod>);
    EXPECT_EQ(eval("child.late()"), "Youngest.method");
}

TEST_P(ClassTableTest, ClassTablesChangedByScriptsAreSeenAtOnce)
{
    // A method added to an ancestor, one that shadows it nearer, and its removal again.
    EXPECT_EQ(run("function Elder.greet() return 'Elder' end"), "");
    EXPECT_EQ(eval("youngest.greet()"), "Elder");
    EXPECT_EQ(run("function Youngest.greet() return 'Youngest' end"), "");
    EXPECT_EQ(eval("youngest.greet()"), "Youngest");
    EXPECT_EQ(run("Youngest.greet = nil"), "");
    EXPECT_EQ(eval("youngest.greet()"), "Elder");

    // A parent link or a parent's global rewritten at run time is followed on the next read.
    EXPECT_EQ(run("Other = { greet = function() return 'Other' end }\n"
                  "rawset(Middle, '__parent0', 'Other')"),
              "");
    EXPECT_EQ(eval("youngest.greet()"), "Other");
    EXPECT_EQ(run("Other = { greet = function() return 'Replaced' end }"), "");
    EXPECT_EQ(eval("youngest.greet()"), "Replaced");
    EXPECT_EQ(run("Other = nil"), "");
    EXPECT_THAT(eval("youngest.greet"), HasSubstr("can't find 'greet'"));
}

// Changes made after a member was found show on the very next read, through an object's own
// indexer and through a script table whose metatable is the class table: nothing found by one
// read may answer a later one. Each case reads its member through both, makes its change, and
// reads again; Middle's global and link are put back after each.
TEST_P(ClassTableTest, MembersFoundBeforeAChangeAreLookedUpAgain)
{
    struct Case
    {
        const char* what;
        const char* member;
        const char* setup;
        const char* first;
        const char* change;
        const char* then;
    };
    const Case cases[] = {
        {"redefined where it was found", "a", "function Elder.a() return 'old' end", "old",
         "function Elder.a() return 'new' end", "new"},
        {"added to a middle class", "b", "function Elder.b() return 'Elder' end", "Elder",
         "function Middle.b() return 'Middle' end", "Middle"},
        {"added to a middle class raw", "c", "function Elder.c() return 'Elder' end", "Elder",
         "rawset(Middle, 'c', function() return 'Middle' end)", "Middle"},
        {"removed where it was found", "d",
         "function Elder.d() return 'Elder' end function Middle.d() return 'Middle' end", "Middle", "Middle.d = nil",
         "Elder"},
        {"a middle parent's global re-pointed", "e", "function Elder.e() return 'Elder' end", "Elder",
         "Middle = { __parent0 = 'Elder', e = function() return 'new Middle' end }", "new Middle"},
        {"the middle link re-pointed raw", "f", "function Elder.f() return 'Elder' end", "Elder",
         "Aside = { f = function() return 'Aside' end } rawset(Middle, '__parent0', 'Aside')", "Aside"},
        {"shadowed in the class itself", "g", "function Elder.g() return 'Elder' end", "Elder",
         "rawset(Youngest, 'g', function() return 'Youngest' end)", "Youngest"},
    };
    ASSERT_EQ(run("asTable = setmetatable({}, Youngest)\n"
                  "saved = { class = Middle, link = rawget(Middle, '__parent0') }"),
              "");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(c.setup), "");
        for (const char* object : {"youngest", "asTable"})
            EXPECT_EQ(eval((std::string(object) + "." + c.member + "()").c_str()), c.first) << object;
        ASSERT_EQ(run(c.change), "");
        for (const char* object : {"youngest", "asTable"})
            EXPECT_EQ(eval((std::string(object) + "." + c.member + "()").c_str()), c.then) << object;
        ASSERT_EQ(run("Middle = saved.class rawset(Middle, '__parent0', saved.link)"), "");
    }
}

TEST_P(ClassTableTest, ClassVariableFoundInheritedThenShadowedGivesTheNewOne)
{
    EXPECT_EQ(eval("youngest.level"), "1");
    ASSERT_EQ(run("rawset(Middle, 'level', rawget(Youngest, 'label'))"), "");
    EXPECT_EQ(eval("youngest.level"), "youngest");
}

// The search leaves the tables of the way it took on the stack; a class variable found past a
// first branch that led two classes deep and missed runs its accessor with the object and the
// stack of a plain read.
TEST_P(ClassTableTest, ClassVariableFoundAfterADeepMissReadsAndWritesTheObject)
{
    ASSERT_EQ(run("DeepMiss = { __parent0 = 'DeeperMiss' }\n"
                  "DeeperMiss = {}\n"
                  "rawset(Youngest, '__parent0', 'DeepMiss')\n"
                  "rawset(Youngest, '__parent1', 'Middle')"),
              "");
    EXPECT_EQ(eval("youngest.level"), "1");
    EXPECT_EQ(run("youngest.level = 7"), "");
    EXPECT_EQ(m_youngest.m_nLevel, 7);
    EXPECT_EQ(eval("youngest.position.y"), "2.0");
    EXPECT_EQ(eval("select('#', youngest.level, youngest.label)"), "2");
}

TEST_P(ClassTableTest, EarlierBranchThatGainsTheMemberAnswersFirst)
{
    // Found in the second parent; the first parent's own parent then declares it.
    EXPECT_EQ(eval("twoParents.onlySecond()"), "SecondLine.onlySecond");
    ASSERT_EQ(run("function FirstRoot.onlySecond() return 'FirstRoot' end"), "");
    EXPECT_EQ(eval("twoParents.onlySecond()"), "FirstRoot");
}

// A chain of 40 parents whose last class has 20 links, only the last of them naming the root;
// reached by the class table's own indexers, by bare ones and by the search called from C.
class ClassTableFarParentTest : public ClassTableTest
{
protected:
    void SetUp() override
    {
        ClassTableTest::SetUp();
        class_def<FarDescendant>("FarDescendant", L);
        ASSERT_EQ(run("FarRoot = { value = 'root' }\n"
                      "Wide = {}\n"
                      "for n = 0, 18 do rawset(Wide, '__parent' .. n, 'Missing') end\n"
                      "rawset(Wide, '__parent19', 'FarRoot')\n"
                      "local below = 'Wide'\n"
                      "for level = 1, 40 do\n"
                      "  _G['Level' .. level] = { __parent0 = below }\n"
                      "  below = 'Level' .. level\n"
                      "end\n"
                      "rawset(FarDescendant, '__parent0', below)"),
                  "");
        LUA_REGISTER::pushPtrProxy(L, &m_descendant);
        lua_setglobal(L, "descendant");
    }

    FarDescendant m_descendant;
};

TEST_P(ClassTableFarParentTest, IndexersReachTheRoot)
{
    EXPECT_EQ(eval("descendant.value"), "root");
    EXPECT_EQ(run("descendant.value = 'ignored'"), "");
    EXPECT_EQ(eval("rawget(FarRoot, 'value')"), "root");
}

TEST_P(ClassTableFarParentTest, BareIndexerReachesTheRoot)
{
    lua_pushcfunction(L, &LUA_REGISTER::classIndex);
    lua_setglobal(L, "bareIndex");
    EXPECT_EQ(eval("bareIndex(descendant, 'value')"), "root");
    EXPECT_THAT(eval("bareIndex(descendant, 'nothing')"), HasSubstr("can't find 'nothing'"));
}

TEST_P(ClassTableFarParentTest, SearchFromNativeCodeLeavesOnlyTheValue)
{
    lua_settop(L, 0);
    lua_pushnil(L);
    lua_pushliteral(L, "value");
    lua_getglobal(L, "FarDescendant");
    ASSERT_TRUE(LUA_REGISTER::findInParents(L));
    ASSERT_EQ(lua_gettop(L), 4);
    EXPECT_STREQ(lua_tostring(L, 4), "root");
    EXPECT_TRUE(lua_istable(L, 3));

    lua_settop(L, 1);
    lua_pushliteral(L, "nothing");
    lua_getglobal(L, "FarDescendant");
    EXPECT_FALSE(LUA_REGISTER::findInParents(L));
    EXPECT_EQ(lua_gettop(L), 3);
    lua_settop(L, 0);
}
}

TEST_P(ClassTableTest, AccessorsStoredByScriptsUnderOtherNamesKeepTheirChecks)
{
    // The same accessor moved to another name still reads and refuses writes...
    ASSERT_EQ(run("rawset(Youngest, 'alias', rawget(Elder, 'level'))\n"
                  "rawset(Youngest, 'otherLabel', rawget(Youngest, 'label'))"),
              "");
    EXPECT_EQ(eval("youngest.alias"), "1");
    EXPECT_THAT(run("youngest.otherLabel = 'x'"), HasSubstr("is a read-only property"));
    // ...and moved to an unrelated class it refuses that class's objects.
    ASSERT_EQ(run("rawset(TwoParents, 'level', rawget(Elder, 'level'))"), "");
    EXPECT_THAT(eval("twoParents.level"), HasSubstr("type does not match"));
}

TEST_P(ClassTableTest, ForeignLightUserdataInAClassTableIsNoClassVariable)
{
    // A method closure's upvalue is a light userdata of a call wrapper's slot: stored under a
    // member's name it is a plain value, neither read nor written through.
    ASSERT_EQ(run("local _, slot = debug.getupvalue(Youngest.pace, 1)\n"
                  "assert(type(slot) == 'userdata')\n"
                  "rawset(Youngest, 'slot', slot)\n"
                  "foreignSlot = slot"),
              "");
    EXPECT_EQ(eval("youngest.slot == foreignSlot"), "true");
    EXPECT_EQ(run("youngest.slot = 3"), "");
    EXPECT_EQ(eval("youngest.slot == foreignSlot"), "true");
    EXPECT_EQ(eval("youngest:pace(2)"), "3");
}

namespace
{
std::string accessorFormName(const ::testing::TestParamInfo<AccessorForm>& info)
{
    return info.param == AccessorForm::CompileTime ? "CompileTime" : "RunTime";
}
const auto BothAccessorForms = ::testing::Values(AccessorForm::CompileTime, AccessorForm::RunTime);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ClassTableTest, BothAccessorForms, accessorFormName);
INSTANTIATE_TEST_SUITE_P(BothForms, ClassTableFarParentTest, BothAccessorForms, accessorFormName);
