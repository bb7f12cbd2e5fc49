// The actor editor's skills, skill animations, skill effects and body-part effects, driven from
// Lua over the sample player's figure and animations, a 1.2 s swing and a 1.5 s glow effect.
#include "tests/client/actoredit/ActorEditableMediaTestSupport.h"
#include "tests/support/RunPython.h"

#include "engine/actor/SkillSystem.h"
#include "engine/effect/EffectSystem.h"
#include "engine/gizmo/GizmoTransformBase2.h"
#include "engine/scene/SceneNode.h"

#include <fstream>

namespace
{
using Editor::ActorEditable;

// Two skills of two animations each; walk is used by both. A body part worn, one not.
const std::string kSkilledActor = R"(<Actor name="skilled" Skeleton="player.skel">
  <Anims><Anim Name="player_idle.anim"/><Anim Name="player_walk.anim"/></Anims>
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="player" DefaultUse="true"><Skin MeshName="player.skin"/></BodyPart>
    <BodyPart MasterName="cape" SlaveName="spare"/>
  </BodyParts>
  <Skills>
    <Skill Name="wave">
      <Animation Name="player_idle.anim" Times="0"/>
      <Animation Name="player_walk.anim" Times="0"/>
    </Skill>
    <Skill Name="march">
      <Animation Name="player_walk.anim" Times="0"/>
      <Animation Name="swing.anim" Times="0"/>
    </Skill>
  </Skills>
</Actor>)";

// The tests call the editor through Lua, with eval for an answer as text and run for scripts that
// must end without an error. They then compare the answer with the template's records and with the
// live actor, since an edit may have to reach both.
class ActorEditableSkills : public ActorEditableMediaTest
{
protected:
    void SetUp() override
    {
        // The base creates m_world and the media files, so it has to run before the actor is
        // written.
        ActorEditableMediaTest::SetUp();
        m_world->write("skilled.actor", kSkilledActor);
    }
    // The editor with the ids of its body parts as globals: body (worn) and cape (not).
    ActorEditable& open()
    {
        ActorEditable& editor = openEditor("skilled.actor");
        // The actor file gives no ids, so they are looked up by MasterName after loading and
        // handed to Lua under fixed names.
        for (const auto& [id, part] : editor.getTemplateBodyParts())
            setGlobal(part->MasterName == "body" ? "body" : "cape", id);
        return editor;
    }
    ZEPH::ActorObject& actor() const { return *m_editor->getActor(); }
    // One frame of the actor by the milliseconds.
    void frame(std::uint32_t ms) const
    {
        actor().BeginFrame();
        actor().Update(ms);
    }
    // Finds the record by the id held in a Lua global; at() throws if the template lacks it. It
    // works for the cape too, which is in the template without being worn.
    ZEPH::ActorTemplateData::BodyPart& templatePart(const std::string& global)
    {
        return *m_editor->getTemplateBodyParts().at(id(global));
    }
};

// Adding, renaming and removing are checked by their answers first and then in the template, where
// both skill maps must agree.
TEST_F(ActorEditableSkills, SkillsAreAddedRenamedAndRemovedInBothMaps)
{
    open();
    const ZEPH::ActorTemplateData& data = *actor().GetTemplateData();
    // A raw pointer, kept to recognise the record after its rename. It stays valid because the
    // skill is renamed and not removed.
    const ZEPH::ActorTemplateData::Skill* march = data.Skills.at("march").get();
    struct Case
    {
        const char* call;
        const char* result;
    };
    // The order matters. The empty name is a valid one: it is added, renamed to 'jump' and back,
    // so '' is left and 'jump' is gone. 'march' cannot take the name 'wave', which is in use, but
    // can become 'stride'.
    const Case cases[] = {
        {"editor:AddSkill('wave')", "false"},           {"editor:AddSkill('')", "true"},
        {"editor:SetSkillName('', 'jump')", "true"},    {"editor:SetSkillName('jump', '')", "true"},
        {"editor:SetSkillName('march', 'wave')", "false"}, {"editor:SetSkillName('nope', 'x')", "false"},
        {"editor:SetSkillName('march', 'stride')", "true"}, {"editor:RemoveSkill('nope')", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.call), c.result) << c.call;
    // Skills and OwnSkills hold the same records, so a rename done in only one of them would fail
    // on the other's pass.
    for (const ZEPH::ActorTemplateData::SkillMap* map : {&data.Skills, &data.OwnSkills})
    {
        EXPECT_EQ(map->count(""), 1u);
        EXPECT_EQ(map->count("jump"), 0u);
        EXPECT_EQ(map->count("march"), 0u);
        ASSERT_EQ(map->count("stride"), 1u);
        EXPECT_EQ(map->at("stride").get(), march) << "the renamed skill is the very record, animations and all";
    }
    EXPECT_EQ(march->Animations.size(), 2u);
}

