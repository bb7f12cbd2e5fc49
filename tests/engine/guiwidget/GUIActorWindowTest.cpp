/*
 * Tests the GUI window that shows an actor, with a recorder installed in place of the actor
 * system. The window's calls collect in one string that a test takes and compares, so both the
 * calls and their order are checked; position, scale and orientation are read from the real
 * ActorObject instead. Body parts and placement wait for UpdateSelf, and drawing waits until the
 * render manager's queued tasks run, so the tests step both by hand.
 */
#include "engine/actor/ActorObject.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwidget/GUIActorWindow.h"
#include "engine/guiwidget/GUIActorWindowActors.h"
#include "tests/engine/guiwidget/GUIWidgetFixture.h"

#include <cmath>
#include <map>
#include <string>

namespace
{
using namespace ZEPH;

// Stands in for the actor system and writes down what the window asks of it.
class RecordingActors : public GUIActorWindowActors
{
public:
    // install hands back what it replaces and the destructor puts that back, so no pointer to a
    // dead recorder stays installed.
    RecordingActors() : m_pPrevious(install(this)) {}
    ~RecordingActors() override { install(m_pPrevious); }

    ActorObject* CreateUIActor(const String& actorName, const String& skillName) override
    {
        record("create " + std::string(actorName.c_str()) + " " + skillName.c_str());
        // A real object, because tests read its placement after an update. It lives until
        // DestroyActor is called for it.
        auto* actor = new ActorObject(true, false, 0, false, false);
        m_names[actor] = actorName.c_str();
        return actor;
    }
    void DestroyActor(ActorObject* actor) override
    {
        // The name has to be read before its entry is erased. Erasing it is also what lets live()
        // tell a destroyed actor from one still held.
        record("destroy " + m_names[actor]);
        m_names.erase(actor);
        delete actor;
    }
    bool IsActorPrepared(const ActorObject& /*actor*/) override { return prepared; }
    void AttachSlave(ActorObject& /*actor*/, const String& master, const String& slave) override
    {
        record("attach " + std::string(master.c_str()) + " " + slave.c_str());
    }
    void UnloadBodyPart(ActorObject& /*actor*/, const String& master) override
    {
        record("unload " + std::string(master.c_str()));
    }
    std::int32_t PlaySkill(ActorObject& /*actor*/, const String& skillName) override
    {
        record("play " + std::string(skillName.c_str()));
        return 5;
    }
    void GetNearFar(float& nearDistance, float& farDistance) override
    {
        nearDistance = 10.0f;
        farDistance = 100.0f;
    }
    void DrawForUI(ActorObject& actor, std::uint32_t frameMs) override
    {
        record("draw " + m_names[&actor] + " " + std::to_string(frameMs));
    }

    // Empties the log as it returns it, so a check sees only the calls since the last one; tests
    // also call it just to drop the calls of their setup.
    std::string take() { return std::exchange(m_calls, std::string()); }
    bool live(const std::string& name) const
    {
        for (const auto& [actor, held] : m_names)
            if (held == name)
                return true;
        return false;
    }

    bool prepared = false;

private:
    void record(const std::string& call) { m_calls += (m_calls.empty() ? "" : "; ") + call; }

