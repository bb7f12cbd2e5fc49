/*
 * Registers the script classes, then runs checkFile on each names file found under LOGIC_NAMES_DIR
 * and expects an empty result.
 */
#include "BindingNames.h"

#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::testing::IsEmpty;

TEST(LogicBindingNames, EveryListedClassTableHoldsExactlyItsNames)
{
    BindingsTest::addScriptClasses();
    const std::vector<std::string> files = ScriptTest::BindingNames::namesFilesIn(LOGIC_NAMES_DIR);
    // With no files the loop would check nothing and still pass.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        EXPECT_THAT(ScriptTest::BindingNames::checkFile(file), IsEmpty());
    }
}
}
