/*
 * Checks which of the library's log events the GUI logger passes on to the engine's log, at what
 * level and with what text. The fixture installs a record of log lines first, then makes the
 * logger, which becomes the library's singleton; the tests log through either and look the lines
 * up in the record.
 */
#include "client/gui/GUILogger.h"
#include "tests/client/gui/GuiLogRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace
{
class GUILoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GuiLogRecord::install();
        // The callback reads the member on each call, so a test switches debugging without making
        // a new logger.
        logger = GUI::GUILogger::setUp([this] { return debugging; });
        ASSERT_NE(logger, nullptr);
        GuiLogRecord::take();
    }

    bool debugging = false;
    std::unique_ptr<GUI::GUILogger> logger;
};
}

TEST_F(GUILoggerTest, WarningsPassOnlyWhileDebuggingAndErrorsAlways)
{
    struct Case
    {
        bool debugging;
        CEGUI::LoggingLevel level;
        std::vector<std::string> expected; // level names of the lines
    };
    const Case cases[] = {
        {false, CEGUI::Warnings, {}},
        {true, CEGUI::Warnings, {"WARNING"}},
        {false, CEGUI::Informative, {}},
        {true, CEGUI::Informative, {}},
        {true, CEGUI::Standard, {}},
        {true, CEGUI::Insane, {}},
        {false, CEGUI::Errors, {"ERROR"}},
        {true, CEGUI::Errors, {"ERROR"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "debugging " << c.debugging << " level " << int(c.level));
        debugging = c.debugging;
        CEGUI::Logger::getSingleton().logEvent(reinterpret_cast<const CEGUI::utf8*>("window \xC3\xA4 went away"),
                                               c.level);
        // The third case expects no line right after the second logged one, so lookups must also
        // remove what they return.
        const auto lines = GuiLogRecord::containing("went away");
        ASSERT_EQ(lines.size(), c.expected.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(lines[i].level, c.expected[i]);
            EXPECT_EQ(lines[i].text, "[GUI] window \xC3\xA4 went away");
        }
    }
}

TEST_F(GUILoggerTest, SetUpKeepsTheFirstLoggerAndWritesNoFile)
{
    EXPECT_EQ(GUI::GUILogger::setUp([] { return true; }), nullptr);
    EXPECT_EQ(CEGUI::Logger::getSingletonPtr(), logger.get());
    const std::string file = testing::TempDir() + "/CEGUI.log";
    // A file left by an earlier run would otherwise look like the logger's.
    std::remove(file.c_str());
    logger->setLogFilename(file.c_str(), false);
    // Errors pass whatever the debugging state, so there is something to write.
    logger->logEvent("after the file name", CEGUI::Errors);
    EXPECT_FALSE(std::ifstream(file).good());
}
