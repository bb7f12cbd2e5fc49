/*
 * Checks how the template manager merges, caches, reloads and unloads actor templates read from
 * files. Each test writes its files through an ActorTemplateManagerScope and asks that scope's
 * manager for templates by file name. A merged template combines the file's own records with those
 * of its sub-actors, which override them, and of its parent, which mostly fills gaps. Many checks
 * compare record addresses, because templates share records. RecordingUsers takes the place of the
 * code that the manager informs about reloads and unloads.
 */
#include "tests/engine/actor/ActorTemplateTestSupport.h"

#include "engine/actor/ActorManager.h"
#include "engine/thread/StreamThread.h"

#include <gtest/gtest.h>

namespace ZEPH
{
namespace
{
// The parent for several tests. Its parts get keys of master, slave and level, such as
// "gun.sword.1" for the one with LodName 1. The names "sword" and "shared" also occur in child
// files to show which side wins, and the HitFly marks the parent's version of the shared skill.
const char* const kParent = R"(<Actor name="parent" Skeleton="parent.skeleton" Alpha="0.5" AttackScale="3"
    Originalscale="2 2 2" WoundBone="pw" SoundName1="ps" UpperRootBone="pu" ThreadPriority="7">
  <BodyParts>
    <BodyPart SlaveName="sword" MasterName="gun"><Skin MeshName="parent_sword.skin"/></BodyPart>
    <BodyPart SlaveName="sword" MasterName="gun" LodName="1"/>
    <BodyPart SlaveName="cap" MasterName="hat"/>
    <BodyPart SlaveName="axe" MasterName="gun"/>
  </BodyParts>
  <Anims><Anim Name="p_walk"/><Anim Name="shared"/></Anims>
  <Skills><Skill Name="p_skill"/><Skill Name="shared"><HitFly/></Skill></Skills>
</Actor>)";

class RecordingUsers : public ActorTemplateUsers
{
public:
    // The answer decides the reload: true lets the new template replace the old one, false keeps
    // the old one cached. The pair is recorded in both cases.
    bool RefreshActors(ActorTemplateData* oldTemplate, ActorTemplateData* newTemplate) override
    {
        refreshed.emplace_back(oldTemplate, newTemplate);
        return accept;
    }
    void DestoryActorByTemplateData(ActorTemplateData* data) override { destroyed.push_back(data); }

    bool accept = true;
    // Bare pointers, not owned here. The tests only compare them, since a template may be gone by
    // the time its entry is looked at.
    std::vector<std::pair<ActorTemplateData*, ActorTemplateData*>> refreshed;
    std::vector<ActorTemplateData*> destroyed;
};
}