// PlaySkill answers -1 for an unknown skill and -3 for a hidden actor. The pause is set again
// before the second call, to show that even a failed play clears it.
TEST_F(ActorEditableSkills, PlayingAnswersTheLengthOrWhyNotAndAlwaysClearsThePause)
{
    open();
    actor().m_bPaused = true;
    EXPECT_EQ(eval("editor:PlaySkill('missing', 1)"), "-1");
    EXPECT_FALSE(actor().m_bPaused);
    actor().m_bPaused = true;
    actor().m_bHidden = true;
    EXPECT_EQ(eval("editor:PlaySkill('wave', 1)"), "-3");
    EXPECT_FALSE(actor().m_bPaused);
    actor().m_bHidden = false;
    const std::string played = eval("editor:PlaySkill('march', 1)");
    // The length itself is not fixed here; it must only differ from the two failure codes.
    EXPECT_NE(played, "-1");
    EXPECT_NE(played, "-3");
    EXPECT_EQ(actor().GetSkillSystem().GetSkillName(), "march");
}

// The skill is paused, resumed and stopped by name, and a name other than the playing skill's is
// refused and changes nothing.
TEST_F(ActorEditableSkills, APausedSkillStandsStillUntilResumedAndOnlyTheCurrentSkillAnswers)
{
    open();
    ASSERT_EQ(run("editor:PlaySkill('wave', 1)"), "");
    frame(100);
    // 'march' exists but is not playing, so the call is refused and 'wave' must not be paused in
    // its place.
    EXPECT_EQ(eval("editor:PauseSkill('march')"), "false");
    EXPECT_EQ(eval("editor:IsSkillPaused('wave')"), "false");
    EXPECT_EQ(eval("editor:PauseSkill('wave')"), "true");
    EXPECT_EQ(eval("editor:IsSkillPaused('wave')"), "true");
    const std::string held = eval("editor:GetSkillPosition('wave')");
    // A position of 0 is also the answer for a skill that is not playing, so without this check
    // the comparison after the pause would prove little.
    EXPECT_NE(held, "0");
    // 300 ms pass while the skill is paused, more than it has played so far.
    for (int i = 0; i < 3; ++i)
        frame(100);
    EXPECT_EQ(eval("editor:GetSkillPosition('wave')"), held);
    EXPECT_EQ(eval("editor:GetSkillPosition('march')"), "0");
    EXPECT_EQ(eval("editor:ResumeSkill('march')"), "false");
    EXPECT_EQ(eval("editor:ResumeSkill('wave')"), "true");
    frame(100);
    // Compared as numbers: as text, "1000" would sort before "200".
    EXPECT_GT(std::stoul(eval("editor:GetSkillPosition('wave')")), std::stoul(held));
    EXPECT_EQ(eval("editor:StopSkill('march')"), "false");
    EXPECT_EQ(eval("editor:StopSkill('wave')"), "true");
    // Once stopped, the skill is no longer the current one and reads 0 again, as 'march' did
    // above.
    EXPECT_EQ(eval("editor:GetSkillPosition('wave')"), "0");
}

// SetSkillPosition plays the named skill, moves it to the time and leaves it paused there. The
// play happens even when the seek then fails.
TEST_F(ActorEditableSkills, SeekingHoldsTheSkillAtTheTimeAndASkillWithoutAnimationsCannotBeSought)
{
    open();
    ASSERT_EQ(run("editor:PlaySkill('wave', 1)"), "");
    ASSERT_EQ(eval("editor:AddSkill('bare')"), "true");
    // Taken after 'wave' was started, so the one play more below belongs to the failed seek of
    // 'bare'.
    const std::int32_t plays = actor().GetSkillSystem().GetPlayCount();
    EXPECT_EQ(eval("editor:SetSkillPosition('bare', 500)"), "false");
    EXPECT_EQ(actor().GetSkillSystem().GetPlayCount(), plays + 1) << "played all the same";
    EXPECT_EQ(actor().GetSkillSystem().GetLastPlay().SkillName, "bare");
    EXPECT_NE(actor().GetSkillSystem().GetSkillName(), "wave") << "the skill before was stopped";

    // 'wave' was stopped by the seek of 'bare', so this shows that a seek starts a skill that is
    // not playing.
    EXPECT_EQ(eval("editor:SetSkillPosition('wave', 500)"), "true");
    EXPECT_EQ(eval("editor:IsSkillPaused('wave')"), "true");
    const std::uint32_t reached = static_cast<std::uint32_t>(std::stoul(eval("editor:GetSkillPosition('wave')")));
    // Only a lower bound: the position reached may lie past the time asked for. The later checks
    // therefore compare with the value read and not with 500.
    EXPECT_GE(reached, 500u);
    frame(100);
    EXPECT_EQ(std::stoul(eval("editor:GetSkillPosition('wave')")), reached);
    EXPECT_EQ(eval("editor:ResumeSkill('wave')"), "true");
    frame(100);
    EXPECT_GT(std::stoul(eval("editor:GetSkillPosition('wave')")), reached);
}

// An animation can be played without belonging to a playing skill, and its position is asked for
// by file name.
TEST_F(ActorEditableSkills, AnimationsPlayDirectlyAndTellTheirPosition)
{
    open();
    EXPECT_EQ(eval("editor:GetSkAnimationPosition('swing.anim')"), "0");
    ASSERT_EQ(run("editor:PlaySkAnimation('swing.anim', 1)"), "");
    frame(300);
    EXPECT_NE(eval("editor:GetSkAnimationPosition('swing.anim')"), "0");
    // An animation that does not exist raises no Lua error; it shows only in the position, which
    // stays 0.
    ASSERT_EQ(run("editor:PlaySkAnimation('nothing.anim', 1)"), "");
    EXPECT_EQ(eval("editor:GetSkAnimationPosition('nothing.anim')"), "0");
}

