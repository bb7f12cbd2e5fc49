#include "logic/scriptlib/serialize/LiveBuffers.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace QUADRON::Serialize
{
namespace
{
// Both script states may pass addresses between them, so the record is process-wide.
struct Registry
{
    std::mutex lock;
    std::unordered_map<const void*, std::int32_t> chains;
    std::unordered_map<const void*, std::int32_t> copies;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
}

void LiveBuffers::addChain(Block* first, std::int32_t length)
{
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    live.chains[first] = length;
}

bool LiveBuffers::takeChain(const void* address, Block*& first, std::int32_t& length)
{
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    const auto found = live.chains.find(address);
    if (found == live.chains.end())
        return false;
    first = static_cast<Block*>(const_cast<void*>(found->first));
    length = found->second;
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
    first = static_cast<const Block*>(found->first);
    length = found->second;
    return true;
}

std::uint8_t* LiveBuffers::makeCopy(std::int32_t length)
{
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(length)));
    if (!bytes)
        return nullptr;
    Registry& live = registry();
    std::lock_guard<std::mutex> guard(live.lock);
    live.copies[bytes] = length;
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
    length = found->second;
    return true;
}

bool LiveBuffers::releaseCopy(void* address)
{
    Registry& live = registry();
    {
        std::lock_guard<std::mutex> guard(live.lock);
        if (live.copies.erase(address) == 0)
            return false;
    }
    std::free(address);
    return true;
}
}
