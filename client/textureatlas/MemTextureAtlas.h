#pragma once

#include "client/textureatlas/HeldBandUpload.h"
#include "client/textureatlas/TextureAtlas.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Image;
struct PixelBox;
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

    // While one lives on a thread, the memory atlases it fills there hold back the images they
    // place side by side in a band and upload each band at once, when it ends and at the latest
    // when the outermost batch goes. Nothing may draw those atlases meanwhile (the register holds
    // its change lock around one), and an atlas holding uploads goes on the batch's thread.
    class UploadBatch
    {
    public:
        UploadBatch();
        ~UploadBatch();
        UploadBatch(const UploadBatch&) = delete;
        UploadBatch& operator=(const UploadBatch&) = delete;

    private:
        friend class MemTextureAtlas;
        // The outermost batch of the thread keeps the atlases that hold uploads.
        bool m_bOutermost;
        std::vector<MemTextureAtlas*> m_holding;
    };

    explicit MemTextureAtlas(const ZEPH::String& name);
    ~MemTextureAtlas() override;

    bool hasRoom(std::int32_t width, std::int32_t height, std::int32_t count) override;

    // True when placed, or when the name is held already and replace is off. With replace the
    // held sprite gets new cells and pixels; its old cells stay taken.
    bool addImage(const ZEPH::String& spriteName, const ZEPH::Image& image, bool replace);
    // Places the image, uploads its pixels (held back within an UploadBatch) and fills the
    // sprite's rectangle.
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
    // Uploads the rectangle's pixels now, or holds them in the band within a batch.
    void upload(const ZEPH::PixelBox& rect, const std::uint8_t* pixels);
    // Uploads what the atlas holds back.
    void uploadHeldBand();

    std::array<std::uint8_t, CellCount> m_grid{};
    std::uint64_t m_nUnitWidth = 0;
    std::uint64_t m_nUnitHeight = 0;
    bool m_bMixed = false;
    std::uint8_t m_nStatus = StatusNone;
    std::int16_t m_nCursor = -2;
    std::int16_t m_nSearchStart = -2;
    HeldBandUpload m_heldBand{Size};
    UploadBatch* m_pHeldIn = nullptr; // the batch that will upload the held band
};
}