// Follows the record of swing.anim in 'wave' through defaults, setters, renames and removal. Times
// are set in milliseconds and read back in seconds.
TEST_F(ActorEditableSkills, SkillAnimationsKeepTheirSettingsAndReadInSeconds)
{
    open();
    // Takes the animation out of 'march' first; this is also what lets the rename near the end
    // give 'march' a swing.anim again.
    ASSERT_EQ(run("editor:RemoveSkAnimation('march', 'swing.anim')"), "");
    EXPECT_EQ(eval("editor:GetSkAnimationLength('swing.anim')"), "0") << "the file is there, but nobody loaded it";
    // Three reasons for a refusal, in turn: the skill has the animation already, the file does not
    // exist, the skill does not exist.
    EXPECT_EQ(eval("editor:AddSkAnimation('wave', 'player_idle.anim')"), "false");
    EXPECT_EQ(eval("editor:AddSkAnimation('wave', 'nowhere.anim')"), "false");
    EXPECT_EQ(eval("editor:AddSkAnimation('nope', 'swing.anim')"), "false");
    EXPECT_EQ(eval("editor:AddSkAnimation('wave', 'swing.anim')"), "true");
    // Adding the animation loaded its file, so the length that read 0 before is now 1200 ms.
    EXPECT_EQ(eval("editor:GetSkAnimationLength('swing.anim')"), "1200");
    EXPECT_EQ(eval("editor:GetSkAnimationProperties('wave', 'swing.anim')"),
              R"({"length":1.2,"begin_time":0.0,"time_scale":1.0,"loop":1,"channel":"","fade_time":0.2})");
    // A failing assert would end the script and put its message in run's answer. The begin time of
    // -1 wraps to the unsigned 4294967295 ms, which reads as 4294967.295 s.
    ASSERT_EQ(run(R"(assert(editor:SetSkAnimationBeginTime('wave', 'swing.anim', -1))
                     assert(editor:SetSkAnimationChannel('wave', 'swing.anim', 'upper'))
                     assert(editor:SetSkAnimationFadeTime('wave', 'swing.anim', 350))
                     assert(editor:SetSkAnimationLoop('wave', 'swing.anim', 3))
                     assert(editor:SetSkAnimationTimeScale('wave', 'swing.anim', 0.5))
                     assert(not editor:SetSkAnimationLoop('wave', 'nowhere.anim', 3)))"),
              "");
    // Milliseconds are multiplied by the double 0.001, not divided by 1000: 350 reads 0.35000000000000003.
    const char* set = R"({"length":1.2,"begin_time":4294967.295,"time_scale":0.5,"loop":3,"channel":"upper",)"
                      R"("fade_time":0.35000000000000003})";
    EXPECT_EQ(eval("editor:GetSkAnimationProperties('wave', 'swing.anim')"), set);
    // Renamed, the record keeps everything but its name and length.
    EXPECT_EQ(eval("editor:ChangeSkAnimation('wave', 'player_walk.anim', 'swing.anim')"), "false") << "taken";
    EXPECT_EQ(eval("editor:ChangeSkAnimation('wave', 'nowhere.anim', 'swing.anim')"), "false");
    // The two refused renames must leave the settings as they were, down to the last digit.
    EXPECT_EQ(eval("editor:GetSkAnimationProperties('wave', 'swing.anim')"), set);
    EXPECT_EQ(eval("editor:ChangeSkAnimation('march', 'swing.anim', 'player_walk.anim')"), "true");
    // ChangeSkAnimation takes the new name before the old one. An empty old name makes the call an
    // add.
    EXPECT_EQ(eval("editor:ChangeSkAnimation('wave', 'x', '')"), "false") << "an add of a file not there";
    // An empty new name makes the call a removal, after which the reader answers an empty object,
    // as it does for an unknown skill.
    EXPECT_EQ(eval("editor:ChangeSkAnimation('wave', '', 'swing.anim')"), "true");
    EXPECT_EQ(eval("editor:GetSkAnimationProperties('wave', 'swing.anim')"), "{}");
    EXPECT_EQ(eval("editor:GetSkAnimationProperties('nope', 'swing.anim')"), "{}");
}

// GetSkAnimationList does more than read: it writes the list it answers into the template's Anims,
// replacing what was there.
TEST_F(ActorEditableSkills, TheAnimationListRebuildsTheTemplatesNamesOncePerUse)
{
    open();
    const ZEPH::ActorTemplateData& data = *actor().GetTemplateData();
    // The skills come in name order, 'march' before 'wave', although the file has them the other
    // way round. player_walk.anim is used by both and is listed twice.
    EXPECT_EQ(eval("editor:GetSkAnimationList()"),
              R"({"animations":["player_walk.anim","swing.anim","player_idle.anim","player_walk.anim"]})");
    EXPECT_EQ(data.Anims, (ZEPH::ActorTemplateData::AnimList{"player_walk.anim", "swing.anim", "player_idle.anim",
                                                            "player_walk.anim"}));
    // With no skills left the list is rebuilt as empty, so the names from the file's own Anims
    // element do not come back.
    ASSERT_EQ(run("editor:RemoveSkill('wave'); editor:RemoveSkill('march')"), "");
    EXPECT_EQ(eval("editor:GetSkAnimationList()"), R"({"animations":[]})");
    EXPECT_TRUE(data.Anims.empty());
}