    GUIActorWindowActors* m_pPrevious;
    std::map<const ActorObject*, std::string> m_names;
    std::string m_calls;
};

// A base ahead of the window fixture: the stand-in outlives the windows, whose actors it destroys.
struct WithRecordingActors
{
    RecordingActors actors;
};

class GUIActorWindowTest : protected WithRecordingActors, public GUIWidgetFixture
{
protected:
    // 200 × 100 at (100, 50).
    GUIActorWindow* window()
    {
        auto* made = makeWidget<GUIActorWindow>("actor", "ActorWindow");
        made->SetArea(UDim(0, 100), UDim(0, 50), UDim(0, 200), UDim(0, 100));
        events();
        return made;
    }
    // Runs the draw tasks queued so far and empties the queue.
    static void runQueuedDraws()
    {
        GUIRenderManager::DrawList& list = GUIRenderManager::Instance()->GetFrontList();
        for (const GUIRenderManager::Task& task : list.tasks)
            task();
        // Clearing destroys the tasks and with them their hold on an actor, which would otherwise
        // stay alive after its draw.
        list.clear();
    }
};

// The waiting parts count in what scripts keep through the window, each name once, until they
// reach the actor.
TEST_F(GUIActorWindowTest, BodyPartsWaitForThePreparedActorAndCustomSuitsSplitAtDashes)
{
    GUIActorWindow* w = window();
    w->SetActor1("hero", "idle");
    EXPECT_EQ(actors.take(), "create hero idle");
    // Measured after the actor is set, so that its names are already in the base and only the body
    // parts add to it.
    const std::size_t heldBefore = w->ScriptHeldBytes();
    w->UseBodyPart("custom_suits", "a-b-c");
    w->UseBodyPart("hat", "0");
    w->UseBodyPart("coat", "blue");
    w->UseBodyPart("coat", "red");
    w->UpdateSelf(16);
    EXPECT_EQ(actors.take(), "");
    // The second "coat" replaced the first, so "blue" counts for nothing, and the slave "0" is
    // held as an empty string.
    EXPECT_EQ(w->ScriptHeldBytes(), heldBefore + GUIActorWindow::BodyPartEntryBytes("custom_suits", "a-b-c") +
                                        GUIActorWindow::BodyPartEntryBytes("hat", "") +
                                        GUIActorWindow::BodyPartEntryBytes("coat", "red"));

    actors.prepared = true;
    w->UpdateSelf(16);
    // In key order; the slave "0" unloads.
    EXPECT_EQ(actors.take(), "attach coat red; attach custom_suits a; attach custom_suits b; attach custom_suits c; "
                             "unload hat");
    EXPECT_EQ(w->ScriptHeldBytes(), heldBefore);
    w->UpdateSelf(16);
    EXPECT_EQ(actors.take(), "");
    w->UnloadBodyPart("coat");
    w->UpdateSelf(16);
    EXPECT_EQ(actors.take(), "unload coat");
}

TEST_F(GUIActorWindowTest, TheActorNamePropertyKeepsTheShownActorAndAnEmptyNameRemovesIt)
{
    GUIActorWindow* w = window();
    w->SetActor1("hero", "idle");
    ActorObject* shown = w->GetActor();
    w->SetProperty("ActorWindowRotateY", "30");
    actors.take();

    w->SetProperty("ActorWindowActorName", "hero");
    EXPECT_EQ(w->GetActor(), shown);
    EXPECT_EQ(actors.take(), "");
    // Naming the shown actor again makes no new one but still puts the 30 degrees back to 0.
    EXPECT_FLOAT_EQ(w->GetRotateYAngle(), 0.0f);

    // The same name with another skill plays that skill on the shown actor.
    w->SetActor1("hero", "wave");
    EXPECT_EQ(actors.take(), "play wave");
    EXPECT_EQ(w->GetPropertyString("ActorWindowSkillName"), "wave");

    w->SetActor1("knight", "idle");
    EXPECT_EQ(actors.take(), "destroy hero; create knight idle");
    w->SetProperty("ActorWindowActorName", "");
    EXPECT_EQ(actors.take(), "destroy knight");
    EXPECT_EQ(w->GetActor(), nullptr);
    EXPECT_EQ(w->GetPropertyString("ActorWindowActorName"), "");
}

TEST_F(GUIActorWindowTest, SkillsWithoutAnActorOnlyChangeTheStoredName)
{
    GUIActorWindow* w = window();
    EXPECT_EQ(w->SetSkillName("wave"), 0);
    w->PlaySkill();
    EXPECT_EQ(actors.take(), "");
    EXPECT_EQ(w->GetSkillName(), "wave");

    w->SetActor1("hero", "idle");
    actors.take();
    // The recorder's 5 comes back because the skill is played; setting the same name again plays
    // nothing and gives 0. PlaySkill has no such check, so the log holds two plays: one from the
    // first SetSkillName, one from PlaySkill.
    EXPECT_EQ(w->SetSkillName("hop"), 5);
    EXPECT_EQ(w->SetSkillName("hop"), 0);
    w->PlaySkill();
    EXPECT_EQ(actors.take(), "play hop; play hop");
}

TEST_F(GUIActorWindowTest, ADragTurnsTheActorOneDegreeAPixelAboutY)
{
    GUIActorWindow* w = window();
    w->SetActor1("hero", "idle");
    w->TouchDown(Vector2(150, 100), 1);
    w->TouchMove(Vector2(200, 100), 1);
    w->TouchMove(Vector2(240, 100), 1);
    // From x 150 through 200 to 240 is 90 pixels, added up over both moves.
    EXPECT_FLOAT_EQ(w->GetRotateYAngle(), 90.0f);
    EXPECT_EQ(events(), "actor:WindowTouchDown actor:WindowTouchMove actor:WindowTouchMove");

    // Upside down about x first (the screen's y runs down), then the drag's quarter turn about y.
    w->UpdateSelf(16);
    const Quaternion expected = Quaternion::fromAxisAngle(Vector3(1, 0, 0), 3.14159265f) *
                                Quaternion::fromAxisAngle(Vector3(0, 1, 0), 3.14159265f / 2);
    const Quaternion& q = w->GetActor()->getOrientation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(q.dot(expected)), 1.0f, 1e-5f);
}

