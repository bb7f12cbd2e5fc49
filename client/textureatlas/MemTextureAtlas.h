#pragma once

#include "client/textureatlas/TextureAtlas.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
class Image;
}

namespace QUADRON
{
// Small images (at most 511 x 511) packed into one 512 x 512 RGBA texture on a 32 x 32 grid of
// 16-pixel cells. While every image has the size of the first, images follow one another in
// bands without a search (uniform mode); the first image of another size switches the atlas to
// a free-cell search for good (mixed mode). Cells are never freed while the atlas lives.
class MemTextureAtlas : public TextureAtlas
{
public:
    enum Status : std::uint8_t
    {
        StatusNone = 0,
        StatusNoRoom = 1,
        StatusBadSize = 3,
    };
    static constexpr std::int32_t Size = 512;
    static constexpr std::int32_t CellPixels = 16;
    static constexpr std::int32_t GridSide = Size / CellPixels;
    static constexpr std::int32_t CellCount = GridSide * GridSide;
    static constexpr std::uint32_t TextureUsage = 36;
    static constexpr std::size_t TextureBytes = std::size_t(Size) * Size * 4;

    explicit MemTextureAtlas(const ZEPH::String& name);

    bool hasRoom(std::int32_t width, std::int32_t height, std::int32_t count) override;

    // True when placed, or when the name is held already and replace is off. With replace the
    // held sprite gets new cells and pixels; its old cells stay taken.
    bool addImage(const ZEPH::String& spriteName, const ZEPH::Image& image, bool replace);
    // Places the image, uploads its pixels and fills the sprite's rectangle.
    bool copyImageToTexture(const ZEPH::Image& image, AtlasSprite& sprite);

    std::uint8_t getStatus() const { return m_nStatus; }
    bool isMixed() const { return m_bMixed; }
    bool isCellUsed(std::int32_t cell) const { return m_grid[std::size_t(cell)] != 0; }

private:
    std::int32_t nextUniformCell(std::int32_t cursor) const;
    // The first free block of cells from start (-1: the search start); -1 when none.
    std::int32_t findFreeCell(std::int32_t width, std::int32_t height, std::int32_t start) const;
    void markCells(std::int32_t cell, std::int32_t width, std::int32_t height, std::uint8_t value);
    bool isUniform(std::int32_t width, std::int32_t height) const;
    void reserveUniformRoom();
    // Names the sprite for this atlas and places the image into it.
    bool fillSprite(AtlasSprite& sprite, const ZEPH::String& spriteName, const ZEPH::Image& image);

    std::array<std::uint8_t, CellCount> m_grid{};
    std::uint64_t m_nUnitWidth = 0;
    std::uint64_t m_nUnitHeight = 0;
    bool m_bMixed = false;
    std::uint8_t m_nStatus = StatusNone;
    std::int16_t m_nCursor = -2;
    std::int16_t m_nSearchStart = -2;
};
}
