/*
 * Parses looks that name themselves or one another as parent and checks which of them the look
 * manager refuses. The fixture's NullSystem keeps the log, where a refusal has to show as an
 * error. The looks that stay are then asked for a state that none of them defines, so the search
 * has to run up the parents and end in an exception instead of circling.
 */
#include <CEGUI/Exceptions.h>
#include <CEGUI/falagard/WidgetLookFeel.h>
#include <CEGUI/falagard/WidgetLookManager.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/third_party/cegui/NullSystem.h"

// Looks of a downloaded game's looknfeel files that inherit themselves, directly or round a loop.
namespace
{
class LookInheritanceTest : public ::testing::Test
{
protected:
    bool loggedError(const std::string& part)
    {
        for (const NullSystem::Line& line : m_system.logged())
            if (line.second == CEGUI::Errors && line.first.find(part) != std::string::npos)
                return true;
        return false;
    }

    NullSystem m_system;
};
}

TEST_F(LookInheritanceTest, LookInheritingItselfIsRefused)
{
    CEGUI::WidgetLookManager& looks = CEGUI::WidgetLookManager::getSingleton();
    // The looks are taken in file order: A may name B before B exists, and C is the first whose
    // chain of parents, A then B then C, comes back to itself.
    looks.parseLookNFeelSpecificationFromString("<Falagard version=\"7\">"
                                                "<WidgetLook name=\"Self\" inherits=\"Self\"/>"
                                                "<WidgetLook name=\"A\" inherits=\"B\"/>"
                                                "<WidgetLook name=\"B\" inherits=\"C\"/>"
                                                "<WidgetLook name=\"C\" inherits=\"A\"/>"
                                                "<WidgetLook name=\"D\" inherits=\"A\"/>"
                                                "</Falagard>");
    EXPECT_FALSE(looks.isWidgetLookAvailable("Self"));
    EXPECT_FALSE(looks.isWidgetLookAvailable("C")) << "the look closing the loop is the one refused";
    EXPECT_TRUE(loggedError("inherits itself"));
    for (const char* name : {"A", "B", "D"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(looks.isWidgetLookAvailable(name));
        EXPECT_THROW(looks.getWidgetLook(name).getStateImagery("Enabled"), CEGUI::UnknownObjectException);
    }
    // A look replaced by one reaching back to itself keeps its old definition.
    looks.parseLookNFeelSpecificationFromString(
        "<Falagard version=\"7\"><WidgetLook name=\"B\" inherits=\"D\"/></Falagard>");
    // D leads to A and A to B, so the new B would close another loop. The old B still names the
    // absent C, where the search ends.
    EXPECT_THROW(looks.getWidgetLook("B").getStateImagery("Enabled"), CEGUI::UnknownObjectException);
}