// Walks one skill's effects through add, set, change and remove. An effect's address is its place
// in the list, so a removal shifts the addresses behind it.
TEST_F(ActorEditableSkills, SkillEffectsAreAddressedByIndexAndReadWithTheirFileLength)
{
    open();
    EXPECT_EQ(eval("editor:AddSkEffect('nope', 'glow.effect')"), "-1");
    // Fills the indexes 0 to 2, so the next add answers 3. That one names a file that does not
    // exist and still gets a record, with a length of 0.0.
    ASSERT_EQ(run("for i = 1, 3 do editor:AddSkEffect('wave', 'glow.effect') end"), "");
    EXPECT_EQ(eval("editor:AddSkEffect('wave', 'missing.effect')"), "3");
    // The values of a record nobody has set yet; the check after ChangeSkEffect compares with them
    // again.
    EXPECT_EQ(eval("editor:GetSkEffectProperties('wave', 0)"),
              R"({"length":1500.0001220703125,"bind_part":"","position":[0.0,0.0,0.0],"rotation":[0.0,0.0,0.0],"scale":1.0,)"
              R"("begin_time":0.0,"time_scale":1.0,"loop":1,"alpha":1.0,"cycle_time":-1.0,"follow_actor":false,)"
              R"("persist":false,"slowdown_Valuable":true})");
    // The layer keeps its 1500 ms as float seconds, 1.50000012: the length in ms is not whole.
    EXPECT_EQ(eval("string.format('%.7f', editor:GetEffectLength('glow.effect'))"), "1500.0001221");
    EXPECT_EQ(eval("editor:GetEffectLength('missing.effect')"), "0.0");
    // The values differ from the defaults, and mostly from each other, so a setter that wrote the
    // wrong field would show below. Index 4 is one past the last of the four effects and is
    // refused.
    ASSERT_EQ(run(R"(assert(editor:SetSkEffectRotation('wave', 1, 10, 20, 30))
                     assert(editor:SetSkEffectBeginTime('wave', 1, 1500))
                     assert(editor:SetSkEffectLoop('wave', 1, 4))
                     assert(editor:SetSkEffectBindPart('wave', 1, 'b_head'))
                     assert(editor:SetSkEffectPosition('wave', 1, 1, 2, 3))
                     assert(editor:SetSkEffectScale('wave', 1, 2))
                     assert(editor:SetSkEffectTimeScale('wave', 1, 0.5))
                     assert(editor:SetSkEffectAlpha('wave', 1, 0.25))
                     assert(editor:SetSkEffectCycleTime('wave', 1, 3))
                     assert(editor:SetSkEffectFollowActor('wave', 1, 1))
                     assert(editor:SetSkEffectPersist('wave', 1, true))
                     assert(editor:SetSkEffectSlowdownValuable('wave', 1, 0))
                     assert(not editor:SetSkEffectAlpha('wave', 4, 1)))"),
              "");
    // The begin time of 1500 ms is kept as float seconds, and the nearest value reached prints as
    // 1.5000001192092896. The flags given as 1 and 0 read as true and false.
    EXPECT_EQ(eval("editor:GetSkEffectProperties('wave', 1)"),
              R"({"length":1500.0001220703125,"bind_part":"b_head","position":[1.0,2.0,3.0],"rotation":[10.0,20.0,30.0],"scale":2.0,)"
              R"("begin_time":1.5000001192092896,"time_scale":0.5,"loop":4,"alpha":0.25,"cycle_time":3.0,)"
              R"("follow_actor":true,"persist":true,"slowdown_Valuable":false})");
    const ZEPH::ActorTemplateData::ActorEffect& stored = *actor().GetTemplateData()->Skills.at("wave")->Effects[1];
    // Shows the order of the three angles of SetSkEffectRotation: pitch, yaw, roll.
    EXPECT_EQ(stored.Pitch, 10.0f);
    EXPECT_EQ(stored.Yaw, 20.0f);
    EXPECT_EQ(stored.Roll, 30.0f);

    // A change keeps the loop count only, under a new id; a removal moves the later ones down.
    const std::int32_t before = stored.Id;
    EXPECT_EQ(eval("editor:ChangeSkEffect('wave', 1, 'glow.effect')"), "true");
    const ZEPH::ActorTemplateData::ActorEffect& changed = *actor().GetTemplateData()->Skills.at("wave")->Effects[1];
    EXPECT_NE(changed.Id, before);
    // Everything set above is back at its default except the loop count of 4.
    EXPECT_EQ(eval("editor:GetSkEffectProperties('wave', 1)"),
              R"({"length":1500.0001220703125,"bind_part":"","position":[0.0,0.0,0.0],"rotation":[0.0,0.0,0.0],"scale":1.0,)"
              R"("begin_time":0.0,"time_scale":1.0,"loop":4,"alpha":1.0,"cycle_time":-1.0,"follow_actor":false,)"
              R"("persist":false,"slowdown_Valuable":true})");
    for (const char* refused : {"editor:RemoveSkEffect('wave', -1)", "editor:RemoveSkEffect('wave', 4)",
                                "editor:ChangeSkEffect('wave', 4, 'glow.effect')", "editor:RemoveSkEffect('nope', 0)"})
        EXPECT_EQ(eval(refused), "false") << refused;
    // The effect with loop 4 stood at index 1 and moves to 0. Three effects are left, so index 3
    // has become one past the end.
    EXPECT_EQ(eval("editor:RemoveSkEffect('wave', 0)"), "true");
    EXPECT_NE(eval("editor:GetSkEffectProperties('wave', 0)").find("\"loop\":4"), std::string::npos);
    EXPECT_EQ(eval("editor:GetSkEffectProperties('wave', 3)"), "{}");
    EXPECT_EQ(eval("editor:GetSkEffectProperties('nope', 0)"), "{}");
}

