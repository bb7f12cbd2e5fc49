#include "BindingNames.h"

#include "tests/logic/bindings/support/InstanceWriterSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using ::testing::IsEmpty;

// Every names file of the folder, in name order.
std::vector<std::string> namesFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(LOGIC_NAMES_DIR))
    {
        if (entry.path().extension() == ".names")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LogicBindingNames, EveryListedClassTableHoldsExactlyItsNames)
{
    BindingsTest::addScriptClasses();
    const std::vector<std::string> files = namesFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        EXPECT_THAT(ScriptTest::BindingNames::checkFile(file), IsEmpty());
    }
}
}
