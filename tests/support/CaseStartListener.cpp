#include "tests/support/CaseStartHook.h"

#include <gtest/gtest.h>

namespace
{
class CaseStartListener : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        if (caseStartHook != nullptr)
            caseStartHook();
    }
};

// The framework owns and deletes the listener.
const bool appended = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CaseStartListener);
    return true;
}();
}