// A body-part effect hangs on a node of its own, which hangs on the socket's node. The test
// follows this chain and the gizmo's target through placing, re-binding and changing the file.
TEST_F(ActorEditableSkills, BodyPartEffectsHangOnTheirSocketAndMoveWithTheirBindPart)
{
    ActorEditable& editor = open();
    // id() evaluates the call, so the effect is added here; 0 would mean it was not.
    const std::uint32_t glow = id("editor:AddEffect(body, 'glow.effect')");
    ASSERT_NE(glow, 0u);
    setGlobal("glow", glow);
    const ActorEditable::BodyPartInfo* worn = live(id("body"));
    ASSERT_NE(worn, nullptr);
    ASSERT_EQ(worn->effects.size(), 1u);
    // A reference into the effects list, good only while the list keeps this entry. After
    // ChangeEffect below the entry is read through worn->effects[0] again.
    const ZEPH::ActorObject::Equip_Effect& record = worn->effects[0];
    ASSERT_NE(record.effect, nullptr);
    EXPECT_EQ(record.socketNode, actor().GetSceneNode()) << "no bind part: the actor's own node";
    EXPECT_EQ(record.node->getParent(), record.socketNode);
    EXPECT_EQ(eval("editor:GetEffectProperties(body, glow)"),
              R"({"length":1500.0001220703125,"bind_part":"","position":[0.0,0.0,0.0],"rotation":[0.0,0.0,0.0],"scale":1.0,)"
              R"("time_scale":1.0,"alpha":1.0})");

    // Placed through the gizmo's target, then re-hung: the target goes back to the actor.
    ASSERT_EQ(eval("editor:SetEffectPosition(body, glow, 0, 1, 0)"), "true");
    EXPECT_EQ(editor.getGizmoTarget(), record.node);
    ASSERT_EQ(eval("editor:SetEffectBindPart(body, glow, 'b_head')"), "true");
    // If b_head led to the actor's own node, the parent checks below would pass without the effect
    // having moved.
    ZEPH::SceneNode* head = actor().GetSocketSceneNode("b_head");
    ASSERT_NE(head, actor().GetSceneNode());
    EXPECT_EQ(record.socketNode, head);
    EXPECT_EQ(record.node->getParent(), head);
    EXPECT_EQ(record.effect->getParentSceneNode(), record.node);
    // The position is relative to the parent, so the effect keeps its offset of (0, 1, 0) and now
    // has it from the head.
    EXPECT_EQ(record.node->getLocalPosition(), ZEPH::Vector3(0, 1, 0));
    // After the new binding the target is the effect's node, not the actor's, so the gizmo still
    // moves the effect.
    EXPECT_EQ(editor.getGizmoTarget(), record.node);
    ASSERT_EQ(run(R"(assert(editor:SetEffectRotation(body, glow, 10, 20, 30))
                     assert(editor:SetEffectScale(body, glow, 2))
                     assert(editor:SetEffectTimeScale(body, glow, 0.5))
                     assert(editor:SetEffectAlpha(body, glow, 0.25))
                     assert(editor:SetEffectVisible(body, glow, 0)))"),
              "");
    EXPECT_FALSE(record.node->isVisible()) << "a flag given as 0 is false";
    EXPECT_EQ(record.timeScale, 0.5f);
    EXPECT_EQ(record.alpha, 0.25f);
    // The properties do not include visibility, which is why it was read from the node above.
    EXPECT_EQ(eval("editor:GetEffectProperties(body, glow)"),
              R"({"length":1500.0001220703125,"bind_part":"b_head","position":[0.0,1.0,0.0],"rotation":[10.0,20.0,30.0],)"
              R"("scale":2.0,"time_scale":0.5,"alpha":0.25})");

    // A change makes a new node: the gizmo's target does not stay on the old one.
    EXPECT_EQ(eval("editor:ChangeEffect(body, glow, 'glow.effect', 'glow.effect')"), std::to_string(glow));
    EXPECT_EQ(editor.getGizmoTarget(), actor().GetSceneNode());
    ASSERT_EQ(worn->effects.size(), 1u);
    // SetEffectVisible had hidden the old node. That state is lost with the node, while the bind
    // part is kept and the new node hangs on the head again.
    EXPECT_TRUE(worn->effects[0].node->isVisible()) << "the new node is shown";
    EXPECT_EQ(worn->effects[0].node->getParent(), head);
    // The effect's own hidden flag, as a body part not in use sets it, carries over.
    worn->effects[0].effect->setVisible(false);
    // The old file name given here is not the effect's, and the change still succeeds: the id
    // finds the effect.
    EXPECT_EQ(eval("editor:ChangeEffect(body, glow, 'glow.effect', 'x')"), std::to_string(glow));
    EXPECT_FALSE(worn->effects[0].effect->isVisible());
    // A file that does not load drops the effect from actor and template.
    EXPECT_EQ(eval("editor:ChangeEffect(body, glow, 'nowhere.effect', 'glow.effect')"), "0");
    EXPECT_TRUE(worn->effects.empty());
    EXPECT_TRUE(templatePart("body").Effects.empty());
}

