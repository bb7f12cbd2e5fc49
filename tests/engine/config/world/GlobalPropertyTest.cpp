/*
 * Checks the GlobalProperty table from C++: its default entries, how the first stored type of a
 * name binds later calls, and what a failed read returns and logs. The tests work on local tables,
 * except the last one, which creates and destroys the process-wide instance. Log checks compare a
 * count taken before the call with one taken after it, so lines from earlier tests do not matter.
 */
#include "engine/config/GlobalProperty.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

namespace ZEPH
{
class GlobalPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override { LogCapture::install(); }
};

TEST_F(GlobalPropertyTest, DefaultsDependOnTheClientSwitch)
{
    // The constructor's flag selects the set of defaults: MoveQueueSize exists only without it,
    // HorizontalFollowSpeed only with it.
    GlobalProperty engine(false);
    EXPECT_FALSE(engine.getBoolProperty("IsChina"));
    EXPECT_FALSE(engine.getBoolProperty("ScriptExceptionAssert"));
    EXPECT_EQ(engine.getIntProperty("LongTouchTime"), 300);
    EXPECT_EQ(engine.getIntProperty("UILongTouchTime"), 1000);
    EXPECT_FLOAT_EQ(engine.getFloatProperty("MaxYMotion"), -2.0f);
    EXPECT_EQ(engine.getIntProperty("MoveQueueSize"), 10);
    EXPECT_FALSE(engine.hasProperty("HorizontalFollowSpeed"));

    GlobalProperty client(true);
    EXPECT_TRUE(client.getBoolProperty("DisableThirdPersonCameraOffset"));
    EXPECT_FLOAT_EQ(client.getFloatProperty("HorizontalFollowSpeed"), 0.7f);
    EXPECT_FLOAT_EQ(client.getFloatProperty("ThirdPersonCameraVerticalOffset"), 0.6f);
    EXPECT_FALSE(client.hasProperty("MoveQueueSize"));
}

TEST_F(GlobalPropertyTest, AValueKeepsTheTypeOfItsName)
{
    GlobalProperty table;
    // IsChina is a bool by default, so the integer is dropped and the stored false stays.
    table.setIntProperty("IsChina", 1);
    EXPECT_FALSE(table.getBoolProperty("IsChina"));
    table.setBoolProperty("IsChina", true);
    EXPECT_TRUE(table.getBoolProperty("IsChina"));

    table.setStringProperty("Server", "eu-1");
    EXPECT_EQ(table.getStringProperty("Server"), "eu-1");

    // Going back to the defaults both resets changed values and removes added names.
    table.init();
    EXPECT_FALSE(table.getBoolProperty("IsChina"));
    EXPECT_FALSE(table.hasProperty("Server"));
}

TEST_F(GlobalPropertyTest, BadReadsAreLoggedAndAnswerZero)
{
    GlobalProperty table;
    const std::size_t missingBefore = LogCapture::countContaining("get property Nowhere failed!");
    EXPECT_FALSE(table.getBoolProperty("Nowhere"));
    EXPECT_EQ(LogCapture::countContaining("get property Nowhere failed!"), missingBefore + 1);

    // A wrong type reads as zero instead of throwing out of the engine.
    const std::size_t wrongBefore = LogCapture::countContaining("get property LongTouchTime failed");
    // LongTouchTime holds an integer and MaxYMotion a float, so both reads ask for the wrong type.
    // The failed read does not alter the entry, which still gives 300 below.
    EXPECT_FLOAT_EQ(table.getFloatProperty("LongTouchTime"), 0.0f);
    EXPECT_EQ(table.getStringProperty("MaxYMotion"), "");
    EXPECT_EQ(LogCapture::countContaining("get property LongTouchTime failed"), wrongBefore + 1);
    EXPECT_EQ(table.getIntProperty("LongTouchTime"), 300);
}

// Readers that ask every frame must not flood the log with one wrong type.
TEST_F(GlobalPropertyTest, AWrongTypeIsLoggedOnceANameUntilInit)
{
    GlobalProperty table;
    // This name has no default here, so the string decides its type.
    table.setStringProperty("HorizontalFollowSpeed", "fast");
    const std::size_t before = LogCapture::countContaining("get property HorizontalFollowSpeed failed");
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FLOAT_EQ(table.getFloatProperty("HorizontalFollowSpeed"), 0.0f);
    EXPECT_EQ(LogCapture::countContaining("get property HorizontalFollowSpeed failed"), before + 1);

    const std::size_t otherBefore = LogCapture::countContaining("get property LongTouchTime failed");
    EXPECT_FALSE(table.getBoolProperty("LongTouchTime"));
    EXPECT_EQ(LogCapture::countContaining("get property LongTouchTime failed"), otherBefore + 1) << "another name";

    // Besides the entries, init forgets which names were already logged, so the same mistake adds
    // a second line.
    table.init();
    table.setStringProperty("HorizontalFollowSpeed", "fast");
    EXPECT_FLOAT_EQ(table.getFloatProperty("HorizontalFollowSpeed"), 0.0f);
    EXPECT_EQ(LogCapture::countContaining("get property HorizontalFollowSpeed failed"), before + 2);
}

TEST_F(GlobalPropertyTest, CreatedAsASingletonOnTheCHeap)
{
    // The create below needs an empty slot, so no earlier test may leave an instance behind.
    ASSERT_EQ(GlobalProperty::Instance(), nullptr);
    GlobalProperty* table = Singleton<GlobalProperty>::create(true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GlobalProperty::Instance(), table);
    EXPECT_FALSE(GlobalProperty::isCreating());
    Singleton<GlobalProperty>::destroy();
    EXPECT_EQ(GlobalProperty::Instance(), nullptr);
}
}
