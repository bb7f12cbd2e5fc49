/*
 * Tests the key bindings that the settings register when built and that static calls then look up
 * by code or by name. A press sets the flag of one binding and, if there is a world, is reported
 * to the script's key_event. The last tests cover the map from device keys to binding codes, and
 * the emptying of the registries when the settings are destroyed. Because the registries are
 * static, what one settings object leaves in them would reach the next.
 */
#include "logic/world/KeyBinding.h"
#include "tests/logic/world/GameSettingsTestSupport.h"

#include <optional>
#include <utility>
#include <vector>

namespace GameSettingsTest
{
using QUADRON::KeyBinding;

class KeyBindingTest : public SettingsFixture
{
};

TEST_F(KeyBindingTest, ACodeReachesTheFirstBindingRegisteredWithIt)
{
    makeWorld();
    makeSettings();
    // Code 38 is shared by "key.rise" and "key.up". Only the first registered is pressed and
    // reported, so the second stays released.
    KeyBinding::setKeyPressingByCode(38, true);
    EXPECT_TRUE(KeyBinding::isKeyNamePressing("key.rise"));
    EXPECT_FALSE(KeyBinding::isKeyNamePressing("key.up"));
    EXPECT_TRUE(KeyBinding::isKeyCodePressing(38));
    EXPECT_EQ(global("keys"), "key.rise=true,");

    const std::pair<std::int32_t, const char*> firstOfCode[] = {
        {38, "key.rise"}, {40, "key.descend"}, {17, "key.pull"}, {112, "key.f1"}, {123, "key.f12"},
        {52, "key.num4"}, {-98, "key.pickItem"}, {27, "key.exit"}, {4, "key.android.back"}};
    for (const auto& [code, name] : firstOfCode)
    {
        SCOPED_TRACE(code);
        // Has to be a fatal check, since the next line dereferences the result.
        ASSERT_NE(KeyBinding::findByCode(code), nullptr);
        EXPECT_EQ(KeyBinding::findByCode(code)->getName(), name);
    }
    EXPECT_EQ(settings->keyBindings.size(), 29u);
    EXPECT_EQ(settings->extraKeyBindings.size(), 17u);
    // "key.ctrl" also has code 17, but the table above shows that code leading to "key.pull",
    // which leaves the name as the way to reach it.
    EXPECT_EQ(KeyBinding::findByName("key.ctrl")->getKeyCode(), 17);
}

TEST_F(KeyBindingTest, NamesReachBindingsThatNoCodeReaches)
{
    makeWorld();
    makeSettings();
    KeyBinding::setKeyPressingByName("key.up", true);
    EXPECT_TRUE(KeyBinding::isKeyNamePressing("key.up"));
    EXPECT_FALSE(KeyBinding::isKeyCodePressing(38)); // still "key.rise"
    EXPECT_EQ(global("keys"), "key.up=true,");

    clearRecords();
    // Three calls that match no binding: an unknown name, a wrong case and an unknown code. None
    // may report an event or release "key.up".
    KeyBinding::setKeyPressingByName("key.nothing", true);
    KeyBinding::setKeyPressingByName("KEY.UP", false); // names are case-sensitive
    KeyBinding::setKeyPressingByCode(1000, true);
    EXPECT_EQ(global("keys"), "");
    EXPECT_TRUE(KeyBinding::isKeyNamePressing("key.up"));
    EXPECT_FALSE(KeyBinding::isKeyNamePressing("key.nothing"));

    KeyBinding::setKeyPressingByName("key.jump", true);
    KeyBinding::setKeyPressingByName("key.f3", true);
    // The keys were pressed in the order up, jump, f3 and come back as f3, jump, up, so the list
    // does not follow the order of pressing.
    EXPECT_EQ(KeyBinding::getAllPressingKeyNames(), (KeyBinding::NameList{"key.f3", "key.jump", "key.up"}));
}

TEST_F(KeyBindingTest, WithoutAWorldOnlyTheFlagChanges)
{
    makeSettings();
    // No world was made, so there is no handler to call. The press is read by code and the release
    // by name, which shows that both look at the same flag.
    KeyBinding::setKeyPressingByCode(87, true);
    EXPECT_TRUE(KeyBinding::isKeyCodePressing(87));
    KeyBinding::setKeyPressingByCode(87, false);
    EXPECT_FALSE(KeyBinding::isKeyNamePressing("key.forward"));
}

TEST_F(KeyBindingTest, AFailingScriptHandlerLeavesThePressInPlace)
{
    makeWorld();
    makeSettings();
    ASSERT_EQ(luaL_dostring(L, "function key_event() error('handler broke') end"), LUA_OK);
    const int top = lua_gettop(L);
    KeyBinding::setKeyPressingByName("key.jump", true);
    EXPECT_TRUE(KeyBinding::isKeyNamePressing("key.jump"));
    // The error must not stay on the Lua stack; otherwise every failing key event would use up
    // another slot.
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(KeyBindingTest, DeviceKeysMapToTheSmallestBindingCode)
{
    makeSettings();
    EXPECT_EQ(settings->keySettingMap, (QUADRON::GameSettings::KeySettingMap{{86, 86}}));
    EXPECT_EQ(settings->findKeyCodeByDeviceKey(86), 86);
    // Code 87 belongs to a registered binding, yet the lookup goes through the map alone and finds
    // no pair for it.
    EXPECT_EQ(settings->findKeyCodeByDeviceKey(87), std::nullopt);

    // A pair holds the binding code first and the device key second. With {70, 87} and {65, 87}
    // both match device key 87 and the smaller code 65 wins, although it was set later. Changing
    // 86 to 70 leaves device key 86 without a binding.
    struct Case
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
        std::int32_t deviceKey;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {{{65, 87}}, 87, 65},
        {{{70, 87}, {65, 87}}, 87, 65},
        {{{86, 70}}, 86, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deviceKey);
        // Back to the starting map, so pairs from an earlier row cannot answer for this one.
        settings->keySettingMap = {{86, 86}};
        for (const auto& [key, value] : c.pairs)
            settings->setKeySettingMapByKeyCode(key, value);
        EXPECT_EQ(settings->findKeyCodeByDeviceKey(c.deviceKey), c.expected);
    }
}

TEST_F(KeyBindingTest, DestroyingTheSettingsEmptiesBothRegistries)
{
    makeSettings();
    KeyBinding::setKeyPressingByCode(87, true);
    // Done while a key is still pressed, so a flag that outlived its binding would show in the
    // checks below.
    settings.reset();
    EXPECT_TRUE(KeyBinding::isRegistryEmpty());
    EXPECT_FALSE(KeyBinding::isKeyCodePressing(87));
    EXPECT_EQ(KeyBinding::findByName("key.forward"), nullptr);
    EXPECT_TRUE(KeyBinding::getAllPressingKeyNames().empty());

    // A new run fills them again, every binding released.
    makeSettings();
    EXPECT_FALSE(KeyBinding::isKeyCodePressing(87));
    EXPECT_EQ(KeyBinding::findByCode(87)->getName(), "key.forward");
}
}
