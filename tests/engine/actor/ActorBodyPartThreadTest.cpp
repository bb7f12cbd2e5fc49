/*
 * Checks body part loading together with a running stream thread: first that threaded and
 * synchronous actors end up with equal entities, then how an equip effect waits for a file that is
 * still downloading. Preparing such an actor records an event under the effect's record, the
 * worker holds it until the file is there, and a respond call on the main thread loads the effect
 * again. Releasing the body part has to take the event out, so that a late answer finds no freed
 * record. In each test the world and the download names are declared before the stream thread, so
 * the thread ends first.
 */
#include "tests/engine/actor/ActorBodyPartTestSupport.h"

#include "engine/actor/ActorThreadEvent.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace ZEPH
{
namespace
{
// Says which names are still downloading; the worker's file test asks too. A name may be
// downloading again when the main thread asks, as a download restarted meanwhile would be.
class DownloadingNames : public ResourceDownloadManager
{
public:
    // Makes this object the manager's instance for as long as it lives. It must therefore outlive
    // the thread that asks it.
    DownloadingNames() { s_pInstance = this; }
    ~DownloadingNames() override { s_pInstance = nullptr; }
    // Both threads call this, hence the lock. Questions from the main thread are counted and look
    // in m_againOnMain first; the worker sees m_names alone. So a name can be finished for the
    // worker and still be downloading for the main thread.
    bool isDownloading(const String& name) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (std::this_thread::get_id() == m_mainThread)
        {
            ++m_mainAsks;
            if (m_againOnMain.count(name.c_str()) != 0)
                return true;
        }
        return m_names.count(name.c_str()) != 0;
    }
    void downloadAgainOnMain(std::set<std::string> names)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_againOnMain = std::move(names);
    }
    int mainAsks()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_mainAsks;
    }
    void removeListener(ResourceDownload*) override {}
    // Replaces the whole set, so an empty one ends all downloads at once.
    void set(std::set<std::string> names)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_names = std::move(names);
    }

private:
    // Guards the two sets and the counter. The thread id never changes after construction and
    // needs no lock.
    std::mutex m_lock;
    std::set<std::string> m_names;
    std::set<std::string> m_againOnMain;
    int m_mainAsks = 0;
    // Taken at construction, so the object has to be made on the thread that later handles the
    // answers.
    const std::thread::id m_mainThread = std::this_thread::get_id();
};

// A media actor: its template from the sources, the files it names from the build.
struct MediaActor
{
    const char* label;
    std::string templateFolder;
    const char* templateFile;
    std::vector<std::pair<std::string, const char*>> builtFiles;
    // How many entities the prepared actor should wear; 0 is a valid expectation.
    std::size_t entities;
};

// The name as a listed resource of the game, which a download stores in the cache; answers the
// cached file's path.
std::string listForDownload(const BodyPartWorld& world, const std::string& name)
{
    // The list has to be written before the manager is told to load it, and the path is asked for
    // last, when the name is already listed.
    world.write("res_config.txt", name + "=" + name + ".0123456789abcdef0123456789abcdef\n");
    FileResourceManager::Instance()->loadResConfigLists();
    return FileResourceManager::Instance()->getFullPath(name.c_str()).c_str();
}

void arrive(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when this
    // returns.
    std::ofstream(path, std::ios::binary) << "not yet an effect";
}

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
    // The argument asks for a synchronous actor, which is why the flag is negated.
    ActorObject* actor = ActorWorld::makeActor(!threaded);
    bool destroyed = false;
    actor->m_destroyCallback = [&] { destroyed = true; };
    actor->prepare(world.templateOf(media.templateFile), false, false, false, false, true);
    // Respond calls have to go on until the actor is prepared and its delayed work is done.
    // Reading the entities earlier could miss some on the threaded path.
    EXPECT_TRUE(stream.respondUntil([&] { return actor->IsActorPrepared() && actor->m_delayedProcesses.empty(); }));
    EXPECT_EQ(actor->m_threadEvents.empty(), true);
    std::vector<EntityLook> looks = entitiesOf(*actor);
    for (const auto& [master, part] : actor->m_bodyParts)
        for (const ActorObject::Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
            {
                EXPECT_EQ(skin.entity->getSkeleton(), actor->GetSkeleton());
            }
    // The two counts agree because these actors wear skins only; entitiesOf would count static
    // meshes as well.
    EXPECT_EQ(actor->m_skinnedEntities.size(), looks.size());
    ActorWorld::destroyActor(actor);
    // The callback writes to a local variable, so the function must not return before it has run.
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
        // Without this count, two paths that both load nothing would pass as equal.
        EXPECT_EQ(synchronous.size(), media.entities);
        EXPECT_EQ(preparedEntities(media, true), synchronous);
    }
}

