/*
 * Checks which zip survives in a folder, using real files in a temporary folder made for each
 * test. The text of logic_version decides: if it names a zip that is there, the other files tested
 * are deleted, and otherwise the result is empty and no zip is lost.
 */
#include "engine/root/LogicFolder.h"

#include "tests/engine/system/LogCapture.h"
#include "tests/support/StaleTempFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ZEPH
{
class LogicFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        m_folder = TestSupport::makeTempFolder("pelorin-logic-");
    }
    void TearDown() override
    {
        std::error_code ignored;
        // With an error code the removal does not throw on a file system error, so a failed
        // clean-up does not fail the test.
        std::filesystem::remove_all(m_folder, ignored);
    }
    // Binary mode keeps line ends exactly as given, which the version cases depend on. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // folder is searched.
    void write(const char* name, const std::string& text) const { std::ofstream(m_folder / name, std::ios::binary) << text; }
    bool exists(const char* name) const { return std::filesystem::exists(m_folder / name); }
    String folder() const { return m_folder.string().c_str(); }

    std::filesystem::path m_folder;
};

TEST_F(LogicFolderTest, KeepsTheCurrentZipAndDeletesTheRest)
{
    write("logic_version", "b.zip");
    write("a.zip", "1");
    write("b.zip", "2");
    write("stale.tmp", "");
    EXPECT_EQ(LogicFolder::selectCurrentZip(folder()), folder() + "/b.zip");
    EXPECT_FALSE(exists("a.zip"));
    EXPECT_FALSE(exists("stale.tmp"));
    EXPECT_TRUE(exists("b.zip"));
    EXPECT_TRUE(exists("logic_version"));
}

TEST_F(LogicFolderTest, AVersionThatNamesNoUsableZipCostsNothing)
{
    struct Case
    {
        const char* version;
        bool refused; // logged as no plain file name
    };
    // Line ends are not trimmed but make the name unusable. c.zip is a plain name without a file,
    // so it gives an empty result and no message.
    const Case cases[] = {
        {"b.zip\n", true}, {"b.zip\r\n", true}, {"../b.zip", true}, {"sub/b.zip", true},
        {"..", true},      {"", true},          {"c.zip", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        write("logic_version", c.version);
        write("a.zip", "1");
        write("b.zip", "2");
        // Earlier cases may have logged the same text, so only the difference counts.
        const std::size_t before = LogCapture::countContaining("does not hold a plain zip file name");
        EXPECT_EQ(LogicFolder::selectCurrentZip(folder()), "");
        EXPECT_TRUE(exists("a.zip"));
        EXPECT_TRUE(exists("b.zip"));
        EXPECT_EQ(LogCapture::countContaining("does not hold a plain zip file name"), before + (c.refused ? 1 : 0));
    }
}

TEST_F(LogicFolderTest, MissingFolderOrVersionFile)
{
    EXPECT_EQ(LogicFolder::selectCurrentZip(folder() + "/absent"), "");
    write("a.zip", "1");
    EXPECT_EQ(LogicFolder::selectCurrentZip(folder()), "");
    EXPECT_TRUE(exists("a.zip"));
}
}
