/*
 * Covers the script classes for edit boxes and for windows that show an actor. The edit box tests
 * open a real SDL text input on an offscreen driver and compare the widget with the platform
 * object behind it. The actor window tests replace the actor system with a recorder, so each
 * script call can be matched with the requests it causes, or with none at all. The last test
 * follows the memory that waiting calls hold, from the script's limit until the window is
 * destroyed.
 */
#include "GUIScriptFixture.h"

#include "BindingNames.h"

#include "client/bindings/GUIEditBoxScriptClasses.h"
#include "engine/actor/ActorObject.h"
#include "engine/guiwidget/EditBoxImplWin.h"
#include "engine/guiwidget/GUIActorWindow.h"
#include "engine/guiwidget/GUIActorWindowActors.h"
#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/script/ScriptBounds.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptChargeChecks.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void addEditBoxClasses()
{
    GameClient::registerGUIScriptClasses();
    for (void (*open)(lua_State*) : {&GameClient::openGUIEditBoxScriptClass, &GameClient::openGUIEditBoxImplScriptClass})
        ScriptTest::addSuiteClass(open);
    // Lets windows be made by type name; without it the fixtures' casts to the edit box and the
    // actor window would find no such widget.
    registerWidgetTypes();
}

TEST(GUIEditBoxScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    addEditBoxClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_EDIT_BOXES_NAMES_FILE), IsEmpty());
}

// An edit box "edit" on SDL's offscreen video driver, so that its keyboard really opens.
class GUIEditBoxScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { addEditBoxClasses(); }
    void SetUp() override
    {
        // SDL reads the variable when it starts the video subsystem, so it has to be set before
        // that call.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        edit = dynamic_cast<GUIEditBox*>(makeChild(root, "edit", 10, 10, 120, 30, "Edit"));
        ASSERT_NE(edit, nullptr);
        setWindow("edit", edit);
        // Scripts get the platform object from the widget, so impl and edit act on the same text
        // and keyboard.
        run("impl = edit:getEditBoxImpl()");
    }
    // The keyboard is closed while the video subsystem still runs, and the variable is cleared
    // last so that it does not leak into other tests.
    void TearDown() override
    {
        edit->CloseKeyboard();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
    EditBoxImplWin* platform() const { return dynamic_cast<EditBoxImplWin*>(edit->getEditBoxImpl()); }

    GUIEditBox* edit = nullptr;
};

TEST_F(GUIEditBoxScript, TheKeyboardAndLengthMembersReachThePlatformObject)
{
    EXPECT_EQ(eval("getmetatable(impl) == GUIEditBoxImpl"), "true");
    run("edit:SetMaxLength(5)");
    // One write through the widget must show in both objects, so a limit kept only by the widget
    // would fail here.
    EXPECT_EQ(eval("edit:GetMaxLength() .. ',' .. impl:getMaxLength()"), "5,5");
    run("edit:OpenKeyboard()");
    EXPECT_EQ(eval("impl:isEditing()"), "true");
    // Asks SDL itself, so a flag set inside the edit box alone is not enough to pass.
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
    run("edit:CloseKeyboard()");
    EXPECT_EQ(eval("impl:isEditing()"), "false");
    // The platform object's own names run its override too.
    run("impl:openKeyboard()");
    EXPECT_TRUE(platform()->isEditing());
    run("impl:closeKeyboard()");
    EXPECT_FALSE(platform()->isEditing());
}

TEST_F(GUIEditBoxScript, RawTextsPassTheScriptsBytesAsTheyAre)
{
    // Not valid UTF-8: nothing converts it on the way in or out.
    run("impl:setText('a\\xff\\xfe\\x80b', 0)");
    EXPECT_EQ(eval("impl:getText() == 'a\\xff\\xfe\\x80b'"), "true");
    // The literal is split because a hex escape takes as many hex digits as follow, and the b
    // would otherwise become part of \x80.
    EXPECT_EQ(std::string(platform()->getText()), "a\xff\xfe\x80" "b");
    // The platform side holds a C string: it keeps the bytes up to the first zero.
    run("impl:setText('ab\\0cd', 0)");
    // The script passes five bytes, ab, a zero and cd, and only the two before the zero come back.
    EXPECT_EQ(eval("impl:getText() == 'ab'"), "true");

    // A text is stored first, so the empty result shows that nil clears it and not that it was
    // empty all along.
    run("impl:setText('kept', 0) impl:setText(nil, 0)");
    EXPECT_EQ(eval("impl:getText()"), "");
    EXPECT_TRUE(edit->GetText().empty());
    run("impl:setPlaceHolder(nil) impl:setFont(nil, 12) impl:setPlaceholderFont(nil, 3)");
}

