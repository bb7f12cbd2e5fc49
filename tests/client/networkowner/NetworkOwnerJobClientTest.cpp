/*
 * Checks the client job that gathers touching part pairs for the server and colours part bodies by
 * their owner. Its packets go to a callback that stores them in a vector, so a test sees exactly
 * what each flush sends without any network.
 */
#include "client/networkowner/NetworkOwnerJobClient.h"
#include "logic/network/PacketCatalogue.h"
#include "tests/logic/world/part/PartTestSupport.h"

#include <vector>

namespace PartTest
{
namespace
{
class NetworkOwnerJobClientTest : public PartFixture
{
protected:
    // The callback touches the vector only when the job sends something, so the job can be
    // constructed before the member it fills.
    QUADRON::NetworkOwnerJobClient job{nullptr, [this](std::shared_ptr<QUADRON::DataPacket> packet) {
                                           sent.push_back(std::move(packet));
                                       }};
    std::vector<std::shared_ptr<QUADRON::DataPacket>> sent;
};

TEST_F(NetworkOwnerJobClientTest, PendingPairsGoOutAsOneListInSetOrder)
{
    BoxPart* parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i] = addPart(ZEPH::Vector3(static_cast<float>(i), 0, 0));
    // Four touches make three pairs: a pair has no direction, so (1, 2) and (2, 1) are one, and
    // (3, 0) is stored as (0, 3) with the smaller id first.
    job.onPartsTouch(parts[3], parts[0]);
    job.onPartsTouch(parts[1], parts[2]);
    job.onPartsTouch(parts[0], parts[1]);
    job.onPartsTouch(parts[2], parts[1]);
    job.flush();
    ASSERT_EQ(sent.size(), 1u);
    const auto* packet = dynamic_cast<const QUADRON::C2SPacketTouchPairs*>(sent.front().get());
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->getPacketId(), 11);
    const std::int64_t id[4] = {parts[0]->getInstanceID(), parts[1]->getInstanceID(), parts[2]->getInstanceID(),
                                parts[3]->getInstanceID()};
    // Instance ids grow with creation: the set orders the pairs (0, 1), (0, 3), (1, 2).
    const std::vector<std::int64_t> expected = {id[0], id[1], id[0], id[3], id[1], id[2]};
    EXPECT_EQ(std::vector<std::int64_t>(packet->partIds.begin(), packet->partIds.end()), expected);
    // A flush empties the set, which is why the second flush below has nothing to send.
    EXPECT_TRUE(job.getTouchPairs().empty());
    job.flush();
    EXPECT_EQ(sent.size(), 1u) << "nothing pending, nothing sent";
}

TEST_F(NetworkOwnerJobClientTest, TheOwnerColoursThePartsBodyInTheDebugDrawing)
{
    BoxPart* part = addPart(ZEPH::Vector3(0, 0, 0));
    // The owner's number is read as colour bytes from the top: FF, 00, 00 give red 1, green 0 and
    // blue 0, and the lowest byte is not part of the colour checked here.
    job.onOwnerChanged(part, 0xFF000000u);
    btVector3 colour;
    ASSERT_TRUE(part->getCollider()->getCustomDebugColor(colour));
    EXPECT_FLOAT_EQ(colour.x(), 1.0f);
    EXPECT_FLOAT_EQ(colour.y(), 0.0f);
    EXPECT_FLOAT_EQ(colour.z(), 0.0f);
    // The low half is 00FF8000, so green is FF, or 1.0, and blue is 80, or 128 / 255. The upper
    // half, 123456FF, must not leak in.
    job.onOwnerChanged(part, 0x123456FF00FF8000ull);
    ASSERT_TRUE(part->getCollider()->getCustomDebugColor(colour));
    EXPECT_NEAR(colour.y(), 1.0f, 1e-6f) << "only the low 32 bits count";
    EXPECT_NEAR(colour.z(), 128.0f / 255.0f, 1e-6f);
}
}
}