// The gizmo may be holding a node that is about to be freed. Both ways of freeing the worn body
// part have to take it off that node first.
TEST_F(ActorEditableSkills, AGizmoOnABodyPartEffectLeavesItsNodeWhenTheBodyPartGoes)
{
    ActorEditable& editor = open();
    setGlobal("glow", id("editor:AddEffect(body, 'glow.effect')"));
    // Creates the gizmo that currentGizmo() answers in the loop.
    editor.SetGizmoMode(1);
    // Hiding frees the worn body parts, removing frees the one; either takes the effect's node.
    for (const char* freeing : {"editor:SetVisible(false)", "editor:RemoveBodyPart(body)"})
    {
        SCOPED_TRACE(freeing);
        // Makes the actor wear its body parts again after the pass that hid it. Their nodes are
        // new, so worn is looked up anew in each pass.
        ASSERT_EQ(run("editor:SetVisible(true)"), "");
        ASSERT_EQ(eval("editor:SetEffectPosition(body, glow, 0, 1, 0)"), "true");
        const ActorEditable::BodyPartInfo* worn = live(id("body"));
        ASSERT_NE(worn, nullptr);
        ASSERT_EQ(worn->effects.size(), 1u);
        // The precondition of the check: unless the gizmo holds the effect's node now, its letting
        // go would prove nothing.
        ASSERT_EQ(ActorEditable::currentGizmo()->getNode(), worn->effects[0].node);
        ASSERT_EQ(run(freeing), "");
        // Two separate things are checked: the gizmo holds no node at all, while the editor's
        // target has gone back to the actor's node.
        EXPECT_EQ(ActorEditable::currentGizmo()->getNode(), nullptr);
        EXPECT_EQ(editor.getGizmoTarget(), actor().GetSceneNode());
        // Binding a new gizmo reads only live nodes (the sanitizer build checks).
        editor.SetGizmoMode(1);
        EXPECT_EQ(ActorEditable::currentGizmo()->getNode(), actor().GetSceneNode());
    }
}

// The template and the live actor can differ: an effect may have a template record without being
// loaded or worn.
TEST_F(ActorEditableSkills, AMissingEffectFileKeepsTheTemplateRecordAndRemovalAnswersWhatWent)
{
    open();
    const LoggedSince missing("EquipEffect: Effect file isn't exits. [nowhere.effect]");
    // The add answers a valid id even though the file is missing. The record goes into the
    // template, one message is logged and the live body part gets no effect.
    const std::uint32_t lost = id("editor:AddEffect(body, 'nowhere.effect')");
    ASSERT_NE(lost, 0u);
    EXPECT_EQ(missing.count(), 1u);
    EXPECT_TRUE(live(id("body"))->effects.empty());
    ASSERT_EQ(templatePart("body").Effects.size(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(templatePart("body").Effects[0]->Id), lost);
    const std::uint32_t spare = id("editor:AddEffect(cape, 'glow.effect')");
    EXPECT_EQ(templatePart("cape").Effects.size(), 1u) << "a body part not worn changes in the template only";
    setGlobal("lost", lost);
    setGlobal("spare", spare);
    struct Case
    {
        const char* call;
        std::string result;
    };
    // The cases build on each other. The first removal of lost answers its id and the second 0, as
    // nothing is left to remove. The refused change on the cape leaves its record in place, so the
    // later calls for spare still find it.
    const Case cases[] = {
        {"editor:AddEffect(body, '')", "0"},
        {"editor:AddEffect(99999, 'glow.effect')", "0"},
        {"editor:RemoveEffect(body, 0)", "0"},
        {"editor:RemoveEffect(99999, lost)", "0"},
        {"editor:RemoveEffect(body, lost)", std::to_string(lost)},
        {"editor:RemoveEffect(body, lost)", "0"},
        {"editor:ChangeEffect(cape, spare, 'glow.effect', 'glow.effect')", "0"},
        {"editor:SetEffectVisible(cape, spare, false)", "true"},
        {"editor:RemoveEffect(cape, spare)", std::to_string(spare)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.call), c.result) << c.call;
    EXPECT_TRUE(templatePart("body").Effects.empty());
    EXPECT_TRUE(templatePart("cape").Effects.empty());
}

// The answers are read by a strict JSON parser in another program, so a value C++ prints but JSON
// does not allow cannot slip through.
TEST_F(ActorEditableSkills, EveryReaderWritesJsonThatPythonReads)
{
    open();
    // NaN and the infinities have no form in JSON, so one is put into a skill effect, a body-part
    // effect and an animation. The last three texts ask for records that do not exist. glow and
    // texts are Lua globals because later calls use them.
    ASSERT_EQ(run(R"(glow = editor:AddEffect(body, 'glow.effect')
                     editor:AddSkEffect('wave', 'glow.effect')
                     editor:SetSkEffectAlpha('wave', 0, 0/0)
                     editor:SetEffectScale(body, glow, 1/0)
                     editor:SetSkAnimationTimeScale('wave', 'player_idle.anim', -1/0)
                     texts = {editor:GetSkAnimationList(), editor:GetSkAnimationProperties('wave', 'player_idle.anim'),
                              editor:GetSkEffectProperties('wave', 0), editor:GetEffectProperties(body, glow),
                              editor:GetSkAnimationProperties('wave', 'none'), editor:GetSkEffectProperties('wave', 9),
                              editor:GetEffectProperties(body, 0)})"),
              "");
    const std::string path = m_world->pathOf("readers.txt");
    std::ofstream out(path, std::ios::binary);
    // One answer per line, since the program below parses line by line; the bound of 7 matches the
    // entries of texts.
    for (int i = 1; i <= 7; ++i)
        out << eval("texts[" + std::to_string(i) + "]") << "\n";
    // Closed before Python starts, so that the whole text is in the file when it is read.
    out.close();
    // Python's json accepts NaN and Infinity by default and passes them to parse_constant. Ending
    // the program there keeps "ok" from being printed.
    const std::string program = R"(
import json, sys
for line in open(sys.argv[1]).read().splitlines():
    json.loads(line, parse_constant=lambda c: sys.exit("not JSON: " + c))
print("ok")
)";
    EXPECT_EQ(TestSupport::runPython(program, path), "ok\n");
}

