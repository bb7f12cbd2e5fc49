#include "engine/script/LuaClassName.h"

#include "entries/RegisteredEntries.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

struct GlobalScopeType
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

TEST(LuaClassName, SameLastComponentDiffersOnlyThroughTypeNameEntries)
{
    EXPECT_STREQ(getLuaClassName(typeid(othergame::SceneManager)), "SceneManager");
    EXPECT_STREQ(getLuaClassName(typeid(otherengine::SceneManager)), "SceneManager");

    ScriptTest::LogCapture::install();
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    EXPECT_STREQ(getLuaClassName(typeid(testgame::SceneManager)), "SceneManager");
    EXPECT_STREQ(getLuaClassName(typeid(testengine::SceneManager)), "EngineSceneManager");
}
}
