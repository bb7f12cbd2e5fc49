/*
 * Builds small class trees in the registry and checks what each class then lists, by name, by
 * index and by interned type name. A class takes over its parent's properties when it registers,
 * and its own declarations continue the numbering from there, so the order of registration and
 * declaration decides the result. The registry is reached through static calls and keeps its
 * records between tests, so each test uses class names of its own. Refused calls are checked
 * through return values and captured log messages.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// A descriptor with no value behind it: the registry only stores and indexes descriptors.
class NamedProperty final : public QUADRON::InstanceProperty
{
public:
    using InstanceProperty::InstanceProperty;
    ZEPH::String get(QUADRON::PropertySet*) override { return ZEPH::String(); }
    void set(QUADRON::PropertySet*, const ZEPH::String&) override {}
};

// Registers the descriptor under its class, then hands over its ownership. The raw pointer is
// taken first because the unique pointer gives it up in the move. Ownership is handed over even
// when the registry refuses the property, as with a repeated name.
QUADRON::InstanceProperty* declare(const std::string& className, const std::string& name)
{
    auto descriptor = std::make_unique<NamedProperty>(className.c_str(), name.c_str(), "int", "0", 1);
    QUADRON::InstanceProperty* raw = descriptor.get();
    ClassDB::addClassProperty(name.c_str(), raw);
    ClassDB::retainProperty(std::move(descriptor));
    return raw;
}

using Listing = std::vector<std::pair<std::string, int>>;

// The class's (name, descriptor index) pairs in name-list order.
Listing listing(const std::string& className)
{
    // An unknown class gives an empty listing, the same as a class with no properties. The number
    // in each pair is the descriptor's own index, which for a custom property can differ from its
    // place in the list.
    Listing result;
    const ClassDB::ClassInfo* info = ClassDB::getClassInfo(className.c_str());
    if (info == nullptr)
        return result;
    for (const ZEPH::String& name : info->propertyNames)
        result.emplace_back(name.c_str(), info->properties.at(name)->getIndex());
    return result;
}

// One registry call. Names are written without the case's prefix, which the test adds to class
// names but not to property names.
struct Step
{
    enum Kind
    {
        Class,   // register name under detail (empty: root)
        Declare, // declare property detail in class name
        Custom,  // custom property detail on class name, with the descriptor of name's "p"
    } kind;
    const char* className;
    const char* detail;
};

struct Expected
{
    const char* className;
    Listing properties;
};

// Steps run in order and the expectations are compared once all have run. The prefix keeps the A,
// B and C of one case apart from those of another.
struct TreeCase
{
    const char* prefix;
    std::vector<Step> steps;
    std::vector<Expected> expected;
};
}

TEST(ClassDB, ClassTreesGiveTheirPropertyIndexes)
{
    // In the first case B registers after p, q and r, so it starts with indexes 0 to 2 and its own
    // s gets 3. In the custom case k borrows the descriptor of p, so it reports index 0 although
    // it stands last in C's list.
    const TreeCase cases[] = {
        {"Inherit.",
         {{Step::Class, "A", ""}, {Step::Declare, "A", "p"}, {Step::Declare, "A", "q"}, {Step::Declare, "A", "r"},
          {Step::Class, "B", "A"}, {Step::Declare, "B", "s"}},
         {{"A", {{"p", 0}, {"q", 1}, {"r", 2}}}, {"B", {{"p", 0}, {"q", 1}, {"r", 2}, {"s", 3}}}}},
        // A declaration after the child registered stays with the parent: the child's own
        // property takes the next index of the child's count.
        {"Late.",
         {{Step::Class, "A", ""}, {Step::Declare, "A", "p"}, {Step::Class, "B", "A"}, {Step::Declare, "A", "q"},
          {Step::Declare, "B", "r"}},
         {{"A", {{"p", 0}, {"q", 1}}}, {"B", {{"p", 0}, {"r", 1}}}}},
        // A custom property reaches the class and every descendant, never an ancestor, and
        // keeps its descriptor's index.
        {"Custom.",
         {{Step::Class, "A", ""}, {Step::Declare, "A", "p"}, {Step::Class, "B", "A"}, {Step::Class, "C", "B"},
          {Step::Class, "D", "B"}, {Step::Declare, "C", "c"}, {Step::Custom, "B", "k"}},
         {{"A", {{"p", 0}}},
          {"B", {{"p", 0}, {"k", 0}}},
          {"C", {{"p", 0}, {"c", 1}, {"k", 0}}},
          {"D", {{"p", 0}, {"k", 0}}}}},
        // A descendant that declared the name itself keeps its own property, listed once.
        {"Shadow.",
         {{Step::Class, "A", ""}, {Step::Declare, "A", "p"}, {Step::Class, "B", "A"}, {Step::Declare, "B", "k"},
          {Step::Custom, "A", "k"}},
         {{"A", {{"p", 0}, {"k", 0}}}, {"B", {{"p", 0}, {"k", 1}}}}},
        // A repeated declaration keeps the first descriptor.
        {"Repeat.",
         {{Step::Class, "A", ""}, {Step::Declare, "A", "p"}, {Step::Declare, "A", "p"}, {Step::Declare, "A", "q"}},
         {{"A", {{"p", 0}, {"q", 1}}}}},
    };
    for (const TreeCase& treeCase : cases)
    {
        SCOPED_TRACE(treeCase.prefix);
        const std::string prefix = treeCase.prefix;
        for (const Step& step : treeCase.steps)
        {
            const std::string className = prefix + step.className;
            switch (step.kind)
            {
            case Step::Class:
                // An empty parent has to stay empty: with the prefix added it would name an
                // unregistered class, which ends the process. The temporary string lives until the
                // call returns, so its c_str() stays valid.
                ClassDB::addClass(className.c_str(), *step.detail ? (prefix + step.detail).c_str() : "");
                break;
            case Step::Declare:
                declare(className, step.detail);
                break;
            case Step::Custom:
                EXPECT_TRUE(ClassDB::addCustomProperty(className.c_str(), step.detail,
                                                       ClassDB::getClassProperty(className.c_str(), "p")));
                break;
            }
        }
        for (const Expected& expected : treeCase.expected)
        {
            SCOPED_TRACE(expected.className);
            EXPECT_EQ(listing(prefix + expected.className), expected.properties);
        }
    }
}

TEST(ClassDB, RootClassesAndRepeatedRegistrationLeaveTheRecordsAlone)
{
    LogCapture::install();
    ClassDB::addClass("Again.Root", "");
    declare("Again.Root", "p");
    ClassDB::addClass("Again.Child", "Again.Root");
    // This pointer is kept across the repeated registrations below, which must neither replace the
    // record nor add the child a second time.
    const ClassDB::ClassInfo* root = ClassDB::getClassInfo("Again.Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, nullptr);

    ClassDB::addClass("Again.Root", "");
    ClassDB::addClass("Again.Child", "Again.Root");
    EXPECT_EQ(root, ClassDB::getClassInfo("Again.Root"));
    EXPECT_EQ(root->children.size(), 1u);
    EXPECT_EQ(listing("Again.Root"), (Listing{{"p", 0}}));
    EXPECT_EQ(ClassDB::getClassInfo("Again.Child")->parent, root);
    EXPECT_EQ(LogCapture::countContaining("Class 'Again.Child' already registered"), 1u);
}

TEST(ClassDB, LookupsOfUnknownClassesAndPastTheEnd)
{
    LogCapture::install();
    ClassDB::addClass("Lookup.A", "");
    declare("Lookup.A", "p");
    EXPECT_EQ(ClassDB::getClassProperty("Lookup.A", std::uint8_t{1}), nullptr);
    EXPECT_NE(ClassDB::getClassProperty("Lookup.A", std::uint8_t{0}), nullptr);
    EXPECT_EQ(ClassDB::getClassProperty("Lookup.A", "missing"), nullptr);

    EXPECT_TRUE(ClassDB::getClassProperties("Lookup.Nobody").empty());
    EXPECT_EQ(ClassDB::getClassProperty("Lookup.Nobody", "p"), nullptr);
    EXPECT_FALSE(ClassDB::hasClassProperty("Lookup.Nobody", "p"));
    EXPECT_FALSE(ClassDB::addCustomProperty("Lookup.Nobody", "k", ClassDB::getClassProperty("Lookup.A", "p")));
    EXPECT_FALSE(ClassDB::addCustomProperty("Lookup.A", "p", ClassDB::getClassProperty("Lookup.A", "p")));
    EXPECT_EQ(ClassDB::getPropertyCount("Lookup.Nobody"), 0u);
    // Five calls above name the unknown class but three messages are expected, so not every lookup
    // reports a miss.
    EXPECT_EQ(LogCapture::countContaining("Class 'Lookup.Nobody' not registered"), 3u);
    EXPECT_EQ(LogCapture::countContaining("Property 'Lookup.A::p' already exist"), 1u);
}

TEST(ClassDB, ScriptNameComesFromTheNearestAncestor)
{
    ClassDB::addClass("Script.A", "");
    ClassDB::addClass("Script.B", "Script.A");
    ClassDB::addClass("Script.C", "Script.B");
    EXPECT_EQ(ClassDB::getScriptName("Script.C"), "");
    // The name is set after C registered and C must still see it, so a copy taken at registration
    // would not be enough.
    ClassDB::setScriptName("Script.A", "ScriptA");
    EXPECT_EQ(ClassDB::getScriptName("Script.C"), "ScriptA");
    ClassDB::setScriptName("Script.B", "ScriptB");
    EXPECT_EQ(ClassDB::getScriptName("Script.C"), "ScriptB");
    EXPECT_EQ(ClassDB::getScriptName("Script.A"), "ScriptA");
    EXPECT_EQ(ClassDB::getScriptName("Script.Nobody"), "");
}

// The index is 8 bits wide: a 257th property would wrap onto index 0.
TEST(ClassDB, AClassHoldsAtMost256Properties)
{
    LogCapture::install();
    ClassDB::addClass("Full.A", "");
    for (int i = 0; i < 200; ++i)
        declare("Full.A", "a" + std::to_string(i));
    // B registers once A has its 200 properties and continues at index 200, so its 56 own ones
    // fill 200 to 255.
    ClassDB::addClass("Full.B", "Full.A");
    for (int i = 0; i < 56; ++i)
        declare("Full.B", "b" + std::to_string(i));
    EXPECT_EQ(ClassDB::getClassProperty("Full.B", "b55")->getIndex(), 255);
    EXPECT_EQ(ClassDB::getClassProperty("Full.B", std::uint8_t{255})->getName(), "b55");

    declare("Full.B", "overflow");
    EXPECT_FALSE(ClassDB::hasClassProperty("Full.B", "overflow"));
    EXPECT_EQ(ClassDB::getPropertyCount("Full.B"), 256u);
    EXPECT_EQ(ClassDB::getClassProperty("Full.B", std::uint8_t{0})->getName(), "a0");
    EXPECT_EQ(LogCapture::countContaining("Full.B::overflow"), 1u);
}

TEST(ClassDBDeathTest, AnUnregisteredParentEndsTheProcess)
{
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a fork, so locks held by other threads are not carried into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ClassDB::addClass("Orphan.A", "Orphan.Nobody"), "");
}

// Lookups by index and by an interned type name answer as the search by text does: for custom
// names, past the end, and for a class registered after its name was first looked up.
TEST(ClassDB, IndexAndInternedLookupsAgreeWithTheSearchByName)
{
    LogCapture::install();
    // This name is looked up before its class exists and used again at the end, so a remembered
    // miss must not hide the later registration.
    const ZEPH::StringName late("Agree.Late");
    EXPECT_EQ(ClassDB::getTypeProperty(late, "p"), nullptr);
    EXPECT_EQ(ClassDB::getTypeProperty(late, std::uint8_t{0}), nullptr);
    EXPECT_EQ(LogCapture::countContaining("Class 'Agree.Late' not registered"), 2u);

    ClassDB::addClass("Agree.Root", "");
    declare("Agree.Root", "p");
    declare("Agree.Root", "q");
    ClassDB::addClass("Agree.Late", "Agree.Root");
    declare("Agree.Late", "own");
    ClassDB::addClass("Agree.Leaf", "Agree.Late");
    // Added after all three classes exist, k goes last in each list: position 2 in the root and
    // position 3 in the other two, where own takes 2. Its descriptor is that of q, whose index is
    // 1.
    ASSERT_TRUE(ClassDB::addCustomProperty("Agree.Root", "k", ClassDB::getClassProperty("Agree.Root", "q")));
    for (const char* className : {"Agree.Root", "Agree.Late", "Agree.Leaf"})
    {
        SCOPED_TRACE(className);
        const ZEPH::StringName interned(className);
        const ClassDB::ClassInfo* info = ClassDB::getClassInfo(className);
        ASSERT_NE(info, nullptr);
        // Runs one step past the last name, where both lookups must give null.
        for (std::size_t i = 0; i <= info->propertyNames.size(); ++i)
        {
            const auto index = static_cast<std::uint8_t>(i);
            // Lookup by number goes by position in the name list, not by the descriptor's own
            // index; the two part ways at k.
            const QUADRON::InstanceProperty* expected =
                i < info->propertyNames.size() ? info->properties.at(info->propertyNames[i]) : nullptr;
            EXPECT_EQ(ClassDB::getClassProperty(className, index), expected);
            EXPECT_EQ(ClassDB::getTypeProperty(interned, index), expected);
        }
        for (const auto& [name, descriptor] : info->properties)
            EXPECT_EQ(ClassDB::getTypeProperty(interned, name), descriptor);
        EXPECT_EQ(ClassDB::getTypeProperty(interned, "missing"), nullptr);
    }
    EXPECT_EQ(ClassDB::getTypeProperty(late, "own"), ClassDB::getClassProperty("Agree.Late", "own"));
    // Position 3 holds the custom name, mapped to the descriptor it was given.
    EXPECT_EQ(ClassDB::getTypeProperty(late, std::uint8_t{3}), ClassDB::getClassProperty("Agree.Root", "q"));
}
