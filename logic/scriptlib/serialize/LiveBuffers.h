#pragma once

#include "engine/script/NativeCharge.h"
#include "logic/scriptlib/serialize/BlockChain.h"

#include <cstdint>

namespace QUADRON::Serialize
{
// The chains and contiguous copies this library has handed out and not yet seen spent. Scripts
// hold them as bare addresses; an address is used only when it is found here, with the length
// recorded at its making, so a spent, foreign or forged address never reaches memory. An
// address is never collected: what a script made stays charged to its state (the charge kept
// with the record) until the buffer is spent.
class LiveBuffers
{
public:
    static void addChain(Block* first, std::int32_t length, LUA_REGISTER::NativeCharge charge = {});
    // Removes the chain and gives its length; false when address is not a live chain.
    static bool takeChain(const void* address, Block*& first, std::int32_t& length);
    // The chain stays live.
    static bool findChain(const void* address, const Block*& first, std::int32_t& length);

    // A new contiguous copy of length bytes (std::malloc), recorded as live; null when memory is out.
    static std::uint8_t* makeCopy(std::int32_t length, LUA_REGISTER::NativeCharge charge = {});
    static bool findCopy(const void* address, const std::uint8_t*& bytes, std::int32_t& length);
    // For the code that takes over a copy: forgets it and frees it; false when not a live copy.
    static bool releaseCopy(void* address);
};
}