// Covers how values cross between Lua and C++: the editor as first argument, ids as unsigned
// numbers, and whole numbers as Lua integers.
TEST_F(ActorEditableSkills, TheBindingRefusesDotCallsAndKeepsIdsPositive)
{
    open();
    // With a dot, 'x' lands in the place of the editor. The call must end in an error and, as the
    // next check shows, add no skill.
    EXPECT_NE(run("editor.AddSkill('x')").find("no class at first argument. (forgot ':' expression ?)"),
              std::string::npos);
    EXPECT_EQ(actor().GetTemplateData()->Skills.count("x"), 0u);
    const std::uint32_t glow = id("editor:AddEffect(cape, 'glow.effect')");
    ASSERT_NE(glow, 0u);
    // The record keeps its id signed. Read as unsigned 32 bits, -1 is 4294967295, and that number
    // must both find the effect and come back as the answer.
    templatePart("cape").Effects[0]->Id = -1;
    EXPECT_EQ(eval("editor:RemoveEffect(cape, 4294967295)"), "4294967295");
    EXPECT_EQ(eval("editor:GetSkillPosition('wave')"), "0");
    // -1 has to arrive as an integer, because a float would read "-1.0" in scripts.
    EXPECT_EQ(eval("math.type(editor:PlaySkill('missing', 1))"), "integer");
}

