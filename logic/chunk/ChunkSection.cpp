#include "logic/chunk/ChunkSection.h"

#include <algorithm>
#include <utility>

namespace QUADRON
{
namespace
{
constexpr std::size_t kWalkedOverlaySize = 8;

int countNonAir(const SectionData& data)
{
    int count = 0;
    for (int index = 0; index < SectionData::kBlocks; ++index)
        count += data.getId(index) != 0 ? 1 : 0;
    return count;
}
}

// A few edits are walked rather than hashed: the hash's bucket takes a division, and a light
// spread asks for every cell around one edited block.
std::int32_t ChunkSection::overlaidBlockId(int index) const
{
    const auto key = static_cast<std::uint16_t>(index);
    if (m_overlay->size() <= kWalkedOverlaySize)
    {
        for (const auto& [cell, id] : *m_overlay)
            if (cell == key)
                return id;
    }
    else if (const auto found = m_overlay->find(key); found != m_overlay->end())
        return found->second;
    return m_data ? m_data->getId(index) : 0;
}

void ChunkSection::getBlockIdRow(int first, std::int32_t* values) const
{
    if (m_data)
        m_data->getIdRow(first, values);
    else
        std::fill_n(values, 16, 0);
    if (!m_overlay || m_overlay->empty())
        return;
    // A few edits are laid over the row; many are looked up a cell at a time.
    if (m_overlay->size() <= 16)
    {
        for (const auto& [cell, id] : *m_overlay)
            if (cell >= first && cell < first + 16)
                values[cell - first] = id;
    }
    else
        for (int i = 0; i < 16; ++i)
            if (const auto found = m_overlay->find(static_cast<std::uint16_t>(first + i)); found != m_overlay->end())
                values[i] = found->second;
}

void ChunkSection::setBlockId(int x, int y, int z, std::int32_t id)
{
    const int index = SectionData::blockIndex(x, y, z);
    const std::int32_t committed = m_data ? m_data->getId(index) : 0;
    if (id == committed)
    {
        if (!m_overlay)
            return;
        m_overlay->erase(static_cast<std::uint16_t>(index));
        if (m_overlay->empty())
        {
            if (m_pOwner)
                m_pOwner->releaseSectionOverlay(m_key);
            m_overlay.reset();
        }
        return;
    }
    if (!m_overlay)
        m_overlay = m_pOwner ? m_pOwner->createSectionOverlay(m_key) : std::make_shared<SectionOverlay>();
    // The overlay may be shared with another copy of the section, which sees the edit too.
    if (m_overlay->empty())
        noteContent();
    (*m_overlay)[static_cast<std::uint16_t>(index)] = static_cast<std::uint16_t>(id);
}

void ChunkSection::apply()
{
    if (!m_overlay)
        return;
    if (!m_data)
        m_data = makeChunkPart<SectionData>();
    else if (m_data.use_count() >= 2)
        m_data = makeChunkPart<SectionData>(*m_data);

    SectionData& data = *m_data;
    for (const auto& [index, id] : *m_overlay)
    {
        const bool wasSet = data.getId(index) != 0;
        data.setId(index, id);
        const bool isSet = data.getId(index) != 0;
        data.count += static_cast<int>(isSet) - static_cast<int>(wasSet);
    }
    // The count comes from a map file as it stands and may fall short of its ids: one that
    // runs out is checked against the ids before they are dropped.
    if (data.count <= 0)
        data.count = countNonAir(data);
    if (data.count == 0)
    {
        m_data.reset();
        m_masks.clear();
    }
    m_overlay.reset();
}

void ChunkSection::attach(SectionOverlayRegistry* owner, const SectionKey& key)
{
    m_pOwner = owner;
    m_key = key;
    m_overlay = owner ? owner->getSectionOverlay(key) : nullptr;
    if (m_overlay && !m_overlay->empty())
        noteContent();
}

std::int32_t ChunkSection::findMask(int x, int y, int z) const
{
    const auto found = m_masks.find(static_cast<std::uint16_t>(SectionData::blockIndex(x, y, z)));
    return found == m_masks.end() ? 0 : found->second;
}

bool ChunkSection::setExtraValue(int x, int y, int z, std::int32_t value)
{
    if (!m_data)
        return false;
    const auto index = static_cast<std::uint16_t>(SectionData::blockIndex(x, y, z));
    if (value == 0)
        m_masks.erase(index);
    else
        m_masks[index] = value;
    return true;
}

void ChunkSection::setData(std::shared_ptr<SectionData> data)
{
    m_data = std::move(data);
    if (m_data)
        noteContent();
    else
        m_masks.clear();
}
}
