/*
 * Exercises the script-side image class by running Lua snippets in an engine built fresh for each
 * test and comparing what comes back as text. Snippets within a test share the state's globals, so
 * one call makes `image` and later ones read it. Behaviour is checked through the script's
 * getters, and refusals through the error text a snippet leaves behind. The last test instead
 * measures the memory charged to the state, against a size computed in C++.
 */
#include "client/bindings/GUIImageScriptClass.h"
#include "engine/gui/GUIString.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/script/LuaEngine.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using ::testing::HasSubstr;

// Images a script makes for itself, without an imageset.
class GUIImageScriptClass : public ::testing::Test
{
protected:
    GUIImageScriptClass()
    {
        // The class is opened in the state the engine holds after init(), so these two calls must
        // keep their order.
        lua.init();
        GameClient::openGUIImageScriptClass(lua.getState());
    }
    std::string eval(const std::string& expression) { return TestSupport::evalLua(lua.getState(), expression); }
    // Gives the error text of the snippet, or "" when it ran through, which is why setup snippets
    // are asserted equal to "".
    std::string failure(const std::string& code) { return TestSupport::runLua(lua.getState(), code); }

    LUA_REGISTER::LuaEngine lua;
};

TEST_F(GUIImageScriptClass, ACopyKeepsTheAreaAndOffsetAndNoWindowNameReachesIt)
{
    ASSERT_EQ(failure("image = GUIImage.new(nil, 'one', {0, 0, 1, 1}, {0, 0, 32, 16}, {x = 2, y = 3}) "
                      "copy = GUIImage.new1(image)"),
              "");
    EXPECT_EQ(eval("string.format('%s %g %g %g %g', copy:GetName(), copy:GetWidth(), copy:GetHeight(), "
                   "copy:GetOffset().x, copy:GetOffset().y)"),
              "one 32 16 2 3");
    EXPECT_EQ(eval("table.concat(copy:GetUV(), ',')"), "0.0,0.0,1.0,1.0");
    // The error shows that the name is looked up in the class and not found, so an image offers
    // scripts none of a window's GetType.
    EXPECT_THAT(failure("copy:GetType()"), HasSubstr("can't find 'GetType' class variable"));
}

TEST_F(GUIImageScriptClass, EmptyTablesGiveZeroAreasAndANumberOffsetGivesNone)
{
    // The last argument is the offset. Given 5 instead of a table with x and y, the image is still
    // made, but GetOffset answers nil rather than a zero vector.
    ASSERT_EQ(failure("image = GUIImage.new(nil, 'zero', {}, {}, 5)"), "");
    EXPECT_EQ(eval("image:GetWidth() == 0 and image:GetHeight() == 0"), "true");
    EXPECT_EQ(eval("table.concat(image:GetUV(), ',')"), "0.0,0.0,0.0,0.0");
    EXPECT_EQ(eval("tostring(image:GetOffset())"), "nil");
}

TEST_F(GUIImageScriptClass, TheCornerComputationAndDrawLeaveTheirTablesAlone)
{
    // select('#', ...) counts returned values, so 0 proves that CaculateRotate returns nothing at
    // all, which a returned nil would not. The same c1 is passed for all four corners, so a write
    // to any of them would show in it.
    ASSERT_EQ(failure("image = GUIImage.new(nil, 'one', {0, 0, 1, 1}, {0, 0, 32, 16}, {x = 0, y = 0}) "
                      "c1 = {x = 1, y = 2, z = 3} buffers = {} "
                      "result = select('#', GUIImage.CaculateRotate({0, 0, 10, 10}, {x = 5, y = 5, z = 0}, "
                      "{x = 0, y = 0, z = 90}, c1, c1, c1, c1))"),
              "");
    EXPECT_EQ(eval("result"), "0");
    EXPECT_EQ(eval("string.format('%g %g %g', c1.x, c1.y, c1.z)"), "1 2 3");
    // Owning images are refused where a colour block or a second image must be pointed at.
    EXPECT_THAT(failure("image:DrawImage(buffers, {0, 0, 10, 10}, image, 0, 0, 0, nil, image, 0, {x = 1, y = 1})"),
                HasSubstr("need pure ptr"));
    // The draw raised its error before adding anything to the script's buffer table.
    EXPECT_EQ(eval("#buffers"), "0");
}

// Images a script makes, new or copied, are charged to its state with the names they hold.
TEST_F(GUIImageScriptClass, ImagesAreChargedToTheScriptsStateWithTheirNames)
{
    // Must equal the count in string.rep below: the expected size is computed from a name of this
    // length, while the script builds its own.
    constexpr std::size_t NameLength = 4096;
    ASSERT_EQ(failure("name = string.rep('n', 4096) area = {0, 0, 1, 1} "
                      "source = GUIImage.new(nil, name, area, area, 0)"),
              "");
    const std::size_t imageBytes = ZEPH::GUIImage::heldBytes(ZEPH::GUIString(std::string(NameLength, 'n').c_str()));
    const TestSupport::ScriptChargeCase cases[] = {
        TestSupport::loopsOf("new", "GUIImage.new(nil, name, area, area, 0)", imageBytes),
        TestSupport::loopsOf("new1", "GUIImage.new1(source)", imageBytes),
    };
    for (const TestSupport::ScriptChargeCase& test : cases)
        TestSupport::expectScriptChargeHolds(lua.getState(), lua.bounds(), test);
}
}
