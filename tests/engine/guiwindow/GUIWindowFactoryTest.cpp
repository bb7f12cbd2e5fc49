#include "GUIWindowFixture.h"

#include "engine/guiwindow/GUIWindowFactory.h"
#include "tests/support/FreshProcess.h"

#include <cstddef>
#include <stdexcept>
#include <string>

using namespace ZEPH;

TEST(GUIWindowFactory, BuildsOnceWithTheBuiltInTables)
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    EXPECT_EQ(&GUIWindowFactory::Instance(), &factory);
    EXPECT_EQ(factory.findTypeById(10), nullptr);
    EXPECT_EQ(factory.findTypeById(11), nullptr);
    ASSERT_NE(factory.findTypeById(30), nullptr);
    EXPECT_STREQ(factory.findTypeById(30)->name, "MutualNonoverlappingGroup");
    EXPECT_STREQ(factory.findTypeById(1)->name, "DefaultWindow");
    EXPECT_STREQ(factory.findTypeById(29)->name, "Irregular");
    EXPECT_EQ(factory.findPropertyId("Hight"), GUIWindowPropertyEnum::Hight);
    EXPECT_EQ(factory.findPropertyId("Hight").value(), 11);
    EXPECT_EQ(factory.findPropertyId("enableSilpOutOfBounds").value(), 123);
    EXPECT_FALSE(factory.findPropertyId("Height").has_value());
}

TEST(GUIWindowFactory, DuplicatesThrowTheirMessagesAndChangeNothing)
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    const auto messageOf = [](auto&& call) -> std::string {
        try
        {
            call();
        }
        catch (const duplicate_gui_window_creator& error)
        {
            return error.what();
        }
        return "no throw";
    };
    // A name of another string is the same type.
    const std::string defaultName = "DefaultWindow";
    EXPECT_EQ(messageOf([&] { factory.registerWindowType(GUIWindowType(defaultName.c_str()), nullptr); }),
              "duplicate creators are registered for DefaultWindow");
    EXPECT_EQ(messageOf([&] { factory.registerTypeId(4, GUIWindowTypes::Cell); }),
              "duplicate creators are registered for 4");
    EXPECT_EQ(messageOf([&] { factory.registerProperty("Area", GUIWindowPropertyEnum::Text); }),
              "duplicate property are registered for Area");
    EXPECT_STREQ(factory.findTypeById(4)->name, "Button");
    EXPECT_EQ(factory.findPropertyId("Area").value(), GUIWindowPropertyEnum::Area);
}

// Type names stay for the process's life (types handed out point at them), and scripts register
// them: a name registered again takes its kept copy, and past the bound new names and long ones
// are refused while kept names still register. In a fresh process, whose factory holds only the
// built-in names.
namespace
{
void typeNamesAreKeptOnceEachAndBounded()
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    const auto plain = [](const GUIWindowType& type, const GUIString& name) { return new GUIWindow(type, name); };
    const auto registers = [&](const std::string& name) {
        try
        {
            factory.registerWindowType(GUIWindowType(name.c_str()), plain);
            factory.unregisterWindowType(GUIWindowType(name.c_str()));
            return true;
        }
        catch (const std::length_error&)
        {
            return false;
        }
    };
    for (std::size_t i = 0; i < 2 * GUIWindowFactory::MaxTypeNames; ++i)
        ASSERT_TRUE(registers("Again"));
    EXPECT_FALSE(registers(std::string(GUIWindowFactory::MaxTypeNameBytes + 1, 'n')));
    std::size_t taken = 0;
    for (std::size_t i = 0; i < 2 * GUIWindowFactory::MaxTypeNames; ++i)
        taken += registers("Type" + std::to_string(i)) ? 1 : 0;
    EXPECT_LT(taken, GUIWindowFactory::MaxTypeNames);
    EXPECT_GT(taken, GUIWindowFactory::MaxTypeNames - 10) << "only the built-in names and one more were kept";
    EXPECT_TRUE(registers("Type0"));
    EXPECT_TRUE(registers("Again"));
    EXPECT_FALSE(registers("New"));
}
}

TEST(GUIWindowFactory, TypeNamesAreKeptOnceEachAndBounded)
{
    EXPECT_IN_FRESH_PROCESS(typeNamesAreKeptOnceEachAndBounded());
}

TEST(GUIWindowFactory, CreateOfAnUnregisteredTypeIsOutOfRange)
{
    try
    {
        GUIWindowFactory::Instance().create(GUIWindowType("NeverRegistered"), "w");
        FAIL() << "no throw";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

class GUIWindowCreation : public GUIWindowFixture
{
};

TEST_F(GUIWindowCreation, EveryCreationGivesALiveWindow)
{
    struct Case
    {
        const char* label;
        GUIWindow* made;
        const char* type;
    };
    // A script's creator answers its own window, or nothing.
    int scriptCalls = 0;
    registerCreatorForTheTest(GUIWindowType("TestScripted"),
                              [&scriptCalls](const GUIWindowType& type, const GUIString& name) {
                                  ++scriptCalls;
                                  return new GUIWindow(type, name);
                              });
    registerCreatorForTheTest(GUIWindowType("TestAnswersNothing"),
                              [](const GUIWindowType&, const GUIString&) -> GUIWindow* { return nullptr; });
    const Case cases[] = {
        {"by name", m_pManager->CreateGUIWindow1("MutualNonoverlappingGroup", "a"), "MutualNonoverlappingGroup"},
        {"unknown name", m_pManager->CreateGUIWindow1("NoSuchType", "b"), "DefaultWindow"},
        {"type without creator", m_pManager->CreateGUIWindow(GUIWindowTypes::Button, "c"), "DefaultWindow"},
        {"id without creator", m_pManager->CreateGUIWindowById(2, "d"), "DefaultWindow"},
        {"unused id", m_pManager->CreateGUIWindowById(10, "e"), "DefaultWindow"},
        {"script creator", m_pManager->CreateGUIWindow1("TestScripted", "f"), "TestScripted"},
        {"creator answers nothing", m_pManager->CreateGUIWindow1("TestAnswersNothing", "g"), "DefaultWindow"},
    };
    for (const Case& each : cases)
    {
        ASSERT_NE(each.made, nullptr) << each.label;
        EXPECT_STREQ(each.made->GetType().name, each.type) << each.label;
        EXPECT_TRUE(m_pManager->IsLive(each.made)) << each.label;
    }
    EXPECT_EQ(cases[0].made->GetName(), "a");
    EXPECT_EQ(cases[3].made->GetName(), "d");
    EXPECT_EQ(scriptCalls, 1);
}
