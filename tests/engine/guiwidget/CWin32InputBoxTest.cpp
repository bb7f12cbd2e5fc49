#include "engine/guiwidget/CWin32InputBox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using ZEPH::CWin32InputBox;

class CWin32InputBoxTest : public ::testing::Test
{
protected:
    void TearDown() override { CWin32InputBox::ClearScriptedAnswers(); }
};

TEST_F(CWin32InputBoxTest, ScriptedAnswersConfirmWithTheirTextOrCancelLeavingTheBuffer)
{
    char buffer[8] = "old";
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "a longer answer");
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDCANCEL, "ignored");
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 1);
    EXPECT_STREQ(buffer, "a longe") << "at most size - 1 bytes";
    std::strcpy(buffer, "old");
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 2);
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(CWin32InputBox::GetLastError(), 0u);
}

TEST_F(CWin32InputBoxTest, ANullBufferAnswersZeroWithTheInvalidParameterCode)
{
    CWin32InputBox::QueueScriptedAnswer(CWin32InputBox::IDOK, "unused");
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", nullptr, 150, false, nullptr), 0);
    EXPECT_EQ(CWin32InputBox::GetLastError(), 87u);
    ZEPH::WIN32INPUTBOX_PARAM param;
    EXPECT_EQ(CWin32InputBox::InputBoxEx(&param), 0);
    char buffer[4] = "";
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 1)
        << "the answer waited for the first good call";
    EXPECT_STREQ(buffer, "unu");
}

TEST_F(CWin32InputBoxTest, WithoutAWindowOrAnAnswerTheDialogCancels)
{
    char buffer[4] = "ab";
    EXPECT_EQ(CWin32InputBox::InputBox("Input", "", buffer, sizeof(buffer), false, nullptr), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(CWin32InputBox::AnsiToUtf8("\xE4\xB8\x80"), "\xE4\xB8\x80");
    EXPECT_EQ(CWin32InputBox::Utf8ToAnsi(""), "");
}
}
