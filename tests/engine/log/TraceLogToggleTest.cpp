/*
 * Switches trace flags by name while a recorder catches the message that reports the outcome. A
 * known name sets its static flag and logs at Debug; an unknown one leaves the flag alone and logs
 * a warning.
 */
#include "engine/log/TraceLogToggle.h"

#include "MessageRecorder.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
TEST(TraceLogToggle, RegisteredFlagIsSetAndTheChangeLogged)
{
    MessageRecorder recorder;
    TraceLogToggle::set("setAabb", true);
    EXPECT_TRUE(TraceLogToggle::s_bSetAabb);
    // Also leaves the static flag false, as the next case expects to find it.
    TraceLogToggle::set("setAabb", false);
    EXPECT_FALSE(TraceLogToggle::s_bSetAabb);

    const auto& messages = recorder.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, ">>>> Toggle trace flag setAabb, true");
    EXPECT_EQ(messages[0].level, LogLevels::Debug);
    EXPECT_EQ(messages[1].text, ">>>> Toggle trace flag setAabb, false");
}

TEST(TraceLogToggle, UnknownNameIsLoggedAndChangesNothing)
{
    MessageRecorder recorder;
    TraceLogToggle::set("setaabb", true); // names match exactly
    EXPECT_FALSE(TraceLogToggle::s_bSetAabb);

    const auto& messages = recorder.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, ">>>> Invalid trace flag setaabb");
    EXPECT_EQ(messages[0].level, LogLevels::Warning);
}
}
}
