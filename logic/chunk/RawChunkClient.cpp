#include "logic/chunk/RawChunkClient.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
template <typename T>
bool allNull(const std::shared_ptr<T> (&pointers)[16])
{
    return std::all_of(std::begin(pointers), std::end(pointers), [](const auto& p) { return !p; });
}

// Every twin beside the record's slot it stands for.
template <typename Twins, typename Record, typename Visit>
void forEachSlot(Twins& twins, Record& record, Visit&& visit)
{
    for (int i = 0; i < 16; ++i)
    {
        visit(twins.sections[i], record.sections[i]);
        visit(twins.skyLight[i], record.skyLight[i]);
        visit(twins.blockLight1[i], record.blockLight1[i]);
        visit(twins.blockLight2[i], record.blockLight2[i]);
        visit(twins.blockLight3[i], record.blockLight3[i]);
    }
    visit(twins.clientData, record.clientData);
}
}

ChunkClientData::ChunkClientData()
{
    std::fill(std::begin(visibility), std::end(visibility), kDefaultVisibility);
}

bool ChunkClientData::isDefault() const
{
    return updates.empty() &&
           std::all_of(std::begin(visibility), std::end(visibility),
                       [](std::uint32_t word) { return word == kDefaultVisibility; }) &&
           std::all_of(std::begin(heights), std::end(heights), [](std::uint16_t value) { return value == 0; });
}

bool RawChunkClient::isEmpty() const
{
    return allNull(sections) && allNull(skyLight) && allNull(blockLight1) && allNull(blockLight2) &&
           allNull(blockLight3) && (!clientData || clientData->isDefault());
}

void RawChunkClientWeak::remember(const RawChunkClient& record)
{
    forEachSlot(m_twins, record, [](auto& twin, const auto& pointer) { twin = pointer; });
}

void RawChunkClientWeak::share(RawChunkClient& record)
{
    // The twins and their counts are mostly cold by the time a chunk is read again. Asking for
    // all of the twins' lines at once and reading every count before updating any lets the
    // misses overlap; each count update below is a locked instruction, which would otherwise
    // wait out the next miss before it alone.
    const char* bytes = reinterpret_cast<const char*>(&m_twins);
    for (std::size_t offset = 0; offset < sizeof m_twins; offset += 64)
        __builtin_prefetch(bytes + offset);
    bool alive[kSlots];
    int slot = 0;
    forEachSlot(m_twins, record, [&](const auto& twin, const auto&) { alive[slot++] = !twin.expired(); });
    slot = 0;
    forEachSlot(m_twins, record, [&](auto& twin, auto& pointer) {
        if (alive[slot++])
            if (auto held = twin.lock())
            {
                pointer = std::move(held);
                return;
            }
        twin = pointer;
    });
}
}
