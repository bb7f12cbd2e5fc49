// The files the actor editor's scripts name stay inside the folders scripts may read: the same
// files copied beside the game folder are refused by every method that would read them, and
// nothing of theirs reaches the template.
#include "tests/client/actoredit/ActorEditableMediaTestSupport.h"

#include "engine/animation/AnimManager.h"

#include <filesystem>

namespace
{
using Editor::ActorEditable;

// One body part with one skin, one static mesh and one effect, plus one skill with one animation.
// Each kind of file a script can name is thus present once, and the tests can take entry 0 of each
// list.
const std::string kPathsActor = R"(<Actor name="paths" Skeleton="player.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="player" DefaultUse="true">
      <Skin MeshName="player.skin"/>
      <StaticMesh><FileName value="badge.mesh"/></StaticMesh>
      <Effect><FileName value="glow.effect"/></Effect>
    </BodyPart>
  </BodyParts>
  <Skills>
    <Skill Name="wave"><Animation Name="player_idle.anim" Times="0"/></Skill>
  </Skills>
</Actor>)";

// The fixture keeps two equal sets of files, one in the game folder and one beside it. open()
// loads the inside actor and hands its ids to Lua, outside() turns a call into one that names the
// copies, and templateText() is compared before and after a call to show that nothing changed.
class ActorEditableScriptPaths : public ActorEditableMediaTest
{
protected:
    void SetUp() override
    {
        // Must come first: it fills the game folder with the figure, animations and effect that
        // the loop below copies.
        ActorEditableMediaTest::SetUp();
        m_world->write("paths.actor", kPathsActor);
        m_world->writeStaticMesh("badge.mesh");
        // Every file again beside the game folder, where scripts may not read.
        const std::filesystem::path game = std::filesystem::path(m_world->pathOf("paths.actor")).parent_path();
        // A sibling of the game folder, so '../elsewhere/badge.mesh' and the absolute path reach
        // the same copy.
        m_outside = game.parent_path() / "elsewhere";
        std::filesystem::create_directories(m_outside);
        // Runs after the last write, so every name exists outside too and a refusal cannot come
        // from a missing file. The loop does not descend, and copy_file throws on a folder, so the
        // game folder must hold plain files only.
        for (const auto& entry : std::filesystem::directory_iterator(game))
            std::filesystem::copy_file(entry.path(), m_outside / entry.path().filename());
    }
    ActorEditable& open()
    {
        ActorEditable& editor = openEditor("paths.actor");
        // begin() is enough because the actor has a single body part; at(0) throws if one of its
        // elements did not load into the template.
        const ZEPH::ActorTemplateData::BodyPart& part = *editor.getTemplateBodyParts().begin()->second;
        setGlobal("body", static_cast<std::uint32_t>(part.Id));
        setGlobal("skin", static_cast<std::uint32_t>(part.Skins.at(0)->Id));
        setGlobal("mesh", static_cast<std::uint32_t>(part.StaticMeshes.at(0)->Id));
        setGlobal("effect", static_cast<std::uint32_t>(part.Effects.at(0)->Id));
        return editor;
    }
    // The call with each "@" replaced by the absolute path of the outside copies' folder.
    std::string outside(std::string call) const
    {
        // The search goes on behind the inserted path. Starting over at its beginning would
        // replace an "@" in the folder's own name again and never end.
        for (std::size_t at = call.find('@'); at != std::string::npos; at = call.find('@', at))
        {
            call.replace(at, 1, m_outside.string());
            at += m_outside.string().size();
        }
        return call;
    }
    // What the template holds of the one body part and the skill, as one line.
    std::string templateText() const
    {
        const ZEPH::ActorTemplateData& data = *m_editor->getActor()->GetTemplateData();
        const ZEPH::ActorTemplateData::BodyPart& part = *m_editor->getTemplateBodyParts().begin()->second;
        std::string text;
        // Names are joined in list order, so an added, dropped or renamed file changes the text.
        // Ids are left out: a record replaced by one of the same name would not show.
        for (const auto& skin : part.Skins)
            text += std::string("skin ") + skin->MeshName.c_str() + ";";
        for (const auto& mesh : part.StaticMeshes)
            text += std::string("mesh ") + mesh->FileName.c_str() + " " + mesh->ReflectTexture.c_str() + " " +
                    mesh->ReflectMaskTexture.c_str() + ";";
        for (const auto& effect : part.Effects)
            text += std::string("effect ") + effect->FileName.c_str() + ";";
        for (const auto& [name, animation] : data.Skills.at("wave")->Animations)
            text += std::string("animation ") + name.c_str() + ";";
        for (const auto& effect : data.Skills.at("wave")->Effects)
            text += std::string("skill effect ") + effect->FileName.c_str() + ";";
        return text;
    }

    std::filesystem::path m_outside;
};

