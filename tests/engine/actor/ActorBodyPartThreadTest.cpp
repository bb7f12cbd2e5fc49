#include "tests/engine/actor/ActorBodyPartTestSupport.h"

#include "engine/actor/ActorThreadEvent.h"
#include "engine/resource/ResourceDownloadManager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace ZEPH
{
namespace
{
// Says which names are still downloading; the worker asks too.
class DownloadingNames : public ResourceDownloadManager
{
public:
    DownloadingNames() { s_pInstance = this; }
    ~DownloadingNames() override { s_pInstance = nullptr; }
    bool isDownloading(const String& name) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_names.count(name.c_str()) != 0;
    }
    void removeListener(ResourceDownload*) override {}
    void set(std::set<std::string> names)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_names = std::move(names);
    }

private:
    std::mutex m_lock;
    std::set<std::string> m_names;
};

// A media actor: its template from the sources, the files it names from the build.
struct MediaActor
{
    const char* label;
    std::string templateFolder;
    const char* templateFile;
    std::vector<std::pair<std::string, const char*>> builtFiles;
    std::size_t entities;
};

void copyInto(const BodyPartWorld& world, const std::string& folder, const char* file)
{
    world.write(file, fileBytes(folder + "/" + file));
}

// The entities the actor wears once prepared, through the synchronous or the threaded path;
// the actor is destroyed afterwards through the manager.
std::vector<EntityLook> preparedEntities(const MediaActor& media, bool threaded)
{
    BodyPartWorld world;
    copyInto(world, media.templateFolder, media.templateFile);
    for (const auto& [folder, file] : media.builtFiles)
        copyInto(world, folder, file);
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(!threaded);
    bool destroyed = false;
    actor->m_destroyCallback = [&] { destroyed = true; };
    actor->prepare(world.templateOf(media.templateFile), false, false, false, false, true);
    EXPECT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared() && actor->m_delayedProcesses.empty(); }));
    EXPECT_EQ(actor->m_threadEvents.empty(), true);
    std::vector<EntityLook> looks = entitiesOf(*actor);
    for (const auto& [master, part] : actor->m_bodyParts)
        for (const ActorObject::Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
                EXPECT_EQ(skin.entity->getSkeleton(), actor->GetSkeleton());
    EXPECT_EQ(actor->m_skinnedEntities.size(), looks.size());
    ActorWorld::destroyActor(actor);
    EXPECT_TRUE(stream.respondUntil([&] { return destroyed; }));
    return looks;
}
}

TEST(ActorBodyPartThreads, MediaActorsWearTheSameEntitiesSynchronouslyAndThreaded)
{
    const std::string engineActors = PELORIN_ENGINE_ACTOR_SOURCES;
    const MediaActor actors[] = {
        {"player", PELORIN_SAMPLE_ACTOR_SOURCES, "player.actor",
         {{PELORIN_SAMPLE_ACTOR_DIR, "player.skel"},
          {PELORIN_SAMPLE_ACTOR_DIR, "player.skin"},
          {PELORIN_SAMPLE_ACTOR_DIR, "player_idle.anim"},
          {PELORIN_SAMPLE_ACTOR_DIR, "player_walk.anim"}},
         1},
        {"empty", engineActors, "empty.actor", {{PELORIN_ENGINE_ACTOR_DIR, "single_bone.skel"}}, 0},
        {"bone error", engineActors, "Error_actor_Bone_error.actor",
         {{PELORIN_ENGINE_ACTOR_DIR, "single_bone.skel"}, {PELORIN_ENGINE_MESH_DIR, "actor_error_marker.skin"}},
         1},
    };
    for (const MediaActor& media : actors)
    {
        SCOPED_TRACE(media.label);
        const std::vector<EntityLook> synchronous = preparedEntities(media, false);
        EXPECT_EQ(synchronous.size(), media.entities);
        EXPECT_EQ(preparedEntities(media, true), synchronous);
    }
}

TEST(ActorBodyPartThreads, AnEquipEffectWaitsForItsDownloadOnTheStreamThread)
{
    BodyPartWorld world;
    DownloadingNames downloads;
    downloads.set({"spark.effect"});
    world.writeSkeleton("chain.skel", 4);
    world.write("fx.actor", R"(<Actor Skeleton="chain.skel"><BodyParts>
  <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><Effect><FileName value="spark.effect"/></Effect>
  </BodyPart></BodyParts></Actor>)");
    const std::string missing = "EquipEffect: Effect file isn't exits. [spark.effect]";
    const std::size_t before = LogCapture::countContaining(missing);
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("fx.actor"), false, false, false, false, true);
    ASSERT_EQ(actor->m_equipEffectEvents.size(), 1u);
    const ActorObject::Equip_Effect* record = &actor->m_bodyParts.begin()->second->effects[0];
    EXPECT_EQ(actor->m_equipEffectEvents.begin()->first, record);
    EXPECT_EQ(LogCapture::countContaining(missing), before) << "no complaint while it downloads";

    // The worker keeps waiting while the file is not there.
    for (int i = 0; i < 5; ++i)
        stream.respondOnce();
    EXPECT_EQ(actor->m_equipEffectEvents.size(), 1u);

    // Once it is, the answer loads the effect again on the main thread.
    world.write("spark.effect", "not yet an effect");
    downloads.set({});
    EXPECT_TRUE(stream.respondUntil([&] { return actor->m_equipEffectEvents.empty(); }));
    EXPECT_EQ(LogCapture::countContaining(missing), before + 1);
    ActorWorld::destroyActor(actor);
}

TEST(ActorBodyPartThreads, ReleasingABodyPartCancelsItsPendingEquipEffect)
{
    BodyPartWorld world;
    DownloadingNames downloads;
    downloads.set({"spark.effect"});
    world.writeSkeleton("chain.skel", 4);
    world.write("fx.actor", R"(<Actor Skeleton="chain.skel"><BodyParts>
  <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><Effect><FileName value="spark.effect"/></Effect>
  </BodyPart></BodyParts></Actor>)");
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("fx.actor"), false, false, false, false, true);
    ASSERT_EQ(actor->m_equipEffectEvents.size(), 1u);
    actor->m_bodyPartList.push_back(actor->m_bodyParts.begin()->second);
    actor->m_bodyParts.clear();
    actor->FreeDeferredBodyParts();
    EXPECT_TRUE(actor->m_equipEffectEvents.empty());
    // The file arrives after the record went: the cancelled event reaches nothing.
    world.write("spark.effect", "not yet an effect");
    downloads.set({});
    EXPECT_TRUE(stream.respondUntil([&] { return stream.thread().GetRequestCount() == 0; }));
    stream.respondOnce();
    EXPECT_TRUE(actor->m_equipEffectEvents.empty());
    ActorWorld::destroyActor(actor);
}
}
