// Body-part effects whose files still download: their loads wait on the stream thread and hold
// their records' addresses while the editor adds, changes and removes effects around them.
#include "tests/client/actoredit/ActorEditableTestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceDownloadManager.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace
{
using Editor::ActorEditable;

// The names still downloading, asked by the main thread and the worker.
class DownloadingFiles : public ZEPH::ResourceDownloadManager
{
public:
    // Registers itself as the base's one instance, so a second object would take its place. As a
    // fixture member it exists before SetUp starts the stream thread and outlives the reset of
    // that thread in TearDown.
    DownloadingFiles() { s_pInstance = this; }
    ~DownloadingFiles() override { s_pInstance = nullptr; }
    bool isDownloading(const ZEPH::String& name) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_names.count(name.c_str()) != 0;
    }
    void removeListener(ZEPH::ResourceDownload*) override {}
    void set(std::set<std::string> names)
    {
        // Swapping the whole set under the lock that isDownloading takes means the worker sees
        // either the old names or the new ones.
        std::lock_guard<std::mutex> guard(m_lock);
        m_names = std::move(names);
    }

private:
    std::mutex m_lock;
    std::set<std::string> m_names;
};

// "late.effect" counts as downloading until arrive() is called, while "glow.effect" is readable
// from the start. Both hold the same bytes, so they differ only in when they can load.
class ActorEditableEffectLoads : public ActorEditableScriptTest
{
protected:
    void SetUp() override
    {
        ActorEditableScriptTest::SetUp();
        m_world->writeSkeleton("chain.skel", 3);
        m_world->write("fx.actor", R"(<Actor name="fx" Skeleton="chain.skel"><BodyParts>
  <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"/></BodyParts></Actor>)");
        m_glow = fileBytes(std::string(PELORIN_EDITOR_SKILL_MEDIA) + "/glow.effect");
        m_world->write("glow.effect", m_glow);
        ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
        // The late file is listed for download: it arrives in the download cache.
        m_world->write("res_config.txt", "late.effect=late.effect.0123456789abcdef0123456789abcdef\n");
        ZEPH::FileResourceManager::Instance()->loadResConfigLists();
        m_latePath = ZEPH::FileResourceManager::Instance()->getFullPath("late.effect").c_str();
        // Marked before the stream thread and the editor start, so that no request for the file
        // can find it ready too early.
        m_downloads.set({"late.effect"});
        m_stream = std::make_unique<RunningStreamThread>();
        openEditor("fx.actor");
        setGlobal("body", m_editor->getTemplateBodyParts().begin()->first);
    }
    void TearDown() override
    {
        // The editor goes first, then the delayed actors are destroyed while the stream thread and
        // the effect manager still exist.
        m_editor.reset();
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
        m_stream.reset();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        ActorEditableScriptTest::TearDown();
    }
    void arrive()
    {
        std::filesystem::create_directories(std::filesystem::path(m_latePath).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its name leaves the downloading set. In the other order the worker could open a missing
        // or half-written file.
        std::ofstream(m_latePath, std::ios::binary) << m_glow;
        m_downloads.set({});
    }
    ZEPH::ActorObject& actor() const { return *m_editor->getActor(); }
    // Looked up afresh on each call: adding or removing an effect can move the records, so a
    // pointer kept across such a call may dangle. The body part must be loaded.
    std::vector<ZEPH::ActorObject::Equip_Effect>& records() { return live(id("body"))->effects; }

    DownloadingFiles m_downloads;
    std::unique_ptr<RunningStreamThread> m_stream;
    std::string m_glow;
    std::string m_latePath;
};

TEST_F(ActorEditableEffectLoads, AWaitingEffectCountsAsLoadedAndFollowsItsRecordWhenTheRecordsMove)
{
    const std::uint32_t late = id("editor:AddEffect(body, 'late.effect')");
    ASSERT_NE(late, 0u);
    ASSERT_EQ(records().size(), 1u);
    ASSERT_EQ(actor().m_equipEffectEvents.size(), 1u);
    // Two more effects grow the list past its room: the records move.
    ASSERT_NE(id("editor:AddEffect(body, 'glow.effect')"), 0u);
    ASSERT_NE(id("editor:AddEffect(body, 'glow.effect')"), 0u);
    ASSERT_EQ(records().size(), 3u);
    // The count stays at 1 because the two glow effects leave no waiting load. The map is keyed by
    // record address, so the late load's key has to change when the vector reallocates.
    ASSERT_EQ(actor().m_equipEffectEvents.size(), 1u);
    EXPECT_EQ(actor().m_equipEffectEvents.begin()->first, &records()[0]) << "the load waits under the moved record";

    arrive();
    EXPECT_TRUE(m_stream->respondUntil([&] { return actor().m_equipEffectEvents.empty(); }));
    ASSERT_NE(records()[0].effect, nullptr);
    EXPECT_EQ(records()[0].templateEffect->Id, static_cast<std::int32_t>(late));
    EXPECT_NE(eval("editor:GetEffectProperties(body, " + std::to_string(late) + ")"), "{}");
}

TEST_F(ActorEditableEffectLoads, AnEffectRemovedOrChangedWhileItWaitsLeavesNoEffectBehind)
{
    const std::uint32_t first = id("editor:AddEffect(body, 'late.effect')");
    const std::uint32_t second = id("editor:AddEffect(body, 'late.effect')");
    ASSERT_EQ(actor().m_equipEffectEvents.size(), 2u);
    setGlobal("first", first);
    setGlobal("second", second);
    EXPECT_EQ(eval("editor:RemoveEffect(body, first)"), std::to_string(first));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(actor().m_equipEffectEvents.size(), 1u);
    // Erasing the first record shifts the second from index 1 to index 0, so its waiting load must
    // be filed under the new address.
    EXPECT_EQ(actor().m_equipEffectEvents.begin()->first, &records()[0]);
    // Changed while waiting: the old load goes, the new file loads at once.
    EXPECT_EQ(eval("editor:ChangeEffect(body, second, 'glow.effect', 'late.effect')"), std::to_string(second));
    EXPECT_TRUE(actor().m_equipEffectEvents.empty());
    ASSERT_NE(records()[0].effect, nullptr);
    // Kept to compare by address later: both files have the same content, so only the pointer can
    // show that a stale load replaced the effect.
    ZEPH::EffectSystem* shown = records()[0].effect;

    // The file arrives after: the cancelled loads reach nothing.
    arrive();
    // No condition can be awaited here, since the map is already empty and success means that
    // nothing changes. A few rounds give a leftover load the chance to show itself.
    for (int i = 0; i < 3; ++i)
        m_stream->respondOnce();
    ASSERT_EQ(records().size(), 1u);
    EXPECT_EQ(records()[0].effect, shown);
    EXPECT_TRUE(actor().m_equipEffectEvents.empty());
}
}
