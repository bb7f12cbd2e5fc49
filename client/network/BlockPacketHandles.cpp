#include "client/network/PacketHandlerContext.h"
#include "client/network/S2CPlayerActionPacketHandles.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/world/MapInstance.h"

namespace QUADRON
{
namespace
{
// Beyond this a block update is only marked in the log: it is applied in one go all the same.
constexpr std::size_t LargeBlockUpdate = 500;
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketUpdateBlocks>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketUpdateBlocks");
    MapInstance* map = PacketHandlerContext::currentMap();
    if (map == nullptr)
    {
        ZEPH_LOG_ERROR("update blocks before map create !!!");
        return;
    }
    const auto& blocks = packet->blocks;
    if (blocks.size() > LargeBlockUpdate)
        ZEPH_LOG_INFO("S2CPlayerActionPacketHandles::handlePacket S2CPacketUpdateBlocks too big size = %d",
                      static_cast<int>(blocks.size()));
    for (const auto& block : blocks)
        map->setBlockId(BlockPos{block.x, block.y, block.z}, block.blockId);
}
}
