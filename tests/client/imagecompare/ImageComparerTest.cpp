// The structural comparison of image files against the Python model of the same pixels, and the
// script class over it.
#include "client/imagecompare/ImageComparer.h"
#include "client/imagecompare/bindings/ImageComparerScriptClass.h"
#include "engine/image/ImageCodec.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/script/LuaEngine.h"
#include "tests/client/gui/CommandOutput.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using QUADRON::ImageComparer;

class ImageComparerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        ZEPH::ImageCodec::registerCodecs();
        std::filesystem::create_directories(m_tree.path() + "/game");
        m_model = GUITest::commandOutput("/usr/bin/python3 " + std::string(PELORIN_IMAGE_COMPARE_MODEL) + " " + m_tree.path() + "/game");
        ASSERT_FALSE(m_model.empty()) << "the model writes the fixtures and their values";
    }

    void TearDown() override { ZEPH::ImageCodec::unregisterCodecs(); }

    TempFolder m_tree;
    TestRootPaths m_roots{m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache")};
    ZEPH::FileResourceManager m_files{"comparegame"};
    std::string m_model;
};
}

TEST_F(ImageComparerTest, EveryPairAndModeGivesTheModelsValue)
{
    std::istringstream lines(m_model);
    std::string a, b;
    int mode = 0, blocks = 0;
    double expected = 0;
    int pairs = 0;
    while (lines >> a >> b >> mode >> expected >> blocks)
    {
        SCOPED_TRACE(a + " against " + b + " in mode " + std::to_string(mode));
        EXPECT_NEAR(ImageComparer::compareStructural((a + ".png").c_str(), (b + ".png").c_str(), mode), expected,
                    1e-9);
        ++pairs;
    }
    ASSERT_GT(pairs, 0);
    // The model's own figures for what the comparison must show.
    EXPECT_NE(m_model.find("grey128 grey64 0 0.80000"), std::string::npos);
    EXPECT_NE(m_model.find("red green 0 1 "), std::string::npos);
    EXPECT_NE(m_model.find("red green 1 0.546"), std::string::npos);
    EXPECT_NE(m_model.find("checker checker_inverse 0 0 4"), std::string::npos);
}

// The comparer adds no line of its own; a file that is no picture keeps the decoder's error.
TEST_F(ImageComparerTest, UnreadableFilesAndDifferentSizesGiveZero)
{
    m_tree.write("game/notimage.png", "plain text, no picture");
    const std::size_t before = LogCapture::texts().size();
    EXPECT_EQ(ImageComparer::compareStructural("missing.png", "grey128.png", 0), 0.0);
    EXPECT_EQ(ImageComparer::compareStructural("grey128.png", "missing.png", 0), 0.0);
    EXPECT_EQ(ImageComparer::compareStructural("grey128.png", "tall.png", 0), 0.0);
    EXPECT_EQ(LogCapture::texts().size(), before);
    EXPECT_EQ(ImageComparer::compareStructural("notimage.png", "grey128.png", 1), 0.0);
    const std::vector<std::string> lines = LogCapture::texts();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("Error decoding image format"), std::string::npos) << lines.back();
}

TEST_F(ImageComparerTest, ScriptsCompareThroughTheStaticFunction)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    QUADRON::openImageComparerScriptClass(lua.getState());
    EXPECT_EQ(TestSupport::evalLua(lua.getState(), "ImageComparer.compareStructural('gradient.png', 'gradient.png', 0)"),
              "1.0");
    EXPECT_EQ(TestSupport::evalLua(lua.getState(), "ImageComparer.compareStructural('gradient.png', 'tall.png', 1)"),
              "0.0");
    // The mode is truncated: 1.9 weighs the channels as 1 does, -0.5 sums them as 0 does.
    for (const auto& [given, mode] : {std::pair{"1.9", 1}, std::pair{"-0.5", 0}})
    {
        SCOPED_TRACE(given);
        const double expected = ImageComparer::compareStructural("gradient.png", "gradient_other.png", mode);
        const std::string result = TestSupport::evalLua(
            lua.getState(), std::string("ImageComparer.compareStructural('gradient.png', 'gradient_other.png', ") + given + ")");
        EXPECT_NEAR(std::stod(result), expected, 1e-12);
    }
    EXPECT_NE(ImageComparer::compareStructural("gradient.png", "gradient_other.png", 1),
              ImageComparer::compareStructural("gradient.png", "gradient_other.png", 0));
}

TEST_F(ImageComparerTest, ScriptsCompareOnlyImagesInsideTheResourceFolders)
{
    LUA_REGISTER::LuaEngine lua;
    lua.init();
    QUADRON::openImageComparerScriptClass(lua.getState());
    // A copy of a game image beside the game folder: below the scripts' rule, the resource
    // lookup refuses it to the comparer too.
    std::filesystem::create_directories(m_tree.path() + "/elsewhere");
    std::filesystem::copy_file(m_tree.path() + "/game/gradient.png", m_tree.path() + "/elsewhere/gradient.png");
    const std::string outside = m_tree.path() + "/elsewhere/gradient.png";
    ASSERT_EQ(ImageComparer::compareStructural("gradient.png", outside.c_str(), 0), 0.0);
    const std::string absoluteInside = m_tree.path() + "/game/gradient.png";
    // The writable folder, where the engine's screenshots go, is the script's to read.
    m_roots.m_writeable = m_tree.str("writeable");
    std::filesystem::create_directories(m_tree.path() + "/writeable");
    std::filesystem::copy_file(absoluteInside, m_tree.path() + "/writeable/shot.png");
    const struct Case
    {
        std::string first;
        std::string second;
        const char* expected;
    } cases[] = {
        {"gradient.png", absoluteInside, "1.0"},
        {m_tree.path() + "/writeable/shot.png", "gradient.png", "1.0"},
        {"gradient.png", outside, "0.0"},
        {outside, "gradient.png", "0.0"},
        {"gradient.png", "../elsewhere/gradient.png", "0.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first + " " + c.second);
        const std::size_t refusals = LogCapture::countContaining("Refused path outside the resource folders from script");
        EXPECT_EQ(TestSupport::evalLua(lua.getState(),
                                       "ImageComparer.compareStructural('" + c.first + "', '" + c.second + "', 0)"),
                  c.expected);
        EXPECT_EQ(LogCapture::countContaining("Refused path outside the resource folders from script"),
                  refusals + (std::string(c.expected) == "0.0" ? 1u : 0u));
    }
}
