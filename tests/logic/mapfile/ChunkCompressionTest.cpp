#include "logic/mapfile/ChunkCompression.h"

#include "logic/chunk/MapError.h"
#include "tests/logic/mapfile/MapFileTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace QUADRON
{
namespace
{
ChunkCompression::Bytes streamOf(const std::string& bytes)
{
    ChunkCompression::Bytes stream;
    EXPECT_TRUE(ChunkCompression::deflate(bytes.data(), bytes.size(), stream));
    return stream;
}

ChunkBuffer inflated(const ChunkCompression::Bytes& stream)
{
    return ChunkCompression::inflate(stream.data(), stream.size());
}
}

// A thread lends its inflation space to one result at a time: results held while it inflates
// more stay whole, a refused stream lends nothing, and the space of a dropped result serves the
// next one.
TEST(ChunkCompression, ResultsHeldOrDroppedStayWholeAndADroppedOneLendsItsSpaceOnward)
{
    const std::string a = randomBytes(5000, 1);
    const std::string b = randomBytes(300, 2);
    const ChunkCompression::Bytes streamA = streamOf(a);
    const ChunkCompression::Bytes streamB = streamOf(b);

    std::optional<ChunkBuffer> first = inflated(streamA);
    const std::uint8_t* lentSpace = first->begin();
    const ChunkBuffer second = inflated(streamB);
    EXPECT_THROW(ChunkCompression::inflate(streamA.data(), streamA.size() / 2), MapInvalidFormat);
    EXPECT_NE(second.begin(), lentSpace);
    EXPECT_EQ(bytesOfBuffer(*first), a);
    first.reset();
    EXPECT_THROW(ChunkCompression::inflate(streamB.data(), streamB.size() - 1), MapInvalidFormat);
    const ChunkBuffer third = inflated(streamB);
    EXPECT_EQ(third.begin(), lentSpace);
    EXPECT_EQ(bytesOfBuffer(second), b);
    EXPECT_EQ(bytesOfBuffer(third), b);
}

// The last holder of a result may be another thread, which gives the space back when it drops
// it, and a result outlives the thread that inflated it.
TEST(ChunkCompression, ResultsPassToOtherThreadsAndOutliveTheirOwn)
{
    constexpr int kRounds = 200;
    const std::string blobs[] = {randomBytes(4000, 3), std::string(9000, 'x'), randomBytes(70, 4)};
    const ChunkCompression::Bytes streams[] = {streamOf(blobs[0]), streamOf(blobs[1]), streamOf(blobs[2])};

    std::mutex lock;
    std::condition_variable handed;
    std::optional<ChunkBuffer> slot;
    int wrong = 0;
    std::thread reader([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            std::unique_lock held(lock);
            handed.wait(held, [&] { return slot.has_value(); });
            if (bytesOfBuffer(*slot) != blobs[round % 3])
                ++wrong;
            slot.reset();
            handed.notify_all();
        }
    });
    std::optional<ChunkBuffer> outliving;
    std::thread inflater([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            ChunkBuffer result = inflated(streams[round % 3]);
            std::unique_lock held(lock);
            handed.wait(held, [&] { return !slot.has_value(); });
            slot = std::move(result);
            handed.notify_all();
        }
        outliving = inflated(streams[1]);
    });
    inflater.join();
    reader.join();
    EXPECT_EQ(wrong, 0);
    ASSERT_TRUE(outliving.has_value());
    EXPECT_EQ(bytesOfBuffer(*outliving), blobs[1]);
}
}