// Converting such values to int without a limit is undefined in C++, so the test plays them and
// checks that the actor carries on.
TEST_F(ActorEditableSkills, TimesAndScalesPastTheIntRangePlayHeldInsideIt)
{
    open();
    // A begin time of -1 ms is stored as 4294967.295 s: as milliseconds it fits no int. A NaN
    // time scale and loops by the billion neither.
    ASSERT_EQ(run(R"(assert(editor:AddSkEffect('wave', 'glow.effect') == 0)
                     assert(editor:SetSkEffectBeginTime('wave', 0, -1))
                     assert(editor:SetSkEffectTimeScale('wave', 0, 0/0))
                     assert(editor:SetSkAnimationLoop('wave', 'player_idle.anim', 2147483647))
                     glow = editor:AddEffect(body, 'glow.effect')
                     assert(editor:SetEffectTimeScale(body, glow, 0/0)))"),
              "");
    // A negative answer would be a failure code or a length that ran over.
    EXPECT_GE(std::stol(eval("editor:PlaySkill('wave', 1)")), 0);
    // Three updates, so that the skill and the worn effect really advance with these values.
    for (int i = 0; i < 3; ++i)
        frame(16);
    EXPECT_EQ(actor().GetSkillSystem().GetSkillName(), "wave");

    // A seek is one update by the whole time: one before the skill or past an hour is refused.
    struct Case
    {
        const char* time;
        const char* answer;
    };
    // The limit is one hour, 3600000 ms, and belongs to the allowed range; 3600001 is the first
    // time refused.
    const Case cases[] = {{"-1", "false"}, {"3600001", "false"}, {"2147483647", "false"}, {"3600000", "true"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        const LoggedSince refusals("SetSkillPosition: wave refused the time");
        EXPECT_EQ(eval(std::string("editor:SetSkillPosition('wave', ") + c.time + ")"), c.answer);
        // Each refusal is logged once, and the allowed time logs nothing.
        EXPECT_EQ(refusals.count(), std::string(c.answer) == "false" ? 1u : 0u);
    }
}

// A record belongs to the template, but actors keep pointers to it while they play it. Each edit
// below removes a record in use, and frames after the edit would touch it if an actor still held
// on.
TEST_F(ActorEditableSkills, RecordsRemovedWhileTheyPlayAreLetGoByEveryActorOfTheTemplate)
{
    open();
    // Another actor of the same file shares the template's records.
    ZEPH::ActorObject* other = ZEPH::ActorManager::Instance()->CreateActor("skilled.actor", "idle", 0, false, false, true,
                                                                           false, true, true, true, true, false);
    ASSERT_NE(other, nullptr);
    // Without a shared template the edits would not concern the second actor at all.
    ASSERT_EQ(other->GetTemplateData(), actor().GetTemplateData());
    const auto bothFrames = [&](int count) {
        for (int i = 0; i < count; ++i)
        {
            frame(16);
            other->BeginFrame();
            other->Update(16);
        }
    };
    // The second actor has no editor and is played directly. The ASSERT inside leaves only this
    // lambda, so the test itself goes on after a failure.
    const auto playBoth = [&](const char* skill) {
        ZEPH::SkillPlayInfo info;
        info.SkillName = skill;
        other->PlaySkill(info);
        ASSERT_EQ(run(std::string("editor:PlaySkill('") + skill + "', 1)"), "");
    };
    // Each edit frees what both actors queued (an animation or an effect waiting for its begin
    // time) or play (an effect shown).
    struct Case
    {
        const char* setUp;
        const char* edit;
    };
    // The cases share one template, so their order counts. The second removes the effect it added,
    // which lets the third get index 0 again. The last removes 'wave' itself and leaves nothing
    // for a further case.
    const Case cases[] = {
        {"assert(editor:SetSkAnimationBeginTime('wave', 'player_walk.anim', 500))",
         "assert(editor:RemoveSkAnimation('wave', 'player_walk.anim'))"},
        {"assert(editor:AddSkEffect('wave', 'glow.effect') == 0) assert(editor:SetSkEffectBeginTime('wave', 0, 500))",
         "assert(editor:RemoveSkEffect('wave', 0))"},
        {"assert(editor:AddSkEffect('wave', 'glow.effect') == 0)", "assert(editor:ChangeSkEffect('wave', 0, 'glow.effect'))"},
        {"assert(editor:SetSkAnimationBeginTime('wave', 'player_idle.anim', 500))", "assert(editor:RemoveSkill('wave'))"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edit);
        ASSERT_EQ(run(c.setUp), "");
        playBoth("wave");
        // Only 32 ms, so whatever has a begin time of 500 ms is still waiting when the edit comes,
        // while the effect without one is already shown.
        bothFrames(2);
        ASSERT_EQ(run(c.edit), "");
        // 40 frames of 16 ms are 640 ms. That passes the 500 ms mark, the moment at which a queued
        // record that was not let go would be used.
        bothFrames(40);
    }
    // Both play on.
    playBoth("march");
    bothFrames(2);
    EXPECT_EQ(actor().GetSkillSystem().GetSkillName(), "march");
    EXPECT_EQ(other->GetSkillSystem().GetSkillName(), "march");
    // The test made this actor itself, outside the editor, and so has to destroy it.
    ZEPH::ActorManager::Instance()->DestroyActor(other);
}

// An effect removed in the editor must also be unloaded by an actor the editor does not control.
TEST_F(ActorEditableSkills, AnotherActorOfTheTemplateUnloadsAnEffectTheEditorRemoves)
{
    open();
    const std::uint32_t glow = id("editor:AddEffect(body, 'glow.effect')");
    ASSERT_NE(glow, 0u);
    // Made after the effect was added, another actor of the file wears it too.
    ZEPH::ActorObject* other = ZEPH::ActorManager::Instance()->CreateActor("skilled.actor", "idle", 0, false, false, true,
                                                                           false, true, true, true, true, false);
    ASSERT_NE(other, nullptr);
    // The second actor's own record of the body part. The ids are shared through the template, the
    // loaded effects are not.
    const ActorEditable::BodyPartInfo* worn = other->m_bodyParts.find("body")->second;
    ASSERT_EQ(worn->effects.size(), 1u);
    ASSERT_NE(worn->effects[0].effect, nullptr);
    EXPECT_EQ(eval("editor:RemoveEffect(body, " + std::to_string(glow) + ")"), std::to_string(glow));
    // The entry stays in the second actor's list, but both its template record and its loaded
    // effect are cleared.
    EXPECT_EQ(worn->effects[0].templateEffect, nullptr);
    EXPECT_EQ(worn->effects[0].effect, nullptr);
    // Updating and drawing walk over the emptied entry, so both have to cope with an effect that
    // is null.
    for (int i = 0; i < 3; ++i)
    {
        other->BeginFrame();
        other->Update(16);
        other->Render();
    }
    ZEPH::ActorManager::Instance()->DestroyActor(other);
}
}
