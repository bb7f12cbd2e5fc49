/*
 * Exercises the script side of key frame actions, the fly controller and the animate window
 * widget. Scripts create and drive the objects, and the tests reach the same native objects
 * through Lua globals to compare exact values. Time moves only by the numbers handed to update, so
 * each step of an animation can be worked out by hand. Other tests cover which values cross as
 * copies, which arguments must be borrowed, and what remains of a controller once its window is
 * destroyed.
 */
#include "GUIScriptFixture.h"
#include "GlobalProxyObject.h"

#include "BindingNames.h"

#include "client/bindings/GUIAnimationScriptClasses.h"
#include "engine/guiwidget/GUIAnimateController.h"
#include "engine/guiwidget/GUIAnimateWindow.h"
#include "engine/guiwidget/GUIWidgetTypes.h"
#include "engine/guiwindow/GUIAction.h"
#include "engine/script/ProxyPush.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace ZEPH;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

void addAnimationScriptClasses()
{
    for (void (*open)(lua_State*) :
         {&GameClient::openGUIActionScriptClass, &GameClient::openGUIActionKeyFrameScriptClass,
          &GameClient::openGUIFlyAnimateControllerScriptClass, &GameClient::openGUIAnimateWindowScriptClass})
        ScriptTest::addSuiteClass(open);
}

TEST(GUIAnimationScriptClasses, TheClassTablesHoldExactlyTheirNames)
{
    // The four openers join the suite before the other GUI classes are registered and the tables
    // are compared with the list of names.
    addAnimationScriptClasses();
    GameClient::registerGUIScriptClasses();
    EXPECT_THAT(ScriptTest::BindingNames::checkFile(GUI_ANIMATIONS_NAMES_FILE), IsEmpty());
}

class GUIAnimationScript : public GUIScriptFixture
{
protected:
    static void SetUpTestSuite() { addAnimationScriptClasses(); }

    // The reference points into the object held by the Lua global, so it is good only while that
    // global keeps it. A missing object fails the test but yields an empty frame, which lets the
    // remaining checks run without following a null pointer.
    const GUIActionKeyFrame& frame(const char* global)
    {
        const GUIActionKeyFrame* frame = globalProxyObject<GUIActionKeyFrame>(lua.getState(), global);
        EXPECT_NE(frame, nullptr);
        static const GUIActionKeyFrame none;
        return frame != nullptr ? *frame : none;
    }
    // The controller the script made as "fly".
    GUIFlyAnimateController& fly() { return *globalProxyObject<GUIFlyAnimateController>(lua.getState(), "fly"); }
    float boxX() const { return box->GetArea().min.x.offset; }
};

TEST_F(GUIAnimationScript, AnActionWithoutKeyFramesEndsAtOnce)
{
    // With no frames there is nothing to play, so the first update already reports the end.
    EXPECT_EQ(eval("GUIAction.new():update(16)"), "true");
}