TEST_F(GUIActorWindowTest, TheActorStandsAtTheBottomCentreScaledByTheWindowWidth)
{
    struct Case
    {
        const char* offset;
        bool needNear;
        Vector3 position;
    };
    // The GUI screen is 640 high: depth 0.5 is a quarter of it; near 10 and far 100 bound it.
    const Case cases[] = {
        {"0 0 0", false, {200, 150, 0}},
        {"0 -0.5 0", false, {200, 100, 0}},
        {"0.25,0,0.5", false, {250, 150, 160}},
        {"0 0 0", true, {200, 150, 10}},
        {"0 0 0.5", true, {200, 150, 100}},
    };
    GUIActorWindow* w = window();
    w->SetActor1("hero", "idle");
    w->SetProperty("ActorWindowScale", "0.5");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        w->SetProperty("ActorWindowOffset", c.offset);
        // With the flag on, depth is held between near and far: 0 is raised to 10, and 160 is cut
        // to 100.
        w->SetProperty("ActorWindowNeedNearOffset", c.needNear ? "true" : "false");
        w->UpdateSelf(16);
        const Vector3& at = w->GetActor()->getPosition();
        EXPECT_FLOAT_EQ(at.x, c.position.x);
        EXPECT_FLOAT_EQ(at.y, c.position.y);
        EXPECT_FLOAT_EQ(at.z, c.position.z);
        EXPECT_FLOAT_EQ(w->GetActor()->getScale().x, 100.0f);
    }
    // This offset is in pixels and comes on top of the property's: y = 150 + 2 = 152. The two are
    // kept apart, so the property still reads "0 0 0".
    w->SetPosOffset(Vector3(1, 2, 3));
    w->SetProperty("ActorWindowOffset", "0 0 0");
    w->SetProperty("ActorWindowNeedNearOffset", "false");
    w->UpdateSelf(16);
    EXPECT_FLOAT_EQ(w->GetActor()->getPosition().y, 152.0f);
    EXPECT_EQ(w->GetPropertyString("ActorWindowOffset"), "0 0 0");
}

TEST_F(GUIActorWindowTest, AQueuedDrawKeepsTheActorAliveAfterTheWindowLetItGo)
{
    GUIActorWindow* w = window();
    w->SetActor1("hero", "idle");
    // The frame time given here is what the queued draw passes on later, hence "draw hero 20".
    w->UpdateSelf(20);
    w->DrawSelf();
    w->RemoveActor();
    actors.take();
    EXPECT_TRUE(actors.live("hero"));
    runQueuedDraws();
    // The last holder's release destroys it.
    EXPECT_EQ(actors.take(), "draw hero 20; destroy hero");
    EXPECT_FALSE(actors.live("hero"));

    // A window destroyed with its actor lets it go too.
    w->SetActor1("knight", "idle");
    m_pManager->DestroyGUIWindow(w);
    m_pManager->CleanDeadPool();
    EXPECT_EQ(actors.take(), "create knight idle; destroy knight");
}

TEST_F(GUIActorWindowTest, ThePropertiesListAfterTheBasesWithTheirTypes)
{
    GUIActorWindow* w = window();
    std::vector<GUIString> names;
    w->GetPropertyList(names);
    // Guards the index below: with fewer than 8 names the unsigned subtraction would wrap around.
    ASSERT_GE(names.size(), 8u);
    const char* const own[] = {"ActorWindowActorName", "ActorWindowSkillName", "ActorWindowRotateX",
                               "ActorWindowRotateY", "ActorWindowRotateZ", "ActorWindowOffset",
                               "ActorWindowScale", "ActorWindowNeedNearOffset"};
    const std::int32_t codes[] = {3, 3, 1, 1, 1, 16, 1, 0};
    for (std::size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(own[i]);
        EXPECT_EQ(names[names.size() - 8 + i], own[i]);
        // Starts at a value that is not among the expected codes, so a lookup that writes nothing
        // fails the check.
        std::int32_t code = -1;
        EXPECT_TRUE(w->GetPropertyType(own[i], code));
        EXPECT_EQ(code, codes[i]);
    }
}
}