TEST_F(GUIEditBoxScript, CodesArriveTruncatedAndSelfIsChecked)
{
    run("impl:setInputMode(2.7)");
    // The fraction is dropped and not rounded: 2.7 arrives as 2.
    EXPECT_EQ(platform()->getInputMode(), 2);
    run("edit:SetTextHorzAlign(1.9)");
    EXPECT_EQ(eval("impl:initWithSize({x = 20.5, y = 10})"), "true");
    // The dot call lets the test choose self freely. Nil carries no object at all, while edit is a
    // real object of another class, so the two errors differ.
    EXPECT_THAT(failure("GUIEditBoxImpl.getText(nil)"), HasSubstr("no class at first argument"));
    EXPECT_THAT(failure("GUIEditBoxImpl.getText(edit)"), HasSubstr("type does not match. stack index 1"));
}

// Stands in for the actor system and writes down what the window asks of it.
class RecordingActors : public GUIActorWindowActors
{
public:
    // Installing returns the recorder or system that was active before, and the destructor puts it
    // back, so recorders must end in the reverse order of their creation.
    RecordingActors() : m_pPrevious(install(this)) {}
    ~RecordingActors() override { install(m_pPrevious); }

    // The new actor passes to the window, which gives it back through DestroyActor, where it is
    // deleted.
    ActorObject* CreateUIActor(const String& actorName, const String& skillName) override
    {
        record("create " + std::string(actorName.c_str()) + " " + skillName.c_str());
        return new ActorObject(true, false, 0, false, false);
    }
    void DestroyActor(ActorObject* actor) override
    {
        record("destroy");
        delete actor;
    }
    // Actors never become ready here, so calls that need a prepared actor stay queued; the memory
    // test below depends on it.
    bool IsActorPrepared(const ActorObject&) override { return false; }
    std::int32_t PlaySkill(ActorObject&, const String& skillName) override
    {
        record("play " + std::string(skillName.c_str()));
        // Any value but 0 would do: it lets a test tell a skill that was played from one the
        // window did not pass on.
        return 5;
    }
    void GetNearFar(float& nearDistance, float& farDistance) override
    {
        nearDistance = 10.0f;
        farDistance = 100.0f;
    }
    void DrawForUI(ActorObject&, std::uint32_t) override {}

    // Returns the log and empties it, so each check sees only the requests made since the last
    // one.
    std::string take() { return std::exchange(m_calls, std::string()); }

private:
    void record(const std::string& call) { m_calls += (m_calls.empty() ? "" : "; ") + call; }

    GUIActorWindowActors* m_pPrevious;
    std::string m_calls;
};

// The stand-in outlives the windows, whose actors it destroys.
struct WithRecordingActors
{
    RecordingActors actors;
};

// Bases are built from left to right and destroyed in reverse. With the recorder's base first, it
// is installed before the GUI exists and is still there when the windows let go of their actors;
// swapping the two would break that.
class GUIActorWindowScript : protected WithRecordingActors, public GUIScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        GameClient::registerGUIScriptClasses();
        registerWidgetTypes();
    }
    void SetUp() override
    {
        window = dynamic_cast<GUIActorWindow*>(makeChild(root, "actor", 10, 10, 200, 100, "ActorWindow"));
        ASSERT_NE(window, nullptr);
        setWindow("actor", window);
        run("actor:SetActor1('hero', 'idle')");
        ASSERT_NE(window->GetActor(), nullptr);
        // Reading the log here also empties it, so each test starts without the creation entry.
        EXPECT_EQ(actors.take(), "create hero idle");
    }

    GUIActorWindow* window = nullptr;
};

TEST_F(GUIActorWindowScript, TheSkillAlreadySetPlaysNothing)
{
    // Set-up already chose 'idle', so the window answers 0 and asks for nothing, whereas 'run'
    // reaches the recorder and returns its 5.
    EXPECT_EQ(eval("actor:SetSkillName('idle')"), "0");
    EXPECT_EQ(actors.take(), "");
    EXPECT_EQ(eval("actor:SetSkillName('run')"), "5");
    EXPECT_EQ(actors.take(), "play run");
    run("actor:RemoveActor()");
    EXPECT_EQ(window->GetActor(), nullptr);
    EXPECT_EQ(actors.take(), "destroy");
    // Without an actor even a new skill name gives 0 and no request.
    EXPECT_EQ(eval("actor:SetSkillName('jump')"), "0");
    EXPECT_EQ(actors.take(), "");
}

