/*
 * Checks how an instance's properties are read and written by name, by index and from Lua tables,
 * and how custom properties and attributes differ from the declared ones. Lua tables reach the
 * cases through a helper that evaluates a constructor expression, and results left in Lua globals
 * are read back with eval. Class lines and custom property names stay in the class database for
 * the whole process, so a name added by one case is still known to the next; the cases use
 * prefixed or numbered names to keep apart.
 */
#include "InstanceTestSupport.h"

#include "engine/script/TableVisitor.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/nodes/LogicInstanceClasses.h"

using QUADRON::Instance;
using QUADRON::Variant;

namespace
{
class InstanceProperty : public InstanceTest::InstanceFixture
{
protected:
    // A script table made from a Lua constructor expression.
    LUA_REGISTER::TableVisitor table(const char* constructor)
    {
        // The added "return" makes the chunk leave its table on top of the stack, where the
        // visitor picks it up at index -1.
        const std::string chunk = std::string("return ") + constructor;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK);
        return LUA_REGISTER::TableVisitor(L, -1, true);
    }
};
}

TEST_F(InstanceProperty, InstanceDeclaresItsSixProperties)
{
    // The numbers are the indexes that setPropertyByIndex takes. Other cases here write the name
    // through 0 and the id through 1, so a change of order would break them.
    const std::pair<const char*, int> expected[] = {
        {"name", 0}, {"id", 1}, {"isVisibleInEditor", 2}, {"isLockedInEditor", 3}, {"isSelectInEditor", 4},
        {Instance::customPropertyCarrier().c_str(), 5}};
    for (const auto& [name, index] : expected)
    {
        SCOPED_TRACE(name);
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("Instance", name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getIndex(), index);
    }
    EXPECT_EQ(ClassDB::getScriptName("Instance"), "Instance");
}

TEST_F(InstanceProperty, RegisteringTwiceChangesNothingAndLogsNothing)
{
    // Both totals are taken after the fixture's set-up, so a property added twice or a complaint
    // about a duplicate would show as a difference.
    const std::size_t count = ClassDB::getPropertyCount("Instance");
    const std::size_t logged = LogCapture::texts().size();
    QUADRON::registerLogicInstanceClasses();
    Instance::registerClass();
    EXPECT_EQ(ClassDB::getPropertyCount("Instance"), count);
    EXPECT_EQ(LogCapture::texts().size(), logged);
}

TEST_F(InstanceProperty, DefaultsAndBooleanTexts)
{
    Instance* instance = make();
    // A property that has not been written or marked yet reads as its default text, not through
    // its getter.
    EXPECT_EQ(instance->getProperty("id"), "0");
    EXPECT_EQ(instance->getProperty("isVisibleInEditor"), "true");
    EXPECT_EQ(instance->getProperty("isLockedInEditor"), "false");
    // Only the exact text "true" switches the flag on; other case, a leading space or a number
    // leaves it false.
    for (const char* text : {"TRUE", " true", "1"})
    {
        SCOPED_TRACE(text);
        instance->setProperty("isLockedInEditor", text);
        EXPECT_FALSE(instance->getIsLockedInEditor());
    }
    instance->setProperty("isLockedInEditor", "true");
    EXPECT_TRUE(instance->getIsLockedInEditor());
    EXPECT_EQ(instance->getProperty("isLockedInEditor"), "true");

    // Leading spaces are skipped, so this gives 77.
    instance->setProperty("id", "  77");
    EXPECT_EQ(instance->getInstanceID(), 77);
    EXPECT_EQ(Instance::getByInstanceId(77), instance);
    // Text that is no number sets the id to 0 and does not keep the earlier 77.
    instance->setPropertyByIndex(1, "letters");
    EXPECT_EQ(instance->getInstanceID(), 0);
    // Index 200 is far past the declared properties; the call only has to return.
    instance->setPropertyByIndex(200, "1");
}

TEST_F(InstanceProperty, SetNameSendsOldAndNewNames)
{
    Instance* instance = make();
    instance->setName("before");
    std::string seen;
    // The first argument is the old name and the second the new one. The count in front of them
    // pins down that exactly two are sent.
    instance->connect(QUADRON::Signals::name, [&seen](const ZEPH::String&, const Variant* const* args, std::int32_t count) {
        seen = std::to_string(count) + ":" + args[0]->getText().c_str() + ">" + args[1]->getText().c_str();
    });
    instance->setProperty("name", "after");
    EXPECT_EQ(seen, "2:before>after");
    EXPECT_EQ(instance->getProperty("name"), "after");
}

TEST_F(InstanceProperty, PropertiesFromALuaTableStopAtAMissingValue)
{
    Instance* instance = make();
    const std::int64_t id = instance->getInstanceID();
    // The list alternates names and values. The last name has no value after it, so the id stays
    // as it was while the pair before it is written.
    instance->setPropertyByLuaTable(table(R"({"name", "fromTable", "id"})"), false);
    EXPECT_EQ(instance->getName(), "fromTable");
    EXPECT_EQ(instance->getInstanceID(), id);
    // The number is taken as the text "12", but the boolean does not set the flag.
    instance->setPropertyByLuaTable(table(R"({"name", 12, "isLockedInEditor", true})"), true);
    EXPECT_EQ(instance->getName(), "12");
    EXPECT_FALSE(instance->getIsLockedInEditor());
}

