/*
 * Compares the names a registration puts into a Lua class table with a text file listing them by
 * kind. The fixture registration and its file must agree; the other cases edit the file's text in
 * memory, one change each, and expect the matching difference as the first one reported. Since
 * only the text changes, the bound side stays the same throughout.
 */
#include "BindingNames.h"

#include "entries/NamesFixtureScriptClass.h"
#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace BindingNamesCases
{
using ScriptTest::BindingNames;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string FixtureFile = std::string(SCRIPT_NAMES_DIR) + "/NamesFixture.names";

std::string fixtureText()
{
    // A file that cannot be opened yields an empty text, which then fails the search in replaced.
    std::ifstream file(FixtureFile);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Changes the first occurrence only. A pattern that is not found fails the test but returns the
// text unchanged, because replace would throw for a position of npos.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class BindingNamesTest : public ScriptTest::EngineTest
{
};

TEST_F(BindingNamesTest, TheRegistrationLeavesTheStackAsItFoundIt)
{
    // A value already on the stack makes the expected height 1 rather than 0, so a registration
    // that pops too much is noticed too.
    lua_pushinteger(L, 1);
    const int top = lua_gettop(L);
    EntryTest::openNamesFixtureScriptClass(L);
    EXPECT_EQ(lua_gettop(L), top);
    lua_pop(L, 1);
    EXPECT_EQ(eval("NamesFixture.new(0.5, 1).alpha .. tostring(NamesFixture.Instance():isVisible()) .. NamesFixture.draw(1, 2)"),
              "0.5false2");
}

TEST_F(BindingNamesTest, TheFixtureRegistrationMatchesItsFile)
{
    EXPECT_THAT(BindingNames::checkFile(FixtureFile), IsEmpty());
}

TEST_F(BindingNamesTest, ExtraMissingAndMismatchedNamesAreReported)
{
    const std::string text = fixtureText();
    struct Case
    {
        const char* change;
        std::string text;
        std::string difference;
    };
    const Case cases[] = {
        {"a bound name left out", replaced(text, "member show\n", ""), "fixture: NamesFixture.show: extra (bound as member)"},
        {"a name listed that is not bound", replaced(text, "function draw\n", "function draw\nmember hide\n"),
         "fixture:10: NamesFixture.hide: missing"},
        {"a wrong kind", replaced(text, "static Instance", "member Instance"),
         "fixture:7: NamesFixture.Instance: listed as member, bound as static"},
        {"a property listed as a function", replaced(text, "property alpha", "function alpha"),
         "fixture:8: NamesFixture.alpha: listed as function, bound as property"},
        {"a static function of its own wrapper listed as a function", replaced(text, "static TheInstance", "function TheInstance"),
         "fixture:10: NamesFixture.TheInstance: listed as function, bound as static"},
        {"a raw function listed as a static function", replaced(text, "function draw", "static draw"),
         "fixture:9: NamesFixture.draw: listed as static, bound as function"},
        {"another parent", replaced(text, "NamesFixtureBase", "Other"),
         "fixture:3: NamesFixture.__parent0: links 'NamesFixtureBase', listed 'Other'"},
        {"a class without a table", text + "[NoSuchClass]\n", "fixture: NoSuchClass: no class table"},
        {"a line that does not parse", replaced(text, "member show", "method show"), "fixture:5: unknown kind 'method'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        const std::vector<std::string> differences = BindingNames::check(c.text, "fixture");
        // A line that does not parse also leaves its name unlisted.
        ASSERT_FALSE(differences.empty());
        // Only the first difference is compared, so the unknown kind must be reported ahead of the
        // bound name it leaves unlisted.
        EXPECT_EQ(differences.front(), c.difference);
    }
    EXPECT_THAT(BindingNames::checkFile("/nonexistent/x.names"), ElementsAre("/nonexistent/x.names: cannot be read"));
}
}