TEST_F(GUIActorWindowScript, ShowingTheShownActorAgainChangesNothing)
{
    ActorObject* shown = window->GetActor();
    LUA_REGISTER::ObjectConversion<ActorObject>::push(lua.getState(), shown);
    lua_setglobal(lua.getState(), "shown");
    // Passing the actor already on show must not destroy and take it again, since that would leave
    // the window with a deleted object.
    run("actor:SetPosOffset({x = 1, y = 2, z = 3}) actor:SetActor(shown)");
    EXPECT_EQ(window->GetActor(), shown);
    EXPECT_EQ(actors.take(), "");
    // A colour of four zeros is no colour: the shown actor stays as it is.
    run("actor:SetActorCustomColor({0, 0, 0, 0}) actor:SetActorCustomColor({1, 0, 0, 1})");
    EXPECT_EQ(window->GetActor(), shown);
    EXPECT_EQ(eval("actor:GetPosOffset().x .. ',' .. actor:GetPosOffset().z"), "1.0,3.0");
    // Unlike the same actor, nil removes the shown one and destroys it through the actor system.
    run("actor:SetActor(nil)");
    EXPECT_EQ(window->GetActor(), nullptr);
    EXPECT_EQ(actors.take(), "destroy");
}

TEST_F(GUIActorWindowScript, TurnsAndScaleKeepTheirValues)
{
    run("actor:SetRotateX(12.5) actor:SetRotateY(-40.25) actor:SetRotateZ(0.1) actor:SetActorScale(1.5)");
    EXPECT_EQ(eval("actor:GetRotateX() .. ',' .. actor:GetRotateY()"), "12.5,-40.25");
    // The angle is kept in single precision, where 0.1 is not exact, so the text is compared by
    // value. The other two angles are exact in binary and can be compared as text.
    EXPECT_NEAR(std::stof(eval("actor:GetRotateZ()")), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(window->GetRotateYAngle(), -40.25f);
    EXPECT_EQ(eval("actor:GetProperty('ActorWindowScale', '') and true"), "true");
    EXPECT_THAT(failure("actor:SetActor(actor)"), HasSubstr("type does not match. stack index 2"));
}

// What the window keeps for a script's calls until its actor is prepared (the body parts waiting
// for it, the overlay colours the actor queues) is charged to the script: a loop of new names
// stops at the state's limit with Lua's own message, and the charge goes with the window.
TEST_F(GUIActorWindowScript, CallsWaitingForTheActorAreChargedToTheScript)
{
    lua_State* L = lua.getState();
    LUA_REGISTER::ScriptBounds& bounds = lua.bounds();
    for (const char* call :
         {"actor:UseBodyPart(s .. i, 'coat')", "actor:UnloadBodyPart(s .. i)", "actor:SetOverlayColor(s .. i, {1, 0, 0, 1})"})
    {
        SCOPED_TRACE(call);
        // Each kind of call gets a fresh window, so its charge starts from nothing and can be
        // released by itself.
        auto* held = dynamic_cast<GUIActorWindow*>(makeChild(root, "held", 10, 10, 200, 100, "ActorWindow"));
        ASSERT_NE(held, nullptr);
        // The global now means the new window, which is why the same call texts work in every
        // pass.
        setWindow("actor", held);
        run("actor:SetActor1('hero', 'idle')");
        // Drops the creation entry so that the later check sees "destroy" alone.
        actors.take();
        // Repeats the call with a new name each time until the limit stops it, and returns the
        // charge from before the loop, the base for the checks below.
        const std::size_t chargedBefore = TestSupport::expectCallLoopRefusedAtTheLimit(L, bounds, call);
        EXPECT_GT(held->ScriptHeldBytes(), std::size_t(10000));
        // What the window says it holds must be covered by the charge; the comparison is not exact
        // because other native memory may be counted as well.
        EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + held->ScriptHeldBytes());
        m_pManager->DestroyGUIWindow(held);
        m_pManager->CleanDeadPool();
        EXPECT_EQ(actors.take(), "destroy");
        // With the window gone the charge is back at exactly its earlier value, so nothing is left
        // over or released twice.
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    }
}
}