// The first child has values of its own and no templateType, the second has nothing of its own and
// the type "all". The difference shows in "hat.cap.0", which only the second receives.
TEST(ActorTemplateDataManager, AParentGivesItsRootValuesAndWhatTheTemplateTypeLetsThrough)
{
    ActorTemplateManagerScope scope;
    scope.write("parent.actor", kParent);
    scope.write("gun.actor", R"(<A name="gun" template="parent.actor" Alpha="0.9" Skeleton="own.skeleton"
        UpperRootBone="cu"><BodyParts><BodyPart SlaveName="sword" MasterName="gun"><Skin MeshName="child.skin"/>
        </BodyPart></BodyParts><Skills><Skill Name="shared"/></Skills><Anims><Anim Name="shared"/></Anims></A>)");
    scope.write("all.actor", R"(<A name="all" template="parent.actor" templateType="all"/>)");

    ActorTemplateData* gun = scope.manager().GetActorTemplateData("gun.actor", true);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(keysOf(gun->BodyParts), (std::vector<std::string>{"gun.axe.0", "gun.sword.0", "gun.sword.1"}));
    EXPECT_EQ(gun->BodyParts.at("gun.sword.0")->Skins.at(0)->MeshName, "child.skin") << "the file's own key stays";
    EXPECT_EQ(gun->Alpha, 0.5f) << "the parent's Alpha replaces the file's";
    // AttackScale, Originalscale, WoundBone and SoundName1 are absent from the child file and come
    // from the parent. Skeleton, Name and UpperRootBone, which the child sets, stay its own.
    EXPECT_EQ(gun->AttackScale, 3.0f);
    EXPECT_EQ(gun->Originalscale, Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(gun->WoundBone, "pw");
    EXPECT_EQ(gun->SoundSet.SoundName1, "ps");
    EXPECT_EQ(gun->Skeleton, "own.skeleton");
    EXPECT_EQ(gun->Name, "gun");
    EXPECT_EQ(gun->UpperRootBone, "cu");
    // ThreadPriority is not inherited: the parent file says 7, yet the child has 1.
    EXPECT_EQ(gun->ThreadPriority, 1);
    EXPECT_EQ(gun->Skills.at("shared"), gun->OwnSkills.at("shared")) << "the file's skill over the parent's";
    EXPECT_EQ(gun->Skills.count("p_skill"), 1u);
    // The file's own animations come first, then those of the parent that are not there yet.
    // "shared" plus "p_walk" and "shared" gives two entries, not three.
    EXPECT_EQ(gun->Anims, (ActorTemplateData::AnimList{"shared", "p_walk"}));
    // The level 1 sword comes from the parent and the level 0 sword from the child, so HasLod1 has
    // to be worked out after the merge. For the axe it is false while LodResolved is true, which
    // tells "has none" from "not looked up".
    EXPECT_TRUE(gun->BodyParts.at("gun.sword.0")->HasLod1);
    EXPECT_FALSE(gun->BodyParts.at("gun.axe.0")->HasLod1);
    EXPECT_TRUE(gun->BodyParts.at("gun.axe.0")->LodResolved);
    EXPECT_TRUE(gun->BodyParts.at("gun.sword.1")->HasLod1);

    ActorTemplateData* all = scope.manager().GetActorTemplateData("all.actor", true);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(keysOf(all->BodyParts),
              (std::vector<std::string>{"gun.axe.0", "gun.sword.0", "gun.sword.1", "hat.cap.0"}));
    EXPECT_EQ(all->Skeleton, "parent.skeleton") << "without its own skeleton it takes the parent's";
    // HasSkeleton speaks of the file's own skeleton, so it stays false although Skeleton now holds
    // the inherited name.
    EXPECT_FALSE(all->HasSkeleton);
    // The test never asked for the parent before this; loading its children put it in the cache.
    ActorTemplateData* parent = scope.manager().GetActorTemplateData("parent.actor", false);
    ASSERT_NE(parent, nullptr) << "loaded once and cached";
    EXPECT_EQ(all->BodyParts.at("hat.cap.0"), parent->BodyParts.at("hat.cap.0")) << "shared, not copied";
    // On the parent, ParentChain lists the names of the templates that took it as their parent, in
    // the order they were loaded.
    EXPECT_EQ(parent->ParentChain, (StringVector{"gun", "all"}));
}

// Four files define "gun.sword.0", each with a different skin, so the skin left after the merge
// shows the order of precedence.
TEST(ActorTemplateDataManager, SubActorsOverrideTheFileAndTheParentComesLast)
{
    ActorTemplateManagerScope scope;
    scope.write("parent.actor", kParent);
    scope.write("sub1.actor", R"(<A name="sub1"><BodyParts><BodyPart SlaveName="sword" MasterName="gun">
        <Skin MeshName="sub1.skin"/></BodyPart></BodyParts><Skills><Skill Name="own"/></Skills>
        <Anims><Anim Name="sub_anim"/></Anims></A>)");
    scope.write("sub2.actor", R"(<A name="sub2"><BodyParts><BodyPart SlaveName="sword" MasterName="gun">
        <Skin MeshName="sub2.skin"/></BodyPart></BodyParts></A>)");
    // The list also holds an absent file, the actor's own name and an empty name. None of them
    // makes the load fail, and the sub-actor after the absent one is still merged.
    scope.write("main.actor", R"(<A name="main" template="parent.actor"><SubActors><S f="sub1.actor"/>
        <S f="absent_sub.actor"/><S f="sub2.actor"/><S f="main"/><S f=""/></SubActors>
        <BodyParts><BodyPart SlaveName="sword" MasterName="gun"><Skin MeshName="main.skin"/></BodyPart>
        </BodyParts><Skills><Skill Name="own"/></Skills><Anims><Anim Name="own_anim"/></Anims></A>)");
    ActorTemplateData* main = scope.manager().GetActorTemplateData("main.actor", true);
    ASSERT_NE(main, nullptr) << "a missing sub-actor is skipped";
    EXPECT_EQ(main->BodyParts.at("gun.sword.0")->Skins.at(0)->MeshName, "sub2.skin") << "the last sub-actor wins";
    // The merge changes BodyParts and leaves OwnBodyParts as the file gave it.
    EXPECT_EQ(main->OwnBodyParts.at("gun.sword.0")->Skins.at(0)->MeshName, "main.skin");
    // Different records under one key: the skill from sub1.actor has replaced the file's own in
    // the merged map.
    EXPECT_NE(main->Skills.at("own"), main->OwnSkills.at("own"));
    // Animations are appended, not replaced: own, then sub-actor, then parent.
    EXPECT_EQ(main->Anims, (ActorTemplateData::AnimList{"own_anim", "sub_anim", "p_walk", "shared"}));
    EXPECT_EQ(main->BodyParts.count("gun.axe.0"), 1u);
    EXPECT_EQ(scope.manager().GetActorTemplateData("sub1.actor", false)->SubActorChain, StringVector{"main"});
    EXPECT_EQ(LogCapture::countContaining("[absent_sub.actor] not found."), 1u);
}

TEST(ActorTemplateDataManager, CyclesThroughFilesAreRefusedWhateverTheNames)
{
    ActorTemplateManagerScope scope;
    // Loading a.actor needs b.actor, which needs a.actor again while that load is still under way.
    // The inner request fails first, so b.actor fails and then a.actor, each with one message.
    scope.write("a.actor", R"(<A template="b.actor"/>)");
    scope.write("b.actor", R"(<A template="a.actor"/>)");
    EXPECT_EQ(scope.manager().GetActorTemplateData("a.actor", true), nullptr);
    EXPECT_EQ(LogCapture::countContaining("[b.actor] fail to load ParentTemplate [a.actor]!"), 1u);
    EXPECT_EQ(LogCapture::countContaining("[a.actor] fail to load ParentTemplate [b.actor]!"), 1u);
    EXPECT_EQ(LogCapture::countContaining("mActorTemplateData erase is invalid [a.actor]. "), 1u);

    // Sub-actors naming each other, and a sub-actor whose parent is the including file.
    scope.write("s1.actor", R"(<A name="same"><SubActors><S f="s2.actor"/></SubActors>
        <BodyParts><BodyPart SlaveName="one" MasterName="m"/></BodyParts></A>)");
    scope.write("s2.actor", R"(<A name="same"><SubActors><S f="s1.actor"/></SubActors>
        <BodyParts><BodyPart SlaveName="two" MasterName="m"/></BodyParts></A>)");
    scope.write("m.actor", R"(<A><SubActors><S f="mixed.actor"/></SubActors></A>)");
    scope.write("mixed.actor", R"(<A template="m.actor"/>)");
    // Both files carry the name "same", so a name cannot tell them apart. Unlike a parent cycle,
    // this one does not fail the load: s1.actor ends up with its own part and the one from
    // s2.actor.
    ActorTemplateData* s1 = scope.manager().GetActorTemplateData("s1.actor", true);
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(keysOf(s1->BodyParts), (std::vector<std::string>{"m.one.0", "m.two.0"}));
    EXPECT_NE(scope.manager().GetActorTemplateData("m.actor", true), nullptr);
}

TEST(ActorTemplateDataManager, CachesReloadsAndUnloads)
{
    ActorTemplateManagerScope scope;
    RecordingUsers users;
    scope.manager().setTemplateUsers(&users);
    scope.write("parent.actor", kParent);
    scope.write("child.actor", R"(<A name="child" template="parent.actor"/>)");

    // An empty file name gives null and no template.
    EXPECT_EQ(scope.manager().GetActorTemplateData("", true), nullptr);
    ActorTemplateData* child = scope.manager().GetActorTemplateData("child.actor", true);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(scope.manager().GetActorTemplateData("child.actor", true), child) << "the same template twice";
    EXPECT_EQ(scope.manager().FindOrCreateTemplate("child.actor"), child);

    // The parent goes while the child lives: the child's records are still whole.
    ActorTemplateData* parent = scope.manager().GetActorTemplateData("parent.actor", false);
    // The child shares records with the parent, so unloading the parent must leave those records
    // alive. The next checks read a part and a skill that came from it.
    EXPECT_TRUE(scope.manager().UnloadByFile("parent.actor"));
    EXPECT_EQ(users.destroyed, std::vector<ActorTemplateData*>{parent});
    EXPECT_EQ(child->BodyParts.at("gun.sword.0")->Skins.at(0)->MeshName, "parent_sword.skin");
    EXPECT_EQ(child->Skills.at("shared")->HitFlys.size(), 1u);

    // A reload swaps the template when the users accept.
    EXPECT_TRUE(scope.manager().ReloadTemplate("child.actor"));
    // Must hold before the first pair is read below.
    ASSERT_EQ(users.refreshed.size(), 1u);
    EXPECT_EQ(users.refreshed[0].first, child);
    ActorTemplateData* reloaded = scope.manager().GetActorTemplateData("child.actor", false);
    EXPECT_EQ(reloaded, users.refreshed[0].second);
    // The parent was unloaded above, so the reload has to bring it in again to merge its parts.
    EXPECT_EQ(reloaded->BodyParts.at("gun.sword.0")->Skins.at(0)->MeshName, "parent_sword.skin");

    // Refused by the users, or failing its load, a reload keeps the old template.
    users.accept = false;
    EXPECT_FALSE(scope.manager().ReloadTemplate("child.actor"));
    EXPECT_EQ(scope.manager().GetActorTemplateData("child.actor", false), reloaded);
    scope.write("child.actor", "<broken");
    // The users accept again, so the refusal that follows can only come from the broken file.
    users.accept = true;
    EXPECT_FALSE(scope.manager().ReloadTemplate("child.actor"));
    EXPECT_EQ(scope.manager().GetActorTemplateData("child.actor", false), reloaded);
    // The failed load did not touch the cached template, although a failed load empties the object
    // it fills.
    EXPECT_TRUE(reloaded->IsLoaded.load());
    EXPECT_FALSE(scope.manager().ReloadTemplate("unknown.actor"));

    // Unloading a file that is not cached returns false and logs a message.
    EXPECT_FALSE(scope.manager().UnloadByFile("never.actor"));
    EXPECT_EQ(LogCapture::countContaining("mActorTemplateData erase is invalid [never.actor]. "), 1u);
    EXPECT_TRUE(scope.manager().UnloadByFile("child.actor"));
    EXPECT_EQ(users.destroyed.back(), reloaded);
}

TEST(ActorTemplateDataManager, WhileTheStreamThreadRunsATemplateIsCachedUnloadedAndLoadedOnDemand)
{
    ActorTemplateManagerScope scope;
    scope.write("parent.actor", kParent);
    scope.write("child.actor", R"(<A name="child" template="parent.actor"/>)");
    StreamThread stream;
    // Has to run before the first request: with the stream thread running, FindOrCreateTemplate
    // hands back an entry whose file has not been read.
    stream.Startup();
    ASSERT_TRUE(stream.IsRunning());

    ActorTemplateData* parent = scope.manager().FindOrCreateTemplate("parent.actor");
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(parent->IsLoaded.load());
    EXPECT_TRUE(parent->BodyParts.empty());
    EXPECT_EQ(scope.manager().GetActorTemplateData("missing.actor", false),
              scope.manager().FindOrCreateTemplate("missing.actor"))
        << "cached unloaded even when the file is missing";

    // A cached parent not loaded yet is loaded before it is merged.
    ActorTemplateData* child = scope.manager().GetActorTemplateData("child.actor", true);
    ASSERT_NE(child, nullptr);
    // The same object as above is now filled, so a pointer taken before the load stays usable.
    EXPECT_TRUE(parent->IsLoaded.load());
    EXPECT_EQ(child->BodyParts.count("gun.sword.0"), 1u);
    EXPECT_TRUE(scope.manager().LoadTemplate("parent.actor", parent)) << "already loaded";

    // The entry is made before its file exists. The file is read only in LoadTemplate, so writing
    // it in between is early enough.
    ActorTemplateData* late = scope.manager().FindOrCreateTemplate("late.actor");
    scope.write("late.actor", R"(<A name="late"/>)");
    EXPECT_FALSE(late->IsLoaded.load());
    EXPECT_TRUE(scope.manager().LoadTemplate("late.actor", late));
    EXPECT_EQ(late->Name, "late");
    EXPECT_FALSE(scope.manager().LoadTemplate("missing.actor", scope.manager().FindOrCreateTemplate("missing.actor")));
    stream.Shutdown();
}

TEST(ActorTemplateDataManager, TheDefaultBodyPartQueryReadsTheTemplates)
{
    ActorTemplateManagerScope scope;
    scope.write("hero.actor", R"(<A><BodyParts><BodyPart MasterName="hair" SlaveName="a" DefaultUse="true"/>
        <BodyPart MasterName="hair" SlaveName="b" DefaultUse="true"/><BodyPart MasterName="body" SlaveName="coat"/>
        </BodyParts></A>)");
    ActorManager* actors = Singleton<ActorManager>::create();
    // Two hair parts are marked for default use and the later one, "b", is kept. The body part has
    // no DefaultUse and so gives no entry.
    EXPECT_EQ(actors->getActorDefaultBodyPart("hero.actor"), (ActorManager::BodyPartTable{{"hair", "b"}}));
    EXPECT_TRUE(actors->getActorDefaultBodyPart("missing.actor").empty());
    Singleton<ActorManager>::destroy();
}
}
