/*
 * Checks ActorEditable, the editor object that loads an actor by file name and lets scripts
 * inspect, move, hide, reload and highlight it. The fixture writes two small actor files into a
 * fresh world for each test; a test then opens editors on them and compares return values, actor
 * state and the input handler chain with what is expected. Some state belongs to the class rather
 * than to one editor: the last reloaded name, the current gizmo and the gizmo input handler, so
 * several tests depend on the order in which editors are made, reloaded and destroyed. The world,
 * query manager and input system must exist before an editor is made and outlive it.
 */
#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RunPython.h"

#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/FontCNRender.h"
#include "client/actoredit/bindings/ActorEditableScriptClass.h"
#include "client/gizmo/GizmoInput.h"
#include "client/input/InputSystem.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/gizmo/GizmoTransformBase2.h"
#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/LuaEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace
{
using Editor::ActorEditable;

// Two body parts worn by default, the first with two static meshes and a skin, on the figure's
// three-bone skeleton; "spare" is not worn.
const std::string kEditorActor = R"(<Actor name="editor" Skeleton="figure.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true">
      <StaticMesh><FileName value="button.mesh"/><SocketName value="spine"/></StaticMesh>
      <StaticMesh><FileName value="badge.mesh"/><SocketName value="spine"/></StaticMesh>
      <Skin MeshName="coat.skin"/>
    </BodyPart>
    <BodyPart MasterName="head" SlaveName="cap" DefaultUse="true"/>
    <BodyPart MasterName="arm" SlaveName="spare"/>
  </BodyParts>
  <Skills>
    <Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill>
  </Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";

// The figure's world, with the query objects and the client's input system.
class ActorEditableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_unique<ActorWorld>();
        m_world->write("editor.actor", kEditorActor);
        // The second actor has no skeleton, and its one body part is not marked as default, so
        // nothing is worn after loading.
        m_world->write("bare.actor", R"(<Actor name="bare"><BodyParts><BodyPart MasterName="a" SlaveName="b"/></BodyParts></Actor>)");
        m_queries = std::make_unique<ZEPH::QueryObjectManager>();
        ZEPH::Singleton<QUADRON::InputSystem>::create();
    }
    // Runs after the test body, so editors held in its local variables are already gone and have
    // left the input system. FontCNRenderManager is destroyed although SetUp does not create it,
    // which keeps an instance made during a test from reaching the next one. The world goes last,
    // as it was made first.
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<ZEPH::FontCNRenderManager>::destroy();
        m_queries.reset();
        m_world.reset();
    }
    // Counts the gizmo handlers in the input chain by their dynamic type and checks the priority
    // of each on the way. Other handlers, such as a test's own, are skipped.
    static std::size_t gizmoHandlers()
    {
        const QUADRON::InputSystem& input = *QUADRON::InputSystem::Instance();
        std::size_t count = 0;
        for (std::size_t i = 0; i < input.handlerCount(); ++i)
            if (dynamic_cast<ZEPH::GizmoInput*>(input.handlerAt(i)) != nullptr)
            {
                ++count;
                // A non-fatal check is needed here: the ASSERT macros return without a value and
                // do not compile in a function that returns a count.
                EXPECT_EQ(input.priorityAt(i), 380.0f);
            }
        return count;
    }

    std::unique_ptr<ActorWorld> m_world;
    std::unique_ptr<ZEPH::QueryObjectManager> m_queries;
};

// Writes the JSON to a file and lets Python parse it, so the text is judged by a real reader.
// Python keeps the keys in file order, which lets list(...) check the order as well as the names.
// The unworn "arm.spare.0" is expected too, because the ids describe the template and not what the
// actor wears.
TEST_F(ActorEditableTest, IDsOfTheTemplateHaveTheShapeScriptsRead)
{
    ActorEditable editor("editor.actor", true);
    ASSERT_NE(editor.getActor(), nullptr);
    const std::string ids = editor.GetIDs().c_str();
    EXPECT_EQ(ids.find(' '), std::string::npos) << "compact";
    const std::string path = m_world->pathOf("ids.json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it.
    std::ofstream(path) << ids;
    // Keys in byte order; a body part without effects has an empty "effect" list.
    const std::string program = R"(
import json, sys
d = json.load(open(sys.argv[1]))
parts = d["body_part"]
assert list(d) == ["body_part"]
assert list(parts) == ["arm.spare.0", "body.coat.0", "head.cap.0"], list(parts)
coat = parts["body.coat.0"]
assert list(coat) == ["id", "mesh", "effect", "skin"], list(coat)
assert len(coat["mesh"]["id"]) == 2 and len(coat["skin"]["id"]) == 1 and coat["effect"]["id"] == []
everything = [p["id"] for p in parts.values()] + coat["mesh"]["id"] + coat["skin"]["id"]
assert all(isinstance(i, int) and i > 0 for i in everything) and len(set(everything)) == len(everything)
assert coat["mesh"]["id"][0] < coat["mesh"]["id"][1]
print("ok")
)";
    // A failed Python assertion ends the program before its print, so the output then differs from
    // "ok\n".
    EXPECT_EQ(TestSupport::runPython(program, path), "ok\n") << ids;
}

