/*
 * Runs a mesh object's preparation against a real stream thread, so that loading and answering are
 * two separate moments. The test asks for the rock, waits in loaded() while the response stays
 * queued, closes the map in that gap, and then lets RespondEvents finish the preparation.
 */
#include "tests/client/scene/StaticMeshObjectClientFixture.h"

#include "engine/thread/StreamThread.h"

#include <chrono>
#include <thread>

namespace StaticMeshObjectClientTesting
{
namespace
{
class StaticMeshObjectClientStream : public StaticMeshObjectClientFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the stream thread and goes down after it.
        StaticMeshObjectClientFixture::SetUp();
        stream = std::make_unique<ZEPH::StreamThread>();
        stream->Startup();
    }
    void TearDown() override
    {
        stream->Shutdown();
        stream.reset();
        StaticMeshObjectClientFixture::TearDown();
    }
    // Waits until the stream thread has loaded everything asked of it, answering nothing.
    bool loaded()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Both conditions count: with nothing asked for there is never a response, so the wait
        // runs into the deadline and gives false.
        while (stream->GetRequestCount() != 0 || stream->GetRespondCount() == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::unique_ptr<ZEPH::StreamThread> stream;
};
}

TEST_F(StaticMeshObjectClientStream, AMapReleasedBetweenTheLoadAndThePreparationGetsNoCollision)
{
    loadScene(MapId);
    StaticMeshObjectClient& rock = object("1");
    rock.prepare();
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(rock.isPrepared());
    ASSERT_NE(rock.getConvex(), nullptr);
    EXPECT_TRUE(rock.getConvex()->getCollider().hasShape());
    // The hull is already loaded here, so the missing collider id below comes from the closed map
    // alone.
    map->close();
    stream->RespondEvents();
    EXPECT_TRUE(rock.isPrepared());
    EXPECT_EQ(rock.getConvex()->getColliderId(), -1);
    EXPECT_TRUE(map->getAddedCollisionObjects().empty());
}
}