TEST_F(GUIAnimationScript, AnActionWalksItsKeyFramesAndEndsOnTheLast)
{
    // The arguments are position, rotation in degrees, scale, alpha and time. The second frame has
    // time 100, so steps of 50 land on its start, its middle and its end.
    run("a = GUIAction.new()"
        " a:addKeyFrame({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 0}, {x = 1, y = 1, z = 1}, 0, 0)"
        " a:addKeyFrame({x = 10, y = 20, z = 0}, {x = 0, y = 0, z = 180}, {x = 2, y = 2, z = 1}, 1, 100)");
    struct Case
    {
        const char* result;
        float x;
        float alpha;
    };
    // Each update shows the time passed before that call: 0, then 50, then 100. At 50 of 100 the x
    // is halfway from 0 to 10, so 5. Reaching the last frame is not yet the end; the fourth call
    // reports it and still shows x at 10.
    const Case cases[] = {{"false", 0.0f, 0.0f}, {"false", 5.0f, 0.5f}, {"false", 10.0f, 1.0f}, {"true", 10.0f, 1.0f}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(eval("a:update(50)"), cases[i].result);
        run("f = a:getCurrentFrameData()");
        EXPECT_FLOAT_EQ(frame("f").position.x, cases[i].x);
        EXPECT_FLOAT_EQ(frame("f").alpha, cases[i].alpha);
    }
    // 180 degrees in radians by the single-precision factor, held on the last frame.
    EXPECT_EQ(frame("f").rotation.z, 180.0f * 0.01745329f);
    // Pins the product to a literal as well, so that a change of the factor or of its precision is
    // noticed.
    EXPECT_EQ(frame("f").rotation.z, 3.1415923f);
    // Ending a run also drops its key frames, so a script has to add them again before the next
    // one.
    EXPECT_EQ(globalProxyObject<GUIAction>(lua.getState(), "a")->getKeyFrameCount(), 0u);
    // The frame is the script's copy: the action's next run leaves it as it was.
    run("a:addKeyFrame({x = 7, y = 0, z = 0}, {x = 0, y = 0, z = 0}, {x = 1, y = 1, z = 1}, 1, 0) a:update(1)");
    // The action now holds a frame at 7, yet f still shows 10.
    EXPECT_FLOAT_EQ(frame("f").position.x, 10.0f);
    run("a:clear()");
    EXPECT_EQ(eval("a:update(1)"), "true");
    EXPECT_EQ(eval("type(GUIActionKeyFrame.new())"), "userdata");
}

TEST_F(GUIAnimationScript, StartTimesTheFlightByItsKind)
{
    struct Case
    {
        std::int32_t mode;
        std::int32_t flightTime;
    };
    // Kinds 0 and 1 fly for 500 and kind 2 for 780, with the same areas in each pass.
    for (const Case& flight : {Case{0, 500}, Case{1, 500}, Case{2, 780}})
    {
        SCOPED_TRACE(flight.mode);
        // Each area is taken from where the box stands at the moment of the call. The box is
        // therefore moved to x 300 for the end area and then back to 100, so that arriving at 300
        // is the controller's work.
        run("fly = GUIFlyAnimateController.new(box) fly:SetBeginArea()"
            " box:SetArea({0, 300}, {0, 200}, {0, 50}, {0, 20}) fly:SetEndArea()"
            " box:SetArea({0, 100}, {0, 100}, {0, 50}, {0, 20})");
        fly().GetFlyAnimatInfo().mode = flight.mode;
        // The limit is inclusive: at exactly 500 the flight is still on, and at 501 it is over.
        // Start is called again for the second check, so the time counts from zero both times.
        run("fly:Start() fly:Update(" + std::to_string(flight.flightTime) + ")");
        EXPECT_TRUE(fly().IsStarted()) << "still flying at the flight time";
        run("fly:Start() fly:Update(" + std::to_string(flight.flightTime + 1) + ")");
        EXPECT_FALSE(fly().IsStarted());
        EXPECT_EQ(boxX(), 300.0f) << "at the end area past it";
        // Puts the box back, because the next pass takes its begin area from the box's position.
        run("box:SetArea({0, 100}, {0, 100}, {0, 50}, {0, 20})");
    }
}

TEST_F(GUIAnimationScript, TheFlyControllerStartsAsItsScriptsExpect)
{
    run("fly = GUIFlyAnimateController.new(box)");
    EXPECT_EQ(eval("fly:GetAnimateType()"), "0.0");
    EXPECT_EQ(eval("fly:GetNeedRT()"), "true");
    // The fraction is cut off, so 2.9 becomes kind 2, which reads back as the float 2.0.
    run("fly:SetAnimateType(2.9) fly:SetNeedRT(false)");
    EXPECT_EQ(eval("fly:GetAnimateType() .. ' ' .. tostring(fly:GetNeedRT())"), "2.0 false");
    // Choosing another kind does not change the stored flight time by itself.
    EXPECT_EQ(fly().GetFlyAnimatInfo().flyTime, 500);
    // The state handed out is a copy.
    run("info = fly:GetFlyAnimatInfo()");
    // Writes into the object held by the script; the controller's own time must stay at 500.
    globalProxyObject<GUIFlyAnimateController::FlyAnimatInfo>(lua.getState(), "info")->flyTime = 9;
    EXPECT_EQ(fly().GetFlyAnimatInfo().flyTime, 500);
    // Update before Start moves nothing.
    const URect before = box->GetArea();
    run("fly:Update(1000)");
    EXPECT_EQ(box->GetArea(), before);
    EXPECT_THAT(failure("GUIFlyAnimateController.new(GUIAction.new())"), HasSubstr("type does not match"));
}

