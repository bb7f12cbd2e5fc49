#include "engine/script/ClassInfo.h"
#include "engine/script/LuaClassName.h"

#include "entries/RegisteredEntries.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

struct GlobalScopeType
{
};
struct GlobalClash
{
};

namespace names
{
struct Plain
{
};
template <typename T>
struct Box
{
};
struct Item
{
};
struct BoundTwice
{
};
struct LookedUpFirst
{
};
}

// Short names that other types' bindings or class tables already carry. The registry is the
// process's and keeps every case's names, so these short names are carried by no other case of
// this program.
namespace clashbound
{
struct Rebound
{
};
struct Args
{
};
struct Shared
{
};
struct GlobalClash
{
};
}
namespace clashfree
{
struct Rebound
{
};
struct Args
{
};
struct Shared
{
};
}

namespace othergame
{
struct SceneManager
{
};
}
namespace otherengine
{
struct SceneManager
{
};
}

namespace
{
using LUA_REGISTER::getLuaClassName;
using LUA_REGISTER::setLuaClassName;

TEST(LuaClassName, FallsBackToTheTextAfterTheLastColon)
{
    struct Case
    {
        const std::type_info& type;
        const char* expected;
    };
    const Case cases[] = {
        {typeid(GlobalScopeType), "GlobalScopeType"},
        {typeid(names::Plain), "Plain"},
        // Cut inside the argument list, as the rule says: nothing else is stripped.
        {typeid(names::Box<names::Item>), "Item>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(LUA_REGISTER::printedTypeName(c.type));
        EXPECT_STREQ(getLuaClassName(c.type), c.expected);
    }
}

TEST(LuaClassName, FirstBindingWins)
{
    setLuaClassName(typeid(names::BoundTwice), "First");
    setLuaClassName(typeid(names::BoundTwice), "Second");
    EXPECT_STREQ(getLuaClassName(typeid(names::BoundTwice)), "First");

    // A lookup's fallback is a binding too.
    EXPECT_STREQ(getLuaClassName(typeid(names::LookedUpFirst)), "LookedUpFirst");
    setLuaClassName(typeid(names::LookedUpFirst), "Later");
    EXPECT_STREQ(getLuaClassName(typeid(names::LookedUpFirst)), "LookedUpFirst");
}

TEST(LuaClassName, FallbackNeverTakesAnotherTypesClassName)
{
    setLuaClassName(typeid(clashbound::Rebound), "ClashRebound");
    setLuaClassName(typeid(clashbound::GlobalClash), "GlobalClash");
    LUA_REGISTER::ClassInfo::of<clashbound::Args>().setClassName("Args");
    // Two types may carry one class table: each keeps the name.
    LUA_REGISTER::ClassInfo::of<clashbound::Shared>().setClassName("Shared");
    LUA_REGISTER::ClassInfo::of<clashfree::Shared>().setClassName("Shared");
    setLuaClassName(typeid(clashbound::Rebound), "Rebound");

    ScriptTest::LogCapture::install();
    struct Case
    {
        const std::type_info& type;
        const char* expected;
    };
    const Case cases[] = {
        {typeid(clashfree::Rebound), "Rebound"},
        {typeid(clashbound::Args), "Args"},
        {typeid(clashfree::Args), "clashfree::Args"},
        {typeid(GlobalClash), "::GlobalClash"},
        {typeid(clashbound::Shared), "Shared"},
        {typeid(clashfree::Shared), "Shared"},
        {typeid(clashbound::Rebound), "ClashRebound"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(LUA_REGISTER::printedTypeName(c.type));
        EXPECT_STREQ(getLuaClassName(c.type), c.expected);
    }
}

TEST(LuaClassName, SameLastComponentDiffersOnlyThroughTypeNameEntries)
{
    ScriptTest::LogCapture::install();
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    EXPECT_STREQ(getLuaClassName(typeid(testgame::SceneManager)), "SceneManager");
    EXPECT_STREQ(getLuaClassName(typeid(testengine::SceneManager)), "EngineSceneManager");
    // The entries took "SceneManager": the unbound namesakes stay off its table.
    EXPECT_STREQ(getLuaClassName(typeid(othergame::SceneManager)), "othergame::SceneManager");
    EXPECT_STREQ(getLuaClassName(typeid(otherengine::SceneManager)), "otherengine::SceneManager");
}
}
