/*
 * Builds a client chunk from a stored record and shares its light and column arrays until one is
 * written. The two own calls are the way to a writable array: they copy it if somebody else holds
 * it too, hand the result to the map and set a flag, which clearChangeFlags drops again.
 * toRawChunk goes the other way and gives out references once more. The light calculation runs
 * through one set of hooks that serves every chunk.
 */
#include "client/world/ChunkClient.h"

#include "client/world/MapInstanceClient.h"

namespace QUADRON
{
namespace
{
// Created on the first call, so hooks can be installed even during the static initialisation of
// another source file.
ChunkClient::LightHooks& installedLightHooks()
{
    static ChunkClient::LightHooks s_hooks;
    return s_hooks;
}

ChunkSectionData sectionsOfRecord(const RawChunkClient& record)
{
    ChunkSectionData sections;
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i] = record.sections[i];
    return sections;
}

// Calling an empty std::function throws std::bad_function_call, so a hook that is not installed is
// skipped.
void runLightHook(const std::function<void(ChunkClient&)>& hook, ChunkClient& chunk)
{
    if (hook)
        hook(chunk);
}
}

void ChunkClient::setLightHooks(LightHooks hooks) { installedLightHooks() = std::move(hooks); }

ChunkClient::ChunkClient(const ChunkPos& position, const RawChunkClient& record)
    : Chunk(position, sectionsOfRecord(record))
    , m_pColumnData(record.clientData)
{
    const std::shared_ptr<SectionLightData>* channels[kLightChannels] = {record.skyLight, record.blockLight1,
                                                                         record.blockLight2, record.blockLight3};
    // Channel 2, section 5 lands at 2 * 16 + 5 = 37. The assignment shares the array and copies no
    // light.
    for (int channel = 0; channel < kLightChannels; ++channel)
        for (int i = 0; i < 16; ++i)
            m_lightArrays[channel * 16 + i] = channels[channel][i];
}

void ChunkClient::initialise(World* world, MapInstance* map)
{
    Chunk::initialise(world, map);
    // Null for a map of another class; registerOwned then records nothing.
    m_pClientMap = dynamic_cast<MapInstanceClient*>(map);
}

bool ChunkClient::loadSections(const ChunkSectionData& sections)
{
    for (std::uint32_t i = 0; i < sections.size(); ++i)
        section(i).setData(sections[i]);
    return true;
}

void ChunkClient::onBlockChanged(PackedBlockPos pos, std::int32_t, std::int32_t newValue)
{
    // The light and the rendering of the block follow with the block renderer.
    updateBlockCollision(pos, static_cast<std::uint32_t>(newValue));
}

RawChunkClient ChunkClient::toRawChunk() const
{
    RawChunkClient record;
    const ChunkSectionData sections = copySectionData();
    std::shared_ptr<SectionLightData>* channels[kLightChannels] = {record.skyLight, record.blockLight1,
                                                                   record.blockLight2, record.blockLight3};
    for (int i = 0; i < 16; ++i)
    {
        record.sections[i] = sections[i];
        for (int channel = 0; channel < kLightChannels; ++channel)
            channels[channel][i] = m_lightArrays[channel * 16 + i];
    }
    record.clientData = m_pColumnData;
    return record;
}

void ChunkClient::clearChangeFlags()
{
    m_nOwnedLightArrays = 0;
    m_bColumnDataOwned = false;
}

void ChunkClient::recalculateLight() { runLightHook(installedLightHooks().recalculate, *this); }

void ChunkClient::resetLightToMaximum() { runLightHook(installedLightHooks().resetToMaximum, *this); }

void ChunkClient::resetLightToDarkness() { runLightHook(installedLightHooks().resetToDarkness, *this); }

void ChunkClient::applyPendingLightUpdates() { runLightHook(installedLightHooks().applyPendingUpdates, *this); }

std::uint32_t ChunkClient::getVisibilityWord(int section) const
{
    return m_pColumnData ? m_pColumnData->visibility[section] : ChunkClientData::kDefaultVisibility;
}

// Registration gives the map a second reference, so without the bit each later call would see a
// use count above 1 and copy again. While the bit is set, writes reach the very object that was
// registered.
SectionLightData& ChunkClient::ownLightArray(int channel, int section)
{
    const int index = channel * 16 + section;
    std::shared_ptr<SectionLightData>& array = m_lightArrays[index];
    // Indices run from 0 to 63, so the arrays exactly fill the mask; a 32-bit one would make the
    // shift undefined from index 32 on.
    const std::uint64_t bit = std::uint64_t(1) << index;
    if ((m_nOwnedLightArrays & bit) == 0)
    {
        if (!array)
        {
            array = std::make_shared<SectionLightData>();
            array->header = 1; // a zero header reads as an absent array
        }
        else if (array.use_count() > 1)
            array = std::make_shared<SectionLightData>(*array);
        registerOwned(index, array);
        m_nOwnedLightArrays |= bit;
    }
    return *array;
}

ChunkClientData& ChunkClient::ownColumnData()
{
    if (!m_bColumnDataOwned)
    {
        if (!m_pColumnData)
            m_pColumnData = std::make_shared<ChunkClientData>();
        else if (m_pColumnData.use_count() > 1)
            m_pColumnData = std::make_shared<ChunkClientData>(*m_pColumnData);
        registerOwned(kColumnDataIndex, m_pColumnData);
        m_bColumnDataOwned = true;
    }
    return *m_pColumnData;
}

void ChunkClient::registerOwned(int index, std::shared_ptr<const void> array)
{
    if (m_pClientMap != nullptr)
        m_pClientMap->registerArray(getPosition(), index, std::move(array));
}
}
