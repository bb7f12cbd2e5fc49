#pragma once

#include "client/chunk/ChunkClientMap.h"
#include "logic/chunk/RawChunkClient.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace QUADRON
{
// One shared array of a client chunk: a light channel of one section or the column record.
// The array is shared with the map's registry and with save snapshots, so every write first
// makes it the chunk's own (makeUnique): an array written in place is held only by the slot
// and the registry, and a snapshot keeps what it took.
template <class Data>
class ChunkDataSlot
{
    static constexpr bool kLight = std::is_same_v<Data, SectionLightData>;

public:
    // The registry number of the array and, for light, the channel's default value.
    void bind(ChunkClientMap* map, const ChunkPos& pos, int index, std::uint8_t defaultValue = 0)
    {
        m_pMap = map;
        m_pos = pos;
        m_nIndex = static_cast<std::uint16_t>(index);
        m_nDefault = defaultValue;
    }
    void setMap(ChunkClientMap* map) { m_pMap = map; }

    const std::shared_ptr<Data>& get() const { return m_pData; }
    // An array taken from a record: written only after a copy.
    void assign(std::shared_ptr<Data> data)
    {
        m_pData = std::move(data);
        m_bRegistered = false;
    }
    // An array the registry holds for this slot already.
    void adoptRegistered(std::shared_ptr<Data> data)
    {
        m_pData = std::move(data);
        m_bRegistered = true;
    }
    bool isRegistered() const { return m_bRegistered; }
    void clearRegistration() { m_bRegistered = false; }

    Data& makeUnique()
    {
        if (m_pData && m_bRegistered)
            return *m_pData;
        if (!m_pData)
            m_pData = makeFresh();
        else if (m_pData.use_count() > 1)
            m_pData = makeChunkPart<Data>(*m_pData);
        storeInMap();
        m_bRegistered = true;
        return *m_pData;
    }

    void storeInMap() const
    {
        if (m_pMap != nullptr)
            m_pMap->registerArray(m_pos, m_nIndex, m_pData);
    }

    void releaseData()
    {
        m_pData.reset();
        storeInMap();
    }

    int getValue(int cell) const
        requires kLight
    {
        if (!m_pData)
            return m_nDefault;
        const std::uint8_t byte = m_pData->nibbles[cell >> 1];
        return (cell & 1) == 0 ? byte >> 4 : byte & 15;
    }

    // False when the cell had the value already.
    bool setValue(int cell, int value)
        requires kLight
    {
        const int old = getValue(cell);
        if (value == old)
            return false;
        SectionLightData& data = makeUnique();
        if (old == m_nDefault)
            ++data.count;
        else if (value == m_nDefault)
            --data.count;
        if (data.count == 0)
        {
            releaseData();
            return true;
        }
        std::uint8_t& byte = data.nibbles[cell >> 1];
        byte = (cell & 1) == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | value << 4)
                               : static_cast<std::uint8_t>((byte & 0xF0) | value);
        return true;
    }

    // False when nothing changed: the default on a slot without an array.
    bool fill(int value)
        requires kLight
    {
        if (value == m_nDefault)
        {
            if (!m_pData)
                return false;
            releaseData();
            return true;
        }
        SectionLightData& data = makeUnique();
        std::memset(data.nibbles, value * 17, sizeof data.nibbles);
        data.count = SectionData::kBlocks;
        return true;
    }

private:
    std::shared_ptr<Data> makeFresh() const
    {
        if constexpr (kLight)
        {
            auto data = makeChunkPart<SectionLightData>();
            std::memset(data->nibbles, m_nDefault * 17, sizeof data->nibbles);
            return data;
        }
        else
            return makeChunkPart<Data>();
    }

    std::shared_ptr<Data> m_pData;
    ChunkClientMap* m_pMap = nullptr;
    ChunkPos m_pos;
    std::uint16_t m_nIndex = 0;
    std::uint8_t m_nDefault = 0;
    bool m_bRegistered = false;
};
}
