#include "logic/version/EngineVersionSetting.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace QUADRON
{
// The number and the switch are the process's: each case gives back what it found.
class EngineVersionSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_nVersion = EngineVersionSetting::getEngineVersion();
        m_bUseCmd = EngineVersionSetting::canUseCmd();
    }
    void TearDown() override
    {
        EngineVersionSetting::setEngineVersion(m_nVersion);
        EngineVersionSetting::setUseCmd(m_bUseCmd);
    }

private:
    std::int32_t m_nVersion = 0;
    bool m_bUseCmd = true;
};

TEST_F(EngineVersionSettingTest, ReadsTheIntegerOrKeepsTheNumber)
{
    LogCapture::install();
    EXPECT_EQ(EngineVersionSetting::getEngineVersion(), 10000);
    struct Case
    {
        const char* text;
        bool read;
        std::int32_t version;
    };
    const Case cases[] = {
        {R"({"engineVersion": 10203})", true, 10203},
        {"\xEF\xBB\xBF{\"engineVersion\": 10204}", true, 10204},
        {R"({"engineVersion": "10205"})", false, 10204},
        {R"({"engineVersion": 4294967296})", false, 10204},
        {R"({"other": 1})", false, 10204},
        {"[10206]", false, 10204},
        {"{", false, 10204},
        {"", false, 10204},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EngineVersionSetting::loadSettingText(c.text), c.read);
        EXPECT_EQ(EngineVersionSetting::getEngineVersion(), c.version);
    }
    EXPECT_GE(LogCapture::countContaining("Invalid engine version file, engine version stays 10204"), 1u);
}

TEST_F(EngineVersionSettingTest, LoadsTheFile)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pelorin-version-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Media");
    const std::string file = (folder / "Media" / "engineVersion.json").string();
    EXPECT_FALSE(EngineVersionSetting::loadSetting(file.c_str()));
    std::ofstream(file) << R"({"engineVersion": 777})";
    EXPECT_TRUE(EngineVersionSetting::loadSetting(file.c_str()));
    EXPECT_EQ(EngineVersionSetting::getEngineVersion(), 777);
    std::filesystem::remove_all(folder);
}
}