TEST_F(InstanceProperty, CustomPropertiesBelongToEachInstance)
{
    Instance* first = make();
    Instance* second = make();
    // The name is declared on the class through one instance, so the second instance knows it too
    // but reads it as empty until it writes a value of its own.
    first->setCustomPropertyByLuaTable("Instance", table(R"({"InstanceProperty.mood", "happy"})"));
    EXPECT_EQ(first->getProperty("InstanceProperty.mood"), "happy");
    EXPECT_EQ(second->getProperty("InstanceProperty.mood"), "");
    second->setProperty("InstanceProperty.mood", "calm");
    EXPECT_EQ(second->getProperty("InstanceProperty.mood"), "calm");
    EXPECT_EQ(first->getProperty("InstanceProperty.mood"), "happy");
    // The carrier is hidden from the table forms.
    const LUA_REGISTER::TableVisitor all = LUA_REGISTER::TableVisitor::newTable(L);
    first->getAllPropertiesAsTable(all, true);
    all.push(L);
    lua_setglobal(L, "allProperties");
    EXPECT_EQ(eval(("allProperties['" + Instance::customPropertyCarrier() + "']").c_str()), "nil");
    EXPECT_EQ(eval("allProperties['InstanceProperty.mood']"), "nil");
}

// A declared name must not turn custom: the custom store would take over that property's reads
// and writes on every instance.
TEST_F(InstanceProperty, ADeclaredNameIsRefusedAsCustom)
{
    Instance* instance = make();
    instance->setName("kept");
    // Only the pair with the declared name is refused; the one after it is still taken.
    instance->setCustomPropertyByLuaTable("Instance", table(R"({"name", "hijacked", "InstanceProperty.extra", "x"})"));
    EXPECT_FALSE(Instance::isCustomPropertyName("name"));
    EXPECT_EQ(instance->getName(), "kept");
    instance->setProperty("name", "declared");
    EXPECT_EQ(instance->getName(), "declared");
    EXPECT_EQ(instance->getProperty("InstanceProperty.extra"), "x");
    EXPECT_GE(LogCapture::countContaining("Property 'Instance::name' already exist"), 1u);
}

TEST_F(InstanceProperty, AttributesHoldTextByName)
{
    Instance* instance = make();
    instance->setAttribute("colour", "red");
    EXPECT_EQ(instance->getAttribute("colour"), "red");
    // A name that was never set reads as empty text, while the collected table below has no entry
    // for it.
    EXPECT_EQ(instance->getAttribute("size"), "");
    const LUA_REGISTER::TableVisitor collected = LUA_REGISTER::TableVisitor::newTable(L);
    instance->collectAttributes(collected);
    collected.push(L);
    lua_setglobal(L, "collected");
    EXPECT_EQ(eval("type(collected.colour)"), "userdata");
    EXPECT_EQ(eval("collected.size"), "nil");
}

TEST_F(InstanceProperty, CustomPropertiesOfAnotherClassLineStayThere)
{
    // Class lines and custom properties last for the process: names of this run's own.
    static int s_run = 0;
    // The first run gives "InstanceProperty.Other1", the next one "InstanceProperty.Other2", so a
    // repeated run in one process does not meet its own earlier declarations.
    const std::string run = std::to_string(++s_run);
    const std::string other = "InstanceProperty.Other" + run;
    const std::string property = "InstanceProperty.elsewhere" + run;
    ClassDB::addClass(other.c_str(), "Instance");
    Instance* instance = make();
    const LUA_REGISTER::TableVisitor pairs = table(("{\"" + property + "\", \"v\"}").c_str());
    // The instance is a plain Instance, so the property is declared on a class line it does not
    // belong to. The name counts as custom everywhere, yet this instance reads nothing under it.
    instance->setCustomPropertyByLuaTable(other.c_str(), pairs);
    EXPECT_TRUE(ClassDB::hasClassProperty(other.c_str(), property.c_str()));
    EXPECT_FALSE(ClassDB::hasClassProperty("Instance", property.c_str()));
    EXPECT_TRUE(Instance::isCustomPropertyName(property.c_str()));
    EXPECT_EQ(instance->getProperty(property.c_str()), "");

    // The second declaration is the one that is logged. The exact count of 1 relies on the name
    // being new in this run.
    instance->setCustomPropertyByLuaTable(other.c_str(), pairs);
    EXPECT_EQ(LogCapture::countContaining("Property '" + other + "::" + property + "' already exist"), 1u);
}

// Writing the value an instance already holds does all that any write does.
TEST_F(InstanceProperty, WritingTheCurrentValueStillSignalsMarksAndMaps)
{
    Instance* instance = make();
    const std::int64_t id = instance->getInstanceID();
    // Old and new id are the same here, so the lookup entry must survive the write; dropping the
    // old id after adding the new one would lose it.
    instance->setInstanceID(id);
    EXPECT_EQ(Instance::getByInstanceId(id), instance);
    EXPECT_EQ(instance->getProperty("id"), std::to_string(id).c_str()); // marked: read through the getter

    instance->setInstanceID(id + 1);
    EXPECT_EQ(Instance::getByInstanceId(id), nullptr);
    EXPECT_EQ(Instance::getByInstanceId(id + 1), instance);

    const std::string longName(40, 'n');
    instance->setName(longName.c_str());
    std::vector<std::string> seen;
    // Connected after the first setName, so only the three writes below are heard.
    instance->connect(QUADRON::Signals::name,
                      [&seen](const ZEPH::String&, const Variant* const* args, std::int32_t count) {
                          seen.push_back(std::to_string(count) + ":" + (args[0]->getText() == args[1]->getText()
                                                                            ? "same"
                                                                            : "changed"));
                      });
    // The same write by three routes: the setter, the property name and the property index. Each
    // must send one signal.
    instance->setName(longName.c_str());
    instance->setProperty("name", longName.c_str());
    instance->setPropertyByIndex(0, longName.c_str());
    EXPECT_EQ(seen, (std::vector<std::string>{"2:same", "2:same", "2:same"}));
    EXPECT_EQ(instance->getProperty("name"), longName.c_str());
}
