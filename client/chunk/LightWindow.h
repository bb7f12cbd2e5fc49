#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace QUADRON
{
class ChunkClient;

// A flat copy of the cells one light job can reach, 64 a side around the job's start: light
// falls by at least 1 a step, so a spread or a darkening reads no cell more than 16 steps away.
// Light is copied from the chunks a row of 16 cells along x (one section's row) at a time, when
// a row is first read, and written back once, when the job ends, so the job's steps are plain
// byte reads and writes at a constant index distance. A cell's block is read when a step first
// needs it. One per process, like the light queue: a job at a time.
class LightWindow
{
public:
    static constexpr std::uint8_t kUnread = 0xFF;
    // Where no chunk is, and past the world's height: brighter than any light, so a spread
    // passes them over without a check of its own. A darkening takes light from the first
    // (the default's) and none from the second.
    static constexpr std::uint8_t kOutside = 0xFE;
    static constexpr std::uint8_t kBeyondWorld = 0xFD;
    // Laid over the light of the cells a darkening takes, so that one read tells a cell taken
    // from one outside (kOutside) or to look at; gone before the light is written back.
    static constexpr std::uint8_t kDarkened = 0x40;
    // Along DOWN, UP, NORTH, SOUTH, WEST, EAST.
    static constexpr std::uint32_t kSteps[6] = {0u - 4096u, 4096u, 0u - 64u, 64u, 0u - 1u, 1u};

    // Where a row's cells live: its chunk (null for cells outside) and its first cell there.
    struct Row
    {
        ChunkClient* chunk = nullptr;
        std::uint16_t firstCell = 0;
        std::uint8_t section = 0;
    };

    LightWindow() { std::memset(m_light, kUnread, sizeof m_light); }
    static LightWindow& instance()
    {
        static const std::unique_ptr<LightWindow> s_window = std::make_unique<LightWindow>();
        return *s_window;
    }

    // The window's x runs from a chunk border, so that each row lies in one section.
    void begin(const BlockPos& start)
    {
        m_origin = {(start.x & ~15) - 32, start.y - 32, start.z - 32};
        m_nStart = static_cast<std::uint32_t>(32 << 12 | 32 << 6 | (32 + (start.x & 15)));
    }
    std::uint32_t startIndex() const { return m_nStart; }
    BlockPos posOf(std::uint32_t index) const
    {
        return {m_origin.x + static_cast<int>(index & 63), m_origin.y + static_cast<int>(index >> 12 & 63),
                m_origin.z + static_cast<int>(index >> 6 & 63)};
    }
    // Of a cell within 32 of the start on every axis.
    std::uint32_t indexOf(const BlockPos& pos) const
    {
        return static_cast<std::uint32_t>((pos.y - m_origin.y) << 12 | (pos.z - m_origin.z) << 6 | (pos.x - m_origin.x));
    }
    bool darkened(std::uint32_t index) const { return (m_light[index] & 0xF0) == kDarkened; }
    // Its light; what its chunk holds, written back only where light differs; what a step into
    // it takes (the type's least opacity at least) and the light it holds by itself, both
    // kUnread until asked for.
    std::uint8_t& light(std::uint32_t index) { return m_light[index]; }
    std::uint8_t* lights(std::uint32_t index) { return &m_light[index]; }
    std::uint8_t* stored(std::uint32_t index) { return &m_stored[index]; }
    std::uint8_t& step(std::uint32_t index) { return m_step[index]; }
    std::uint8_t& source(std::uint32_t index) { return m_source[index]; }
    Row& rowOf(std::uint32_t index) { return m_rows[index >> 4]; }
    // A row read from its chunk: listed, so that the job's end finds it.
    void noteRead(std::uint32_t first)
    {
        m_read.push_back(first);
        std::memset(&m_step[first], kUnread, 16);
        std::memset(&m_source[first], kUnread, 16);
    }
    const std::vector<std::uint32_t>& readRows() const { return m_read; }
    // Every row read is unread again.
    void clear()
    {
        for (const std::uint32_t first : m_read)
            std::memset(&m_light[first], kUnread, 16);
        m_read.clear();
    }

private:
    static constexpr std::size_t kCells = 64 * 64 * 64;
    std::uint8_t m_light[kCells];
    std::uint8_t m_stored[kCells];
    std::uint8_t m_step[kCells];
    std::uint8_t m_source[kCells];
    Row m_rows[64 * 64 * 4];
    std::vector<std::uint32_t> m_read;
    BlockPos m_origin;
    std::uint32_t m_nStart = 0;
};
}