TEST_F(ActorEditableScriptPaths, FilesOutsideTheScriptFoldersAreRefusedAndLeaveTheTemplateAsItWas)
{
    open();
    // Gives 'wave' an effect at index 0, so that the ChangeSkEffect case below has a record to
    // change and can fail only for its path.
    ASSERT_EQ(eval("editor:AddSkEffect('wave', 'glow.effect')"), "0");
    const std::string before = templateText();
    // The two blanks after badge.mesh stand before the two reflect texture names, both empty.
    ASSERT_EQ(before, "skin player.skin;mesh badge.mesh  ;effect glow.effect;animation player_idle.anim;"
                      "skill effect glow.effect;");
    // The file inside is readable under the same name, so the "0.0" for its copy below comes from
    // the folder.
    EXPECT_EQ(eval("math.floor(editor:GetEffectLength('glow.effect'))"), "1500");

    struct Case
    {
        const char* call;
        const char* refused;
    };
    // The refusal takes the form of each method's result: 0 for an id, 0.0 for a length, -1 for an
    // index, false for the rest. The Change calls take the new file before the old one.
    const Case cases[] = {
        {"editor:AddMesh(body, '@/badge.mesh')", "0"},
        {"editor:AddMesh(body, '../elsewhere/badge.mesh')", "0"},
        {"editor:ChangeMesh(body, mesh, '@/badge.mesh', 'badge.mesh')", "0"},
        {"editor:AddSkin(body, '@/player.skin')", "0"},
        {"editor:ChangeSkin(body, skin, '@/player.skin', 'player.skin')", "0"},
        {"editor:AddEffect(body, '@/glow.effect')", "0"},
        {"editor:ChangeEffect(body, effect, '@/glow.effect', 'glow.effect')", "0"},
        {"editor:GetEffectLength('@/glow.effect')", "0.0"},
        {"editor:AddSkEffect('wave', '@/glow.effect')", "-1"},
        {"editor:ChangeSkEffect('wave', 0, '@/glow.effect')", "false"},
        {"editor:AddSkAnimation('wave', '@/swing.anim')", "false"},
        {"editor:ChangeSkAnimation('wave', '@/swing.anim', 'player_idle.anim')", "false"},
        {"editor:SetMeshReflectTexture(body, mesh, '@/badge.mesh')", "false"},
        {"editor:SetMeshReflectMaskTexture(body, mesh, '@/badge.mesh')", "false"},
        {"editor:SetSkinReflectTexture(body, skin, '@/badge.mesh')", "false"},
        {"editor:SetSkinReflectMaskTexture(body, skin, '@/badge.mesh')", "false"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Made anew for each case, so it counts this call's messages alone; exactly one means the
        // file was refused once and not tried again by another way.
        const LoggedSince refusals("refused the file");
        EXPECT_EQ(eval(outside(c.call)), c.refused);
        EXPECT_EQ(refusals.count(), 1u);
        EXPECT_EQ(templateText(), before);
    }
    // The loaded elements stay loaded from the game's files.
    const ActorEditable::BodyPartInfo& part = *live(id("body"));
    // The refused Change calls named these very elements. Had one unloaded the old element before
    // checking the new file, its list or pointer would be empty here.
    ASSERT_EQ(part.skins.size(), 1u);
    EXPECT_NE(part.skins[0].mesh, nullptr);
    ASSERT_EQ(part.staticMeshes.size(), 1u);
    EXPECT_NE(part.staticMeshes[0].mesh, nullptr);
    ASSERT_EQ(part.effects.size(), 1u);
    EXPECT_NE(part.effects[0].effect, nullptr);

    // Played directly, an animation the manager does not know is not read from outside either.
    ASSERT_EQ(run(outside("editor:PlaySkAnimation('@/swing.anim', 1)")), "");
    EXPECT_EQ(ZEPH::AnimManager::Instance()->getByName(outside("@/swing.anim").c_str()), nullptr);
}

TEST_F(ActorEditableScriptPaths, AnActorFileOutsideTheScriptFoldersGivesAnEditorWithoutActor)
{
    // The editor outlives its actor, so this reference stays good while getActor() turns null. The
    // second name is tried on an editor that already has no actor.
    ActorEditable& editor = open();
    for (const char* name : {"@/paths.actor", "../elsewhere/paths.actor"})
    {
        SCOPED_TRACE(name);
        const LoggedSince refusals("refused the file");
        ASSERT_EQ(run(outside(std::string("editor:Reload('") + name + "', true)")), "");
        EXPECT_EQ(refusals.count(), 1u);
        EXPECT_EQ(editor.getActor(), nullptr);
        EXPECT_EQ(eval("editor:GetIDs()"), "{}");
        // Refresh reads the actor file again: without an actor it reads nothing.
        ASSERT_EQ(run("editor:Refresh()"), "");
        // Still the count from before Refresh: a second attempt at the refused file would make it
        // 2.
        EXPECT_EQ(refusals.count(), 1u);
        EXPECT_EQ(editor.getActor(), nullptr);
    }
    EXPECT_NE(ActorEditable::lastReloadName(), outside("@/paths.actor").c_str());
    // A refused reload does not spoil the editor; the same one loads the inside file afterwards.
    ASSERT_EQ(run("editor:Reload('paths.actor', true)"), "");
    EXPECT_NE(editor.getActor(), nullptr);
}
}
