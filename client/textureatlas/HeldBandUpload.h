#pragma once

#include <cstdint>
#include <vector>

namespace ZEPH
{
struct PixelBox;
class Texture;
}

namespace QUADRON
{
// Images placed side by side in one band of an atlas (the same rows, each starting where the
// last ends), held to go up to the texture as one rectangle: each upload between two placements
// cost about as much again as the placement itself. The pixels are tightly packed RGBA8 rows.
class HeldBandUpload
{
public:
    // pitch: the widest band, in pixels (the atlas's width).
    explicit HeldBandUpload(std::uint32_t pitch) : m_nPitch(pitch) {}

    bool empty() const { return m_nRight == m_nLeft; }
    // Whether rect can join the band: it is empty, or rect continues it.
    bool takes(const ZEPH::PixelBox& rect) const;
    // Copies the rect's rows into the band; only a rect that the band takes.
    void add(const ZEPH::PixelBox& rect, const std::uint8_t* pixels);
    // Uploads the band to level 0, marks the mip levels stale, and empties the band.
    void uploadTo(ZEPH::Texture& texture);
    // Empties the band and gives its memory back.
    void release();

private:
    std::uint32_t m_nPitch;
    std::uint32_t m_nLeft = 0;
    std::uint32_t m_nRight = 0;
    std::uint32_t m_nTop = 0;
    std::uint32_t m_nBottom = 0;
    std::vector<std::uint8_t> m_rows;   // m_nPitch pixels a row
    std::vector<std::uint8_t> m_packed; // a narrower band's rows, packed for the upload
};
}
