/*
 * Queues 200 sub-texture requests, then lets one thread deliver their pixels while the main thread
 * calls Update until the pending count reaches zero. The files on disk hold a header only; the
 * pixels come from the thread.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace ZEPH
{
namespace
{
// An uncompressed TGA header of 32 x 32.
std::string tgaHeader()
{
    // Byte 2 is the image type, 12 and 14 are the low bytes of width and height, and 16 is the
    // bits per pixel.
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = 32;
    header[14] = 32;
    header[16] = 32;
    return header;
}

// The stream thread hands pixels over while the main thread's updates scan and retire the
// pending table. Shadow pages have no texture, so the updates need no graphics device.
TEST(MeshBatchPendingThreads, PixelsArriveWhileUpdatesRetireEntries)
{
    TempFolder tree;
    Root* root = Singleton<Root>::create();
    root->getRenderSettings().world().meshPartBatch = true;
    {
        // The inner block ends the renderer and the file manager before the root is destroyed.
        TestRootPaths roots(tree.str("game"), tree.str("root/"), tree.str("cache"));
        FileResourceManager files("pendinggame");
        MeshBatchRenderer batches;
        batches.initialize();
        ASSERT_TRUE(batches.initBatchType(BatchType::Shadow));

        constexpr int Count = 200;
        std::vector<std::string> names;
        for (int n = 0; n < Count; ++n)
        {
            names.push_back("t" + std::to_string(n) + ".tga");
            tree.write("game/" + names.back(), tgaHeader());
            DynamicSubTex request;
            request.name = names.back().c_str();
            request.batchType = static_cast<std::int32_t>(BatchType::Shadow);
            ASSERT_TRUE(batches.appendSubTex(request)) << n;
        }
        ASSERT_EQ(batches.getPendingCount(), std::size_t(Count));

        // 32 x 32 x 4 = 4096 bytes, matching the header. The thread shares this buffer, which
        // outlives it through the join.
        const std::vector<std::uint8_t> pixels(32 * 32 * 4, 7);
        std::thread stream([&] {
            for (const std::string& name : names)
                batches.setSubTexPixels(("textures/" + name).c_str(), 0, pixels.data(), pixels.size());
        });
        // The deadline turns an entry that never retires into a failed count instead of an endless
        // loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (batches.getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline)
            batches.Update(BatchType::Shadow);
        stream.join();
        batches.Update(BatchType::Shadow);
        EXPECT_EQ(batches.getPendingCount(), 0u);
    }
    Singleton<Root>::destroy();
}
}
}
