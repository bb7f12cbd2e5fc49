#pragma once

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The light-related part of a block's client configuration.
struct BlockLightProperties
{
    // By light type: sky, R, G, B.
    std::uint8_t opacity[4] = {};
    // By light type; sky (0) emits nothing.
    std::uint8_t emitted[4] = {};
    bool opaqueFullCube = false;
    // The block's sky light in full-light mode is 15 when set, else 0.
    bool emitLightInMaxLightMode = true;
};

// The light properties of every block id, filled by the client block configuration as it
// registers ids. Flat, so the light spread reads a block's properties with one index. Reads
// from any thread; written on the main thread outside the tessellation window.
class BlockLightTable
{
public:
    static constexpr std::uint32_t kIds = 4096;

    BlockLightTable();

    void set(std::uint32_t id, const BlockLightProperties& properties);
    void clear();

    // Ids never set (and ids past the table) read as default properties.
    const BlockLightProperties& get(std::uint32_t id) const
    {
        return id < kIds ? m_entries[id] : m_default;
    }
    bool isConfigured(std::uint32_t id) const { return id < kIds && m_configured[id]; }

private:
    BlockLightProperties m_default;
    std::vector<BlockLightProperties> m_entries;
    std::vector<bool> m_configured;
};
}
