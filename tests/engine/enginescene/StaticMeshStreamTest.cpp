/*
 * Runs the static mesh scene with a live stream thread, so prepare() only requests a load and an
 * object becomes prepared when the main thread answers the events. The tests request a batch, call
 * drain() and then check the result. Two of them destroy the scene in between, after a different
 * delay in each round, to meet the loads at different stages.
 */
#include "tests/engine/enginescene/StaticMeshSceneFixture.h"

#include "engine/enginescene/MergeModelEntity.h"
#include "engine/thread/StreamThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ZEPH
{
namespace
{
struct StaticMeshStream : StaticMeshScene
{
    std::unique_ptr<StreamThread> stream;

    void SetUp() override
    {
        StaticMeshScene::SetUp();
        stream = std::make_unique<StreamThread>();
        stream->Startup();
    }
    void TearDown() override
    {
        // The thread stops before the base tears down the scene and the mesh manager that its
        // loads work with.
        stream->Shutdown();
        stream.reset();
        StaticMeshScene::TearDown();
    }
    // Answers the stream thread's events until it has nothing left, or the deadline passes.
    bool drain()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            stream->RespondEvents();
            // One count alone is not enough: a request the thread has finished may still have an
            // answer waiting to be run here.
            if (stream->GetUnfinishedRequestCount() == 0 && stream->GetRespondCount() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<ExposedStaticMesh*> makeMany(int count)
    {
        std::vector<ExposedStaticMesh*> objects;
        // Even numbers get the mesh with a low-detail twin and odd ones the mesh without, so a
        // batch of 40 mixes 20 of each.
        for (int i = 0; i < count; ++i)
            objects.push_back(make("o" + std::to_string(i), i % 2 == 0 ? "rock.mesh" : "lone.mesh"));
        return objects;
    }
};
}

TEST_F(StaticMeshStream, MeshesLoadOnTheStreamThreadAndAreBuiltOnTheMainThread)
{
    std::vector<ExposedStaticMesh*> objects = makeMany(40);
    for (ExposedStaticMesh* object : objects)
    {
        // Still unprepared even if the thread has loaded the mesh already, because the answer runs
        // only inside drain().
        object->prepare();
        EXPECT_FALSE(object->isPrepared());
    }
    ASSERT_TRUE(drain());
    for (ExposedStaticMesh* object : objects)
    {
        EXPECT_TRUE(object->isPrepared()) << object->getName();
        EXPECT_EQ(object->hasLowLOD(), object->getResource() == "rock.mesh");
    }
}

TEST_F(StaticMeshStream, DestroyingTheSceneMidLoadLetsTheLoadsEndFirst)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        for (ExposedStaticMesh* object : makeMany(40))
            object->prepare();
        // Some loads have run, some not; none is answered yet.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        // The TestScene itself stays alive, so the next round fills it again under the same names.
        // The object pointers of this round must not be used after this call.
        scene->DestroyScene();
        EXPECT_TRUE(scene->getGameObjects().empty());
        ASSERT_TRUE(drain());
    }
}
}

namespace ZEPH
{
namespace
{
// Registers all placements with the scene's merged entity before the caller prepares any of them,
// so that the merged mesh is built from the full set.
std::vector<ExposedStaticMesh*> placeMerged(StaticMeshStream& test, int count)
{
    std::vector<ExposedStaticMesh*> objects;
    for (int i = 0; i < count; ++i)
    {
        ExposedStaticMesh* object = test.make("m" + std::to_string(i), "rock.mesh");
        object->setMerged(test.scene->mergeGameObject("rock.mesh", object->getWorldMatrix(), object));
        objects.push_back(object);
    }
    return objects;
}
}

TEST_F(StaticMeshStream, AMergedEntityLoadsOnTheStreamThreadBeforeItsPlacements)
{
    std::vector<ExposedStaticMesh*> objects = placeMerged(*this, 3);
    for (ExposedStaticMesh* object : objects)
        object->prepare();
    const MergeModelEntity* entity = scene->getMergedEntity("rock.mesh");
    ASSERT_NE(entity, nullptr);
    // Requested, and loaded already if the stream thread was quick; prepared only on the main thread.
    const std::int32_t requested = entity->getState();
    // Compares one snapshot of the state, as the stream thread may change it between two reads.
    EXPECT_TRUE(requested == MergeModelEntity::PrepareRequested || requested == MergeModelEntity::Loaded)
        << requested;
    ASSERT_TRUE(drain());
    EXPECT_EQ(entity->getState(), MergeModelEntity::Prepared);
    // The placements share one group holding their vertices together: 3 placements of a
    // one-triangle mesh give 3 * 3 = 9.
    ASSERT_EQ(entity->getGroups().size(), 1u);
    EXPECT_EQ(entity->getGroups()[0][0].vertexCount, 9u);
    for (ExposedStaticMesh* object : objects)
        EXPECT_TRUE(object->isPrepared());
}

TEST_F(StaticMeshStream, DestroyingTheSceneWhileItsMergedEntityLoadsWaitsForTheLoad)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        for (ExposedStaticMesh* object : placeMerged(*this, 3))
            object->prepare();
        // The delay grows from 0 to 800 microseconds over the five rounds.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
        scene->DestroyScene();
        // The merged entity goes with the scene's contents, so the next round merges from nothing.
        EXPECT_EQ(scene->getMergedEntity("rock.mesh"), nullptr);
        ASSERT_TRUE(drain());
    }
}
}
