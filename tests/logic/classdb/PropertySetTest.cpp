/*
 * Runs a property set with counted getters through its value store, which holds the text and state
 * of each property by index. Until the first write, reads give the declared defaults. A write
 * marks the value stale, the next read fetches it once through the getter, and later reads use the
 * stored text. The last test writes the set into Lua tables.
 */
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/PropertySet.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
// A property set with a counted getter behind each property.
class Gadget : public QUADRON::PropertySet
{
public:
    static const ZEPH::StringName& className()
    {
        static const ZEPH::StringName s_name("PropertySetTest.Gadget");
        return s_name;
    }

    static void registerClass()
    {
        // SetUp calls this before each test, but the registry outlives the fixture, so the binding
        // is done once per process.
        static bool s_done = false;
        if (s_done)
            return;
        s_done = true;
        const ZEPH::String name = className().str();
        ClassDB::addClass(name, "");
        // The four bindings take indexes 0 to 3 in this order. The default 7 differs from the
        // field's initial 0, so a read shows which of the two it came from.
        INSTANCE_BINDER::bindProperty<Gadget>(name, "count", &Gadget::setCount, &Gadget::getCount, std::any(7));
        INSTANCE_BINDER::bindProperty<Gadget>(name, "label", &Gadget::setLabel, &Gadget::getLabel,
                                              std::any(ZEPH::String("unnamed")));
        // Shares the accessors of label; the table test relies on it being left out of the
        // listing.
        INSTANCE_BINDER::bindProperty<Gadget>(name, "hidden", &Gadget::setLabel, &Gadget::getLabel, std::any(), 0);
        // A default of the wrong type is reported and replaced by zero.
        INSTANCE_BINDER::bindProperty<Gadget>(name, "scale", &Gadget::setScale, &Gadget::getScale, std::any(3));
    }

    const ZEPH::StringName& getTypeName() const override { return className(); }

    void setCount(std::int32_t count) { m_nCount = count; }
    std::int32_t getCount() const
    {
        ++m_nGetterCalls;
        return m_nCount;
    }
    void setLabel(const ZEPH::String& label) { m_strLabel = label; }
    const ZEPH::String& getLabel() const
    {
        ++m_nGetterCalls;
        return m_strLabel;
    }
    void setScale(float scale) { m_fScale = scale; }
    float getScale() const { return m_fScale; }

    // Mutable so that the const getters can count. getScale does not count itself.
    mutable int m_nGetterCalls = 0;

private:
    std::int32_t m_nCount = 0;
    ZEPH::String m_strLabel;
    float m_fScale = 1.0f;
};

class PropertySetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        Gadget::registerClass();
    }
    Gadget gadget;
};
}

TEST_F(PropertySetTest, AnUntouchedStoreGivesDefaultsWithoutTheGetter)
{
    EXPECT_EQ(gadget.getProperty("count"), "7");
    EXPECT_EQ(gadget.getProperty("label"), "unnamed");
    EXPECT_EQ(gadget.getProperty("scale"), "0");
    EXPECT_EQ(gadget.m_nGetterCalls, 0);
    EXPECT_FALSE(gadget.isPropertyDirty("count"));
    EXPECT_TRUE(gadget.isPropertyDirty("nothing"));
    EXPECT_EQ(LogCapture::countContaining("default value of property PropertySetTest.Gadget.scale does not match"),
              1u);
}

TEST_F(PropertySetTest, TheGetterRunsOnceForTwoReadsAfterAChange)
{
    // The leading blank is skipped when the text is parsed, and the text read back is written anew
    // from the integer, without it.
    gadget.setProperty("count", " 12");
    EXPECT_TRUE(gadget.isPropertyDirty("count"));
    const std::uint8_t index = ClassDB::getClassProperty(Gadget::className().str(), "count")->getIndex();
    EXPECT_TRUE(gadget.isValueStale(index));
    EXPECT_EQ(gadget.getProperty("count"), "12");
    EXPECT_EQ(gadget.getProperty("count"), "12");
    EXPECT_EQ(gadget.m_nGetterCalls, 1);
    EXPECT_FALSE(gadget.isValueStale(index));

    gadget.setProperty("count", "13");
    EXPECT_EQ(gadget.getProperty("count"), "13");
    EXPECT_EQ(gadget.m_nGetterCalls, 2);
}

TEST_F(PropertySetTest, SizingMarksEveryPropertyChangedAndStale)
{
    // The first write sizes the store for all four properties and marks each of them, though just
    // count was given a value.
    gadget.setProperty("count", "1");
    for (std::uint8_t index = 0; index < 4; ++index)
    {
        EXPECT_TRUE(gadget.isModified(index));
        EXPECT_TRUE(gadget.isValueStale(index));
    }
    EXPECT_FALSE(gadget.isModified(4));
    EXPECT_FALSE(gadget.isValueStale(200));
    EXPECT_EQ(gadget.getCachedValue(200), "");
    // Writes past the store are dropped rather than written out of bounds.
    gadget.markChanged(200);
    gadget.cacheValue(200, "x");
    EXPECT_EQ(gadget.getCachedValue(200), "");
}

TEST_F(PropertySetTest, AnEmptyStringReadsEmptyOnceThenTheDefault)
{
    gadget.setProperty("label", "");
    // The first read is stale and returns the getter's empty text. After that the stored text is
    // empty, which counts as no value, so the default comes back.
    EXPECT_EQ(gadget.getProperty("label"), "");
    EXPECT_EQ(gadget.getProperty("label"), "unnamed");
}

TEST_F(PropertySetTest, UnknownNamesAreIgnored)
{
    gadget.setProperty("nothing", "1");
    EXPECT_EQ(gadget.getProperty("nothing"), "");
    EXPECT_FALSE(gadget.hasProperty("nothing"));
    EXPECT_EQ(gadget.getPropertyDataTypeString("nothing"), "");
    EXPECT_EQ(gadget.getPropertyDataTypeString("label"), "ZEPH::String");
    EXPECT_EQ(gadget.getPropertyDataTypeString("count"), "int");
}

TEST_F(PropertySetTest, TableFormWritesListedModifiedProperties)
{
    // Declared before the tables so that it is destroyed after them.
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    const auto countFields = [L](const LUA_REGISTER::TableVisitor& table) {
        table.push(L);
        int fields = 0;
        lua_pushnil(L);
        // lua_next replaces the key with the next key and value; popping the value leaves the key
        // for the next round. At the end it pops the key itself, so the last pop removes the
        // table.
        while (lua_next(L, -2) != 0)
        {
            ++fields;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return fields;
    };

    const LUA_REGISTER::TableVisitor fresh = LUA_REGISTER::TableVisitor::newTable(L);
    gadget.getAllPropertiesAsTable(fresh, false);
    EXPECT_EQ(countFields(fresh), 0);

    const LUA_REGISTER::TableVisitor all = LUA_REGISTER::TableVisitor::newTable(L);
    gadget.getAllPropertiesAsTable(all, true);
    EXPECT_EQ(countFields(all), 3); // "hidden" is not listed

    gadget.setProperty("count", "5");
    const LUA_REGISTER::TableVisitor changed = LUA_REGISTER::TableVisitor::newTable(L);
    gadget.getAllPropertiesAsTable(changed, false);
    // One property was set, but sizing the store marked every one modified, so the three listed
    // ones all appear.
    EXPECT_EQ(countFields(changed), 3);
    changed.push(L);
    lua_getfield(L, -1, "count");
    EXPECT_STREQ(lua_tostring(L, -1), "5");
    lua_pop(L, 2);
}
