/*
 * Runs a script call that sends a text and compares the packet caught by the send hook, once
 * written to a bit stream, with the expected bytes.
 */
#include "logic/network/PacketCatalogue.h"
#include "tests/client/world/WorldClientTestSupport.h"

#include <string>
#include <vector>

namespace WorldClientTest
{
// The text field of the script packet, read from the send hook: its length as a varint, then
// the bytes as they are.
TEST_F(WorldClientFixture, SendScriptPacketWritesTheTextsLengthAndBytes)
{
    struct Case
    {
        std::size_t length;
        std::vector<unsigned char> lengthField;
    };
    // 300 is 2 * 128 + 44: the low seven bits come first with the continuation bit set, 0x2C |
    // 0x80 = 0xAC, then 0x02.
    const Case cases[] = {{0, {0x00}}, {300, {0xAC, 0x02}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::shared_ptr<QUADRON::DataPacket> sent;
        QUADRON::WorldClient::setPacketSender([&](std::shared_ptr<QUADRON::DataPacket> packet) { sent = std::move(packet); });
        const std::string text(c.length, 'q');
        run("World.CurWorld:SendScriptPacket('" + text + "')");
        // The hook captures this iteration's sent by reference, so it is taken off before an
        // assertion can leave the scope.
        QUADRON::WorldClient::setPacketSender(nullptr);
        ASSERT_NE(sent, nullptr);
        RakNet::BitStream stream;
        sent->write(&stream);
        std::vector<unsigned char> expected = c.lengthField;
        expected.insert(expected.end(), text.begin(), text.end());
        const unsigned char* data = stream.GetData();
        EXPECT_EQ(std::vector<unsigned char>(data, data + stream.GetNumberOfBytesUsed()), expected);
    }
}
}
