/*
 * Keeps a process-wide record of live buffers, with chains and contiguous copies in separate maps
 * under one mutex. Each address maps to its length and charge, and lookups compare addresses
 * without reading the memory behind them. Taking a chain passes its blocks to the caller, while
 * releasing a copy frees it here.
 */
#include "logic/scriptlib/serialize/LiveBuffers.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace QUADRON::Serialize
{
namespace
{
struct Record
{
    std::int32_t length = 0;
    LUA_REGISTER::NativeCharge charge;
};

// Both script states may pass addresses between them, so the record is process-wide.
struct Registry
{
    std::mutex lock;
    std::unordered_map<const void*, Record> chains;
    std::unordered_map<const void*, Record> copies;
};

Registry& registry()
{
    // Built on first use, which C++ makes thread-safe.
    static Registry instance;
    return instance;
}
}

void LiveBuffers::addChain(Block* first, std::int32_t length, LUA_REGISTER::NativeCharge charge)
{
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    live.chains[first] = Record{length, std::move(charge)};
}

bool LiveBuffers::takeChain(const void* address, Block*& first, std::int32_t& length)
{
    // Lookup and removal share one lock, so of two threads taking the same address only one
    // succeeds and owns the blocks.
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = live.chains.find(address);
    if (found == live.chains.end())
        return false;
    first = static_cast<Block*>(const_cast<void*>(found->first));
    length = found->second.length;
    // Erasing the record also destroys the charge kept in it.
    live.chains.erase(found);
    return true;
}

bool LiveBuffers::findChain(const void* address, const Block*& first, std::int32_t& length)
{
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = live.chains.find(address);
    if (found == live.chains.end())
        return false;
    // The lock ends on return, so the pointer stays good only until the chain is taken and its
    // blocks are freed.
    first = static_cast<const Block*>(found->first);
    length = found->second.length;
    return true;
}

std::uint8_t* LiveBuffers::makeCopy(std::int32_t length, LUA_REGISTER::NativeCharge charge)
{
    // The bytes are uninitialised and the caller fills them, although the copy is already recorded
    // as live on return. When malloc fails nothing is recorded.
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(length)));
    if (!bytes)
        return nullptr;
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    live.copies[bytes] = Record{length, std::move(charge)};
    return bytes;
}

bool LiveBuffers::findCopy(const void* address, const std::uint8_t*& bytes, std::int32_t& length)
{
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = live.copies.find(address);
    if (found == live.copies.end())
        return false;
    bytes = static_cast<const std::uint8_t*>(found->first);
    length = found->second.length;
    return true;
}

bool LiveBuffers::releaseCopy(void* address)
{
    Registry& live = registry();
    {
        std::lock_guard<std::mutex> guard(live.lock);
        // The record goes before the memory does. Freed first, the address could be handed out
        // again by malloc and recorded by another thread, and this erase would then remove the new
        // copy's record. A second release of the same address finds nothing and answers false.
        if (live.copies.erase(address) == 0)
            return false;
    }
    std::free(address);
    return true;
}
}
