#pragma once

#include "engine/memory/CategorisedAllocPolicy.h"
#include "logic/network/DataPacket.h"
#include "logic/network/UFactory.h"

#include <cstddef>
#include <new>

namespace QUADRON
{
using PacketCreator = UFactory<DataPacket, unsigned short>::Creator;

// The packet classes of one direction by their wire id. The ids of the two directions overlap,
// so a received id only means something together with the factory it is looked up in.
class S2CDataPacketFactory : public UFactory<DataPacket, unsigned short>
{
public:
    // Made on first call, destroyed at exit.
    static S2CDataPacketFactory& instance();
};

class C2SDataPacketFactory : public UFactory<DataPacket, unsigned short>
{
public:
    static C2SDataPacketFactory& instance();
};

// A creator: one T in the engine allocator, or null when the allocator has no room.
template <typename T>
DataPacket* createPacketInEngineMemory()
{
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* block = ZEPH::CategorisedAllocPolicy::allocate(sizeof(T));
    if (block == nullptr)
        return nullptr;
    try
    {
        return new (block) T();
    }
    catch (...)
    {
        ZEPH::CategorisedAllocPolicy::deallocate(block);
        throw;
    }
}
}
