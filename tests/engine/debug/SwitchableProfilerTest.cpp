/*
 * Checks the profiler scopes that can be switched on and off while the program runs, together with
 * the physics profiler and the capture server that follow the same switch. Scopes leave
 * descriptions in a shared cache, and the tests look there to see what a scope did. A look-up that
 * finds nothing makes the entry from its own arguments, so the tests pass values a scope would not
 * use. The switch is process-wide and the fixture turns it off after a test.
 */
#include "engine/debug/ProfilerDescriptionCache.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/debug/btIProfiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using ZEPH::SwitchableProfiler;

class SwitchableProfilerTest : public ::testing::Test
{
protected:
    void TearDown() override { SwitchableProfiler::Enable(false); }
};

TEST_F(SwitchableProfilerTest, EnableSwitchesThePhysicsProfilerAndTheServer)
{
    EXPECT_FALSE(SwitchableProfiler::IsEnabled());
    SwitchableProfiler::Enable(true);
    EXPECT_TRUE(SwitchableProfiler::IsEnabled());
    EXPECT_NE(ZEPH::getPhysicsProfiler(), nullptr);
    EXPECT_TRUE(Platform::FrameProfiler::isCaptureServerEnabled());
    EXPECT_EQ(SwitchableProfiler::GetListenPort(), 0u); // this kit never listens
    SwitchableProfiler::Enable(false);
    EXPECT_EQ(ZEPH::getPhysicsProfiler(), nullptr);
    EXPECT_FALSE(Platform::FrameProfiler::isCaptureServerEnabled());
}

TEST_F(SwitchableProfilerTest, NamedScopesHaveTheirNameCopied)
{
    SwitchableProfiler::Enable(true);
    // The text lives on the heap so that it can be freed before the description is read. A cache
    // that kept the pointer instead of a copy would then hold a dangling one.
    auto name = std::make_unique<std::string>("LoadChunk");
    const std::uint32_t line = 7001;
    {
        SwitchableProfiler scope(__FILE__, line, SwitchableProfiler::Scope, name->c_str());
    }
    name.reset(); // the description must not point into the freed text

    // The entry already exists, so the 9s passed here are ignored. Had the scope made none, they
    // would turn up in the fields checked below.
    const auto* description = ZEPH::ProfilerDescriptionCache::instance().find("LoadChunk", __FILE__, line, 9, 9, 0);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description->name, "LoadChunk");
    EXPECT_EQ(description->flags, 7);
    EXPECT_EQ(description->colour, 0u);
    EXPECT_EQ(description->filter, 1u);

    // One description per (name, line).
    EXPECT_EQ(ZEPH::ProfilerDescriptionCache::instance().find("LoadChunk", __FILE__, line, 0, 0, 0), description);
    EXPECT_NE(ZEPH::ProfilerDescriptionCache::instance().find("LoadChunk", __FILE__, line + 1, 0, 0, 0), description);
}

TEST_F(SwitchableProfilerTest, EveryKindOpensAndClosesAcrossASwitch)
{
    SwitchableProfiler::Enable(true);
    // The scopes are held by pointers so that they can outlive the switch-off. They are then ended
    // by hand in the reverse of the order in which they were opened, which keeps them properly
    // nested.
    auto frame = std::make_unique<SwitchableProfiler>(__FILE__, __LINE__, SwitchableProfiler::Frame, "MainThread");
    const std::uint32_t functionLine = __LINE__;
    auto function = std::make_unique<SwitchableProfiler>(__FILE__, functionLine, SwitchableProfiler::Function);
    auto category = std::make_unique<SwitchableProfiler>(__FILE__, __LINE__, SwitchableProfiler::Category, "on_tick");
    auto coloured = std::make_unique<SwitchableProfiler>(__FILE__, __LINE__, SwitchableProfiler::CategoryColour,
                                                         "Physics", 0xFF00FF00u, 4u);
    auto thread = std::make_unique<SwitchableProfiler>(__FILE__, __LINE__, SwitchableProfiler::Thread, "Worker");
    SwitchableProfiler::Enable(false);
    // Scopes opened while on still close their events now.
    thread.reset();
    coloured.reset();
    category.reset();
    function.reset();
    frame.reset();

    // A scope without a name is described under this fixed text. Flags of 0 instead of the 5s
    // passed in show that the scope made the entry.
    const auto* unnamed = ZEPH::ProfilerDescriptionCache::instance().find(
        "void __cdecl SwitchableProfiler::function(void)", __FILE__, functionLine, 5, 5, 5);
    EXPECT_EQ(unnamed->flags, 0);
}

TEST_F(SwitchableProfilerTest, PhysicsPhasesNestAndAStrayLeaveIsHarmless)
{
    SwitchableProfiler::Enable(true);
    btIProfiler* physics = ZEPH::getPhysicsProfiler();
    ASSERT_NE(physics, nullptr);
    physics->enterZone("BT_createPredictiveContacts");
    physics->enterZone("BT_activeSimulationIslands");
    physics->leaveZone();
    physics->leaveZone();
    // Two zones were entered, so this third leave has nothing to close and must do nothing.
    physics->leaveZone();
    const auto* phase =
        ZEPH::ProfilerDescriptionCache::instance().find("BT_activeSimulationIslands", "elsewhere", 0, 0, 0, 0);
    EXPECT_STREQ(phase->file, "_bullet_");
}

TEST_F(SwitchableProfilerTest, ScopesWhileOffStartNothing)
{
    // The macro must stay on the very next line, since the look-up below uses this number as the
    // scope's line.
    const std::uint32_t line = __LINE__ + 1;
    ZEPH_PROFILE_NAMED("NeverDescribed");
    const auto* description =
        ZEPH::ProfilerDescriptionCache::instance().find("NeverDescribed", "probe", line, 3, 3, 0);
    // Had the scope described itself while off, the look-up would have found that entry, with this
    // source file as its file.
    EXPECT_STREQ(description->file, "probe"); // made by this look-up, not by the scope
}
}
