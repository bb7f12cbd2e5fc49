#include "client/shell/StartFlowAttempt.h"

#include <gtest/gtest.h>

#include <string>

namespace Pelorin
{
// A platform service's answer: deep nesting is no JSON, and reading it never exhausts the stack.
TEST(StartFlowAttempt, ADeeplyNestedAnswerIsNotJson)
{
    const std::size_t depth = 200000;
    for (const std::string& answer : {std::string(depth, '['), "{\"code\": 1, \"data\": " + std::string(depth, '{')})
    {
        StartFlowAttempt::Frame frame;
        bool notJson = false;
        EXPECT_FALSE(StartFlowAttempt::readFrame(answer, frame, notJson));
        EXPECT_TRUE(notJson);
    }
}
}
