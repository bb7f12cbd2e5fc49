#include "client/entity/EntityClientHost.h"

#include "client/network/ClientNetwork.h"

namespace QUADRON
{
std::int32_t EntityClientHost::tickLengthMs() const
{
    // A rate a script set to zero, below or out of range divides nothing: one tick is then 1 ms.
    const float rate = tickRate();
    if (!(rate > 0.0f) || rate > 1000.0f)
        return 1;
    const std::int32_t length = static_cast<std::int32_t>(1000.0f / rate);
    return length > 0 ? length : 1;
}

void EntityClientHost::sendPacket(std::shared_ptr<DataPacket> packet) const
{
    if (ClientNetwork* network = ClientNetwork::Instance())
        network->sendPacket(std::move(packet));
}
}
