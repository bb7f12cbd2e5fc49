#include "engine/config/GlobalProperty.h"
#include "engine/config/bindings/GlobalPropertyScriptClass.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEPH
{
namespace
{
using GlobalPropertyScriptCharge = ScriptTest::EngineTest;

// The process-wide table for one test, gone at its end whatever the test's outcome.
struct TableForTheTest
{
    TableForTheTest() { Singleton<GlobalProperty>::create(); }
    ~TableForTheTest() { Singleton<GlobalProperty>::destroy(); }
};

std::size_t namesStored(const char* prefix, int count)
{
    std::size_t stored = 0;
    for (int i = 1; i <= count; ++i)
        stored += GlobalProperty::Instance()->hasProperty(prefix + std::to_string(i)) ? 1 : 0;
    return stored;
}

// The table outlives every state, so what a script stores in it counts against its memory limit:
// new names past it are refused in the script, a name set again changes no count, and the charge
// goes with the entries.
TEST_F(GlobalPropertyScriptCharge, AScriptsNamesAndTextsStayWithinItsMemoryLimit)
{
    const TableForTheTest table;
    openGlobalPropertyScriptClass(L);
    constexpr std::size_t Megabyte = std::size_t(1) << 20;
    LUA_REGISTER::ScriptBounds& bounds = engine.bounds();
    ASSERT_EQ(run("text = string.rep('x', 1 << 20) p = GlobalProperty.Instance() "
                  "function newNames() for i = 1, 64 do p:setStringProperty('big' .. i, text) end end "
                  "function sameName() for i = 1, 64 do p:setStringProperty('same', text) end end"),
              "");
    bounds.setMemoryLimit(bounds.bytesInUse() + 8 * Megabyte);

    ScriptTest::LogCapture::clear();
    EXPECT_FALSE(engine.callFunction("newNames"));
    EXPECT_TRUE(ScriptTest::LogCapture::anyContains("not enough memory"));
    const std::size_t stored = namesStored("big", 64);
    EXPECT_GE(stored, 4u);
    EXPECT_LE(stored, 8u);
    EXPECT_GE(bounds.nativeBytesInUse(), stored * Megabyte);

    GlobalProperty::Instance()->init();
    EXPECT_EQ(bounds.nativeBytesInUse(), 0u);
    EXPECT_TRUE(engine.callFunction("sameName"));
    EXPECT_LT(bounds.nativeBytesInUse(), 2 * Megabyte);
    EXPECT_EQ(GlobalProperty::Instance()->getStringProperty("same").size(), Megabyte);
}
}
}
