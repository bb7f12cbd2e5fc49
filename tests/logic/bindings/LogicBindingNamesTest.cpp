#include "BindingNames.h"

#include "logic/bindings/EngineLogicScriptClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::testing::IsEmpty;

TEST(LogicBindingNames, EveryListedClassTableHoldsExactlyItsNames)
{
    QUADRON::addEngineLogicScriptEntries();
    const std::vector<std::string> files = ScriptTest::BindingNames::namesFilesIn(LOGIC_NAMES_DIR);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        EXPECT_THAT(ScriptTest::BindingNames::checkFile(file), IsEmpty());
    }
}
}
