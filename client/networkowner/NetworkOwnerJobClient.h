#pragma once

#include "logic/world/NetworkOwnerJob.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QUADRON
{
class DataPacket;

// The client's network-owner job: it sends the touching pairs to the game server once a tick,
// colours parts by their owner in the physics debug drawing and routes touches to recordTouch.
class NetworkOwnerJobClient : public NetworkOwnerJob
{
public:
    // Where the pairs' packet goes; the client network's session by default.
    using Sender = std::function<void(std::shared_ptr<DataPacket>)>;

    explicit NetworkOwnerJobClient(Scene* scene, Sender sender = nullptr);

    // One packet of every pending pair, in set order, first id then second; nothing when none.
    void flush() override;
    // The owner's low 32 bits as a packed colour: red in bits 24 to 31, green 16 to 23, blue 8 to 15.
    void onOwnerChanged(BasePart* part, std::uint64_t owner) override;
    void onPartsTouch(BasePart* a, BasePart* b) override;

private:
    Sender m_sender;
};
}