TEST_F(GUIAnimationScript, AreasAreTakenOnlyAsBorrowedOnes)
{
    run("fly = GUIFlyAnimateController.new(box)");
    // The getter returns a value that Lua owns, and the setter takes only a plain borrowed
    // pointer, so a script cannot feed one straight into the other.
    EXPECT_THAT(failure("fly:SetBeginArea1(fly:GetBeginArea())"),
                HasSubstr("ProxyDataToCpp error: need pure ptr get shared_ptr"));
    // Lua gets only a pointer to this local, so the scripts that use it must run before it leaves
    // scope.
    URect area{{0.0f, 40.0f}, {0.0f, 50.0f}, {0.0f, 90.0f}, {0.0f, 70.0f}};
    LUA_REGISTER::pushPtrProxy(lua.getState(), &area);
    lua_setglobal(lua.getState(), "borrowed");
    run("fly:SetBeginArea1(borrowed) fly:SetEndArea1(borrowed) begin = fly:GetBeginArea()");
    EXPECT_EQ(fly().GetBeginArea(), area);
    EXPECT_EQ(fly().GetEndArea(), area);
    EXPECT_EQ(*globalProxyObject<URect>(lua.getState(), "begin"), area);
}

TEST_F(GUIAnimationScript, AControllerWhoseWindowIsGoneDoesNothing)
{
    GUIWindow* doomed = makeChild(root, "doomed", 10, 10, 20, 20);
    setWindow("doomed", doomed);
    run("fly = GUIFlyAnimateController.new(doomed) fly:SetBeginArea() fly:Start()");
    // Destroying comes first and emptying the dead pool second; the window has to be really gone
    // before the controller is used again.
    m_pManager->DestroyGUIWindow(doomed);
    m_pManager->CleanDeadPool();
    // Run under the sanitizer build: any touch of the freed window would show.
    run("fly:Update(10) fly:DoAnimate() fly:onChangeAnimateInfo() fly:SetEndArea() fly:Start() fly:Update(10000)");
    // Start is among the calls above, so this also shows that a flight cannot begin without a
    // window.
    EXPECT_FALSE(fly().IsStarted());
}

TEST_F(GUIAnimationScript, AnimateWindowsAreWidgetsReachedByHandle)
{
    // The widget types must be known before the child is made, since the type is chosen by the
    // name "Animate".
    registerWidgetTypes();
    GUIWindow* window = makeChild(root, "anim", 0, 0, 30, 30, "Animate");
    ASSERT_NE(dynamic_cast<GUIAnimateWindow*>(window), nullptr);
    setWindow("anim", window);
    EXPECT_EQ(eval("anim:GetAnimateID()"), "-1");
    run("anim:SetAnimateID(4) anim:play()");
    EXPECT_EQ(eval("anim:GetAnimateID()"), "4");
    EXPECT_TRUE(static_cast<GUIAnimateWindow*>(window)->GetPlayState().playing);
    run("anim:pause()");
    EXPECT_FALSE(static_cast<GUIAnimateWindow*>(window)->GetPlayState().playing);
    EXPECT_EQ(eval("anim:GetProperty('AnimateID', 'out')"), "true");
    // One made by new is the script's own value, no handle: the widget's members refuse it.
    run("mine = GUIAnimateWindow.new(anim:GetType(), 'mine')");
    EXPECT_THAT(failure("mine:GetAnimateID()"), HasSubstr("type does not match"));
    EXPECT_THAT(failure("box:GetAnimateID()"), HasSubstr("GetAnimateID")) << "a plain window has no such member";
    // The colon passes the class table itself as the first argument, where the constructor expects
    // the window type.
    EXPECT_THAT(failure("GUIAnimateWindow:new('mine')"), HasSubstr("no class"));
}
}
