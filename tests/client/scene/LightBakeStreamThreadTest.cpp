#include "tests/client/scene/LightBakeTestSupport.h"

#include <atomic>
#include <thread>

namespace QUADRON
{
namespace
{
class LightBakeStreamThread : public LightBakeTest::Fixture
{
};
}

// Meshes loading on the stream thread read records while the main thread loads and clears the
// table: each read answers a whole record or the defaults, never a freed one.
TEST_F(LightBakeStreamThread, ReadsRecordsWhileTheMainThreadLoadsAndClears)
{
    writeBakeFile("level.json", R"({"bake":[{"id":1,"meshId":3,"imageName":"asset/bake/level_0.png"},)"
                                R"({"id":2,"meshId":4,"imageName":"asset/bake/level_1.png"}]})");
    std::atomic<bool> done{false};
    std::atomic<std::size_t> seen{0};
    std::thread stream([&] {
        while (!done.load())
        {
            const BakeRecord& record = bake->getRecord(1);
            EXPECT_TRUE(record.valid ? record.imageName == "asset/bake/level_0.png" : record.imageName.empty());
            seen += record.valid ? 1 : 0;
            EXPECT_LE(bake->getImageIndex("asset/bake/level_1.png"), 2u);
            bake->makeKey(1, 3);
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        bake->loadBakeFile("", false);
        bake->clear();
    }
    bake->loadBakeFile("", false);
    while (seen.load() == 0)
        std::this_thread::yield();
    done = true;
    stream.join();
}
}
