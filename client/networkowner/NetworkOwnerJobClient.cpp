/*
 * Gathers the touching pairs recorded by the base job into one packet per flush, and turns a
 * part's owner into a debug colour. Touches enter through onPartsTouch, wait in m_touchPairs and
 * leave through m_sender, which falls back to the client network.
 */
#include "client/networkowner/NetworkOwnerJobClient.h"

#include "client/network/ClientNetwork.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/BasePart.h"

namespace QUADRON
{
namespace
{
void sendToServer(std::shared_ptr<DataPacket> packet)
{
    // Without a network object the packet is released unsent; flush has already cleared its pairs,
    // so they are not sent again.
    if (ClientNetwork* network = ClientNetwork::Instance())
        network->sendPacket(std::move(packet));
}

float channelOf(std::uint32_t packed, int shift)
{
    // About 1/255, so that a channel byte of 255 becomes 1 and 128 becomes roughly 0.502.
    constexpr float toUnit = 0.003921569f;
    return static_cast<float>((packed >> shift) & 0xFFu) * toUnit;
}
}

NetworkOwnerJobClient::NetworkOwnerJobClient(Scene* scene, Sender sender)
    : NetworkOwnerJob(scene)
    , m_sender(sender != nullptr ? std::move(sender) : Sender(&sendToServer))
{
}

void NetworkOwnerJobClient::flush()
{
    if (m_touchPairs.empty())
        return;
    auto packet = std::make_shared<C2SPacketTouchPairs>();
    for (const TouchPairInfo& pair : m_touchPairs)
    {
        // The list is flat and read two by two: pairs (7, 9) and (7, 12) go out as 7, 9, 7, 12.
        packet->partIds.push_back(pair.first);
        packet->partIds.push_back(pair.second);
    }
    // Cleared before the sender runs, so a touch recorded during the send stays for the next
    // flush.
    m_touchPairs.clear();
    m_sender(std::move(packet));
}

void NetworkOwnerJobClient::onOwnerChanged(BasePart* part, std::uint64_t owner)
{
    if (part == nullptr)
        return;
    const auto packed = static_cast<std::uint32_t>(owner);
    // Bits 0 to 7 are ignored and alpha is fixed at 1: 0xFF800000 gives red 1, green about 0.5 and
    // blue 0.
    part->setDebugColour(ZEPH::Color(channelOf(packed, 24), channelOf(packed, 16), channelOf(packed, 8), 1.0f));
}

void NetworkOwnerJobClient::onPartsTouch(BasePart* a, BasePart* b) { recordTouch(a, b); }
}