TEST_F(ActorEditableTest, ReadOutsOfAnActorWithoutSkeleton)
{
    ActorEditable editor("bare.actor", true);
    ASSERT_NE(editor.getActor(), nullptr);
    EXPECT_EQ(editor.GetBoneList(), R"({"bones":[]})");
    EXPECT_EQ(editor.CheckResource("abc"), "abc");
    ActorEditable figure("editor.actor", true);
    EXPECT_EQ(figure.GetBoneList(), R"({"bones":["pelvis","spine","b_head"]})");
}

TEST_F(ActorEditableTest, WithoutAnActorEveryMethodAnswersItsFailureValue)
{
    // No such file and no fallback file: the manager makes no actor.
    ActorEditable editor("gone.actor", true);
    EXPECT_EQ(editor.getActor(), nullptr);
    EXPECT_EQ(editor.GetIDs(), "{}");
    // "{}" means there is no actor, whereas an actor without a skeleton answers with an empty
    // "bones" list.
    EXPECT_EQ(editor.GetBoneList(), "{}");
    EXPECT_EQ(editor.GetBoundingRadius(), 0.0f);
    EXPECT_FALSE(editor.SetOriginalScale(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(editor.GetPitch(), 0.0f);
    EXPECT_EQ(editor.GetAlpha(), 0.0f);
    EXPECT_EQ(editor.GetPosition(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    // The calls from here to SetGizmoMode return nothing to compare; the test requires that they
    // come back without an actor to work on.
    editor.SetPosition(1.0f, 2.0f, 3.0f);
    editor.SetRotation(1.0f, 2.0f, 3.0f);
    editor.SetScale(2.0f, 2.0f, 2.0f);
    editor.SetAlpha(0.5f);
    editor.SetVisible(false);
    editor.SetVisible(true);
    editor.Refresh();
    editor.ClearHighlights();
    editor.SetGizmoMode(1);
    EXPECT_EQ(ActorEditable::currentGizmo(), nullptr);
    editor.Reload("editor.actor", true);
    EXPECT_NE(editor.getActor(), nullptr) << "a later Reload can still make one";
}

// The rewritten file gains one body part, new.hat, by swapping the 11 characters of the opening
// <BodyParts> tag for the same tag followed by the new part. Finding "new.hat.0" in the ids
// therefore tells a fresh read from the cached template.
TEST_F(ActorEditableTest, ReloadWithTheLastNameReReadsTheFile)
{
    ActorEditable editor("editor.actor", true);
    // Makes bare.actor the last name, so that the next Reload of editor.actor counts as a change
    // of name.
    editor.Reload("bare.actor", true);
    // The file changes: a name other than the last one takes the cached template.
    m_world->write("editor.actor", std::string(kEditorActor).replace(kEditorActor.find("<BodyParts>"), 11,
                                                                     "<BodyParts><BodyPart MasterName=\"new\" SlaveName=\"hat\"/>"));
    // The last name is bare.actor here, so the cached template is used and the hat is absent. This
    // call makes editor.actor the last name, and the same call repeated below then reads the file
    // again.
    editor.Reload("editor.actor", true);
    EXPECT_EQ(std::string(editor.GetIDs().c_str()).find("new.hat.0"), std::string::npos);
    editor.Reload("editor.actor", true);
    EXPECT_NE(std::string(editor.GetIDs().c_str()).find("new.hat.0"), std::string::npos);
    EXPECT_EQ(ActorEditable::lastReloadName(), "editor.actor");
}

TEST_F(ActorEditableTest, HidingAndShowingLoadsTheDefaultBodyPartsAgain)
{
    // Not the last name: the actor keeps the body parts the manager loaded at once.
    ActorEditable editor("bare.actor", true);
    editor.Reload("editor.actor", true);
    // Hiding and showing keep this same actor object, so the reference holds through both. After
    // Refresh and Reload further down, the actor is fetched from the editor again.
    ZEPH::ActorObject& actor = *editor.getActor();
    EXPECT_EQ(wornBodyParts(actor), (std::vector<std::string>{"body.coat", "head.cap"}));
    ASSERT_NE(editor.getGridObject(), nullptr);
    EXPECT_EQ(editor.getGridObject()->getVertexCount(), 44u);
    editor.ShowSkeleton(true);

    editor.SetVisible(false);
    EXPECT_TRUE(actor.m_bodyParts.empty());
    EXPECT_TRUE(editor.getBodyParts().empty());
    EXPECT_FALSE(editor.getGridObject()->isVisible());
    EXPECT_TRUE(editor.getShowSkeleton()) << "the switch comes back with the actor";

    // The play count is a running total, so it is sampled before showing. Two default body parts,
    // body.coat and head.cap, add one play each: a count of 1 would become 3.
    const std::int32_t plays = actor.GetSkillSystem().GetPlayCount();
    editor.SetVisible(true);
    EXPECT_EQ(wornBodyParts(actor), (std::vector<std::string>{"body.coat", "head.cap"}));
    EXPECT_EQ(actor.GetSkillSystem().GetPlayCount(), plays + 2) << "\"idle\" once a body part";
    EXPECT_EQ(editor.getBodyParts().size(), 2u);
    EXPECT_EQ(actor.GetSkillSystem().GetLastPlay().SkillName, "idle");
    EXPECT_TRUE(editor.getGridObject()->isVisible());

    // A hidden editor stays hidden through Refresh and Reload; the new grid is shown.
    editor.SetVisible(false);
    editor.Refresh();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.getActor()->m_bodyParts.empty());
    editor.Reload("bare.actor", false);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.getActor()->m_bodyParts.empty());
    // Grid and editor can differ in visibility: after this Reload isVisible() is false while the
    // grid is shown.
    EXPECT_TRUE(editor.getGridObject()->isVisible());
}

TEST_F(ActorEditableTest, HighlightsFindTheTemplateElementLoadedOrNot)
{
    ActorEditable editor("editor.actor", true);
    // Ids are given out at load time, so the test looks the coat up by its master name instead of
    // writing numbers down.
    const ActorEditable::TemplateBodyPart* coat = nullptr;
    for (const auto& [id, part] : editor.getTemplateBodyParts())
        if (part->MasterName == "body")
            coat = part;
    ASSERT_NE(coat, nullptr);
    const auto part = static_cast<std::uint32_t>(coat->Id);
    const auto mesh = static_cast<std::uint32_t>(coat->StaticMeshes[1]->Id);
    const auto skin = static_cast<std::uint32_t>(coat->Skins[0]->Id);
    struct Case
    {
        bool skinKind;
        std::uint32_t part, element;
        bool found;
    };
    // The files of the meshes are missing: found in the template, nothing outlined.
    const Case cases[] = {{false, part, mesh, true}, {true, part, skin, true},  {false, part, skin, false},
                          {true, part, mesh, false}, {false, 0, mesh, false},   {false, part, 0, false},
                          {false, part + 1000, mesh, false}};
    // A part id and an element id must belong together and match the kind asked for. The skin's id
    // passed to HighlightMesh fails, as does a correct mesh id under part + 1000.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.skinKind ? "skin " : "mesh ") << c.part << "/" << c.element);
        EXPECT_EQ(c.skinKind ? editor.HighlightSkin(c.part, c.element, true) : editor.HighlightMesh(c.part, c.element, true),
                  c.found);
    }
    editor.ClearHighlights();
}

TEST_F(ActorEditableTest, TransformAlphaAndOriginalScale)
{
    ActorEditable editor("editor.actor", true);
    struct Case
    {
        float pitch, yaw, roll;
    };
    // Pitch stays between -90 and 90 and the other angles within 180 either way. Outside that
    // range a second set of angles describes the same rotation, and the values read back need not
    // equal those set.
    const Case cases[] = {{0, 0, 0}, {30, 45, 60}, {-80, 170, -120}, {89, -30, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.pitch << ", " << c.yaw << ", " << c.roll);
        editor.SetRotation(c.pitch, c.yaw, c.roll);
        EXPECT_NEAR(editor.GetPitch(), c.pitch, 0.05f);
        EXPECT_NEAR(editor.GetYaw(), c.yaw, 0.05f);
        EXPECT_NEAR(editor.GetRoll(), c.roll, 0.05f);
    }

    editor.SetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(editor.GetPosition(), ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(editor.getGridNode()->getWorldPosition(), ZEPH::Vector3(1.0f, 2.0f, 3.0f));

    // 0.3 differs from both values expected below, so the checks show that SetAlpha puts the
    // template's alpha to 1 and keeps 0.5 as the actor's own.
    editor.getActor()->GetTemplateData()->Alpha = 0.3f;
    editor.SetAlpha(0.5f);
    EXPECT_EQ(editor.getActor()->GetTemplateData()->Alpha, 1.0f);
    EXPECT_EQ(editor.GetAlpha(), 0.5f);

    editor.getActor()->UpdateTransform();
    EXPECT_TRUE(editor.SetOriginalScale(2.0f, 2.0f, 2.0f));
    // The original scale reaches the scene node with this update. The node then has 2 on each
    // axis, while GetScale still reports the actor's own scale of 1.
    editor.getActor()->UpdateTransform();
    EXPECT_EQ(editor.getActor()->getSceneNode()->getLocalScaling(), ZEPH::Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(editor.GetScale(), ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    // SetOriginalScale changed the template, so its value is put back by hand.
    editor.getActor()->GetTemplateData()->Originalscale = ZEPH::Vector3(1.0f, 1.0f, 1.0f);
}

// Needs no fixture, as the conversion is a static function without an actor.
TEST(ActorEditable, EulerToQuaternionFollowsTheHalfAngleFormula)
{
    // Turns degrees into radians and halves them in one factor: 30 degrees becomes about 0.2618.
    // For 30, 45 and 60 the result is roughly w 0.822, x 0.392, y 0.201, z 0.360.
    const double d = 0.01745329 * 0.5;
    const double p = 30 * d, y = 45 * d, r = 60 * d;
    const double w = std::cos(p) * std::cos(y) * std::cos(r) + std::sin(p) * std::sin(y) * std::sin(r);
    const double x = std::sin(p) * std::cos(y) * std::cos(r) + std::cos(p) * std::sin(y) * std::sin(r);
    const double yy = std::cos(p) * std::sin(y) * std::cos(r) - std::sin(p) * std::cos(y) * std::sin(r);
    const double z = std::cos(p) * std::cos(y) * std::sin(r) - std::sin(p) * std::sin(y) * std::cos(r);
    const ZEPH::Quaternion q = ActorEditable::EulerToQuaternion(30.0f, 45.0f, 60.0f);
    EXPECT_NEAR(q.w, w, 1e-6);
    EXPECT_NEAR(q.x, x, 1e-6);
    EXPECT_NEAR(q.y, yy, 1e-6);
    EXPECT_NEAR(q.z, z, 1e-6);
}

TEST_F(ActorEditableTest, OneGizmoHandlerServesAllEditorsAndTheGizmoGoesWithItsEditor)
{
    // Held by pointer so that the test can destroy the editors one by one in a chosen order.
    auto first = std::make_unique<ActorEditable>("editor.actor", true);
    auto second = std::make_unique<ActorEditable>("editor.actor", true);
    auto third = std::make_unique<ActorEditable>("bare.actor", true);
    EXPECT_EQ(gizmoHandlers(), 1u);
    EXPECT_EQ(ActorEditable::currentGizmo(), nullptr) << "no script method sets a gizmo mode";

    second->SetGizmoMode(2);
    ZEPH::GizmoTransformBase2* gizmo = ActorEditable::currentGizmo();
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(gizmo->getKind(), ZEPH::GizmoTransformBase2::KindRotate);
    EXPECT_EQ(ActorEditable::gizmoInput()->getGizmo(), gizmo);
    EXPECT_EQ(gizmo->getNode(), second->getActor()->getSceneNode());
    EXPECT_FALSE(gizmo->getUseNodeOrientation()) << "the actor's own node";

    first.reset();
    EXPECT_EQ(ActorEditable::currentGizmo(), gizmo) << "another editor's gizmo stays";
    // The raw gizmo pointer must not be followed after this, since the gizmo goes with the second
    // editor. The handler stays, now without a gizmo, because the third editor still needs it.
    second.reset();
    EXPECT_EQ(ActorEditable::currentGizmo(), nullptr);
    EXPECT_EQ(ActorEditable::gizmoInput()->getGizmo(), nullptr);
    EXPECT_EQ(gizmoHandlers(), 1u);
    third.reset();
    EXPECT_EQ(gizmoHandlers(), 0u);
    EXPECT_EQ(ActorEditable::gizmoInput(), nullptr);
}

// As a script opens and closes editors from a GUI button's click, inside an input event.
TEST_F(ActorEditableTest, AnEditorMadeDuringAnInputEventHasTheGizmoHandlerInTheChainAfterIt)
{
    // Runs its action once, on the next key.
    struct Opener final : QUADRON::InputHandler
    {
        std::function<void()> action;
        bool handleKeyboard(QUADRON::KeyboardInput&) override
        {
            // The action is cleared before it runs, so a later key, or one sent from inside the
            // action, finds nothing to do.
            if (const std::function<void()> run = std::exchange(action, nullptr))
                run();
            return false;
        }
    };
    QUADRON::InputSystem& input = *QUADRON::InputSystem::Instance();
    auto opener = std::make_shared<Opener>();
    // Priority 100 puts the opener ahead of the gizmo handler at 380, so their positions in the
    // chain are 0 and 1.
    input.addHandler(opener, 100.0f);
    std::unique_ptr<ActorEditable> editor;
    const auto press = [&input] {
        QUADRON::KeyboardInput key;
        input.handleEvent(key);
    };

    opener->action = [&editor] { editor = std::make_unique<ActorEditable>("editor.actor", true); };
    press();
    EXPECT_EQ(gizmoHandlers(), 1u);
    // Closed and opened again in one event: the new editor's handler takes the old one's place.
    opener->action = [&editor] {
        // The explicit reset matters: assignment alone would build the new editor before
        // destroying the old one, and the last editor would never have gone in between.
        editor.reset();
        editor = std::make_unique<ActorEditable>("editor.actor", true);
    };
    press();
    // Fatal on purpose, because the next line reads position 1, which needs the handler to be
    // there.
    ASSERT_EQ(gizmoHandlers(), 1u);
    EXPECT_EQ(input.handlerAt(1), ActorEditable::gizmoInput().get());
    opener->action = [&editor] { editor.reset(); };
    press();
    EXPECT_EQ(gizmoHandlers(), 0u);
}

TEST_F(ActorEditableTest, TheActorDestroyedFromOutsideLeavesTheEditorWithoutOne)
{
    ActorEditable editor("editor.actor", true);
    editor.SetGizmoMode(1);
    ZEPH::ActorObject* actor = editor.getActor();
    // Taken out of the live set and deleted by the manager.
    ActorWorld::destroyActor(actor, true);
    // The local pointer is dangling by now; the test asks the editor, which must have noticed the
    // loss and dropped its gizmo.
    EXPECT_EQ(editor.getActor(), nullptr);
    EXPECT_EQ(ActorEditable::currentGizmo(), nullptr) << "no gizmo left on the dead actor's node";
    EXPECT_EQ(editor.GetIDs(), "{}");
}

TEST_F(ActorEditableTest, ScriptsOwnTheEditorTheyMake)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    Editor::openActorEditableScriptClass(L);
    // An empty string from runLua means that the script raised no error.
    ASSERT_EQ(TestSupport::runLua(L, R"(editor = ActorEditable.new("editor.actor", true))"), "");
    EXPECT_EQ(TestSupport::evalLua(L, "getmetatable(editor) == ActorEditable"), "true");
    EXPECT_EQ(TestSupport::evalLua(L, R"(editor:CheckResource("abc"))"), "abc");
    // The first 13 characters are exactly {"body_part": so the check does not depend on the ids
    // that follow.
    EXPECT_EQ(TestSupport::evalLua(L, "editor:GetIDs():sub(1, 13)"), R"({"body_part":)");
    EXPECT_EQ(TestSupport::evalLua(L, "editor:SetOriginalScale(1, 1, 1)"), "true");
    EXPECT_EQ(gizmoHandlers(), 1u);
    // Dropping the global leaves the editor unreachable, and a full collection then runs its
    // finalizer. The handler count shows that the C++ object was destroyed too, not just the Lua
    // value.
    ASSERT_EQ(TestSupport::runLua(L, "editor = nil; collectgarbage(); collectgarbage()"), "");
    EXPECT_EQ(gizmoHandlers(), 0u) << "the last editor went with its value";
}
}