TEST(ActorBodyPartThreads, AnEquipEffectWaitsForItsDownloadOnTheStreamThread)
{
    BodyPartWorld world;
    DownloadingNames downloads;
    // Set before prepare, which otherwise would report the file as missing at once and record no
    // event.
    downloads.set({"spark.effect"});
    world.writeSkeleton("chain.skel", 4);
    world.write("fx.actor", R"(<Actor Skeleton="chain.skel"><BodyParts>
  <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><Effect><FileName value="spark.effect"/></Effect>
  </BodyPart></BodyParts></Actor>)");
    const LoggedSince missing("EquipEffect: Effect file isn't exits. [spark.effect]");
    const std::string cached = listForDownload(world, "spark.effect");
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("fx.actor"), false, false, false, false, true);
    ASSERT_EQ(actor->m_equipEffectEvents.size(), 1u);
    const ActorObject::Equip_Effect* record = &actor->m_bodyParts.begin()->second->effects[0];
    // The event is filed under the address of the effect record, so the record must stay in place
    // while the event is pending.
    EXPECT_EQ(actor->m_equipEffectEvents.begin()->first, record);
    EXPECT_EQ(missing.count(), 0u) << "no complaint while it downloads";

    // The worker keeps waiting while the file is not there.
    for (int i = 0; i < 5; ++i)
        stream.respondOnce();
    EXPECT_EQ(actor->m_equipEffectEvents.size(), 1u);

    // Once it is, the answer loads the effect again on the main thread.
    arrive(cached);
    // The file is put in place before the name is cleared. In the other order the worker could
    // find the download finished and the file absent.
    downloads.set({});
    EXPECT_TRUE(stream.respondUntil([&] { return actor->m_equipEffectEvents.empty(); }));
    // No effect system answers the name, so the second attempt ends in the complaint held back
    // before. Its single line proves that the load ran again.
    EXPECT_EQ(missing.count(), 1u);
    ActorWorld::destroyActor(actor);
}

// The file arrives, but when the answer asks again the name is downloading once more: the
// answer waits again under a new event, which the record keeps, so that releasing the body part
// still cancels it.
TEST(ActorBodyPartThreads, AnEffectDownloadingAgainWhenItsAnswerComesWaitsUnderItsRecord)
{
    BodyPartWorld world;
    DownloadingNames downloads;
    downloads.set({"spark.effect"});
    world.writeSkeleton("chain.skel", 4);
    world.write("fx.actor", R"(<Actor Skeleton="chain.skel"><BodyParts>
  <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><Effect><FileName value="spark.effect"/></Effect>
  </BodyPart></BodyParts></Actor>)");
    const std::string cached = listForDownload(world, "spark.effect");
    RunningStreamThread stream;
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("fx.actor"), false, false, false, false, true);
    ASSERT_EQ(actor->m_equipEffectEvents.size(), 1u);
    // The first question came from prepare itself, so the answer's question will be the second.
    ASSERT_EQ(downloads.mainAsks(), 1);
    // Must be in force before the file arrives, or the answer could come through while the name
    // counts as finished.
    downloads.downloadAgainOnMain({"spark.effect"});
    arrive(cached);
    downloads.set({});
    EXPECT_TRUE(stream.respondUntil([&] { return downloads.mainAsks() == 2; }));
    EXPECT_EQ(actor->m_equipEffectEvents.size(), 1u) << "the new event stays recorded";
    actor->m_bodyPartList.push_back(actor->m_bodyParts.begin()->second);
    actor->m_bodyParts.clear();
    actor->FreeDeferredBodyParts();
    EXPECT_TRUE(actor->m_equipEffectEvents.empty());
    // The cancelled event is answered, if at all, without its record.
    downloads.downloadAgainOnMain({});
    for (int i = 0; i < 3; ++i)
        stream.respondOnce();
    // Still two questions: had the cancelled event reached the loading code, it would have asked a
    // third time.
    EXPECT_EQ(downloads.mainAsks(), 2);
    ActorWorld::destroyActor(actor);
}

// Here the part is released while the download is still running, before the worker has had
// anything to answer.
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
    // Waits until the worker has finished with the cancelled request. The extra round after it
    // handles an answer that might still be queued.
    EXPECT_TRUE(stream.respondUntil([&] { return stream.thread().GetUnfinishedRequestCount() == 0; }));
    stream.respondOnce();
    EXPECT_TRUE(actor->m_equipEffectEvents.empty());
    ActorWorld::destroyActor(actor);
}
}
