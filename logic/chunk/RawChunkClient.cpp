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

template <typename T>
void rememberOne(std::weak_ptr<T>& twin, const std::shared_ptr<T>& pointer)
{
    twin = pointer;
}

template <typename T>
void shareOne(std::weak_ptr<T>& twin, std::shared_ptr<T>& pointer)
{
    if (std::shared_ptr<T> alive = twin.lock())
        pointer = std::move(alive);
    else
        twin = pointer;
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
    for (int i = 0; i < 16; ++i)
    {
        rememberOne(m_sections[i], record.sections[i]);
        rememberOne(m_skyLight[i], record.skyLight[i]);
        rememberOne(m_blockLight1[i], record.blockLight1[i]);
        rememberOne(m_blockLight2[i], record.blockLight2[i]);
        rememberOne(m_blockLight3[i], record.blockLight3[i]);
    }
    rememberOne(m_clientData, record.clientData);
}

void RawChunkClientWeak::share(RawChunkClient& record)
{
    for (int i = 0; i < 16; ++i)
    {
        shareOne(m_sections[i], record.sections[i]);
        shareOne(m_skyLight[i], record.skyLight[i]);
        shareOne(m_blockLight1[i], record.blockLight1[i]);
        shareOne(m_blockLight2[i], record.blockLight2[i]);
        shareOne(m_blockLight3[i], record.blockLight3[i]);
    }
    shareOne(m_clientData, record.clientData);
}
}
