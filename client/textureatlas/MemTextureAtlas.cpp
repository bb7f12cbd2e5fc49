/*
 * Places images on a cell grid and copies their pixels into the matching part of one texture.
 * addImage() looks the name up and fills a sprite through copyImageToTexture(), which picks the
 * cells, computes the coordinates and passes the pixels to upload(). Placement shares the grid,
 * the cursor and the search start with hasRoom(), which tries the same choice of cells ahead.
 * Within an UploadBatch, upload() holds pixels back, and the batch and the atlas point at each
 * other until one of them goes.
 */
#include "client/textureatlas/MemTextureAtlas.h"

#include "client/textureatlas/ImagePixelsRGBA.h"
#include "engine/image/Image.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace QUADRON
{
namespace
{
// Rounds up to whole cells: 16 pixels need 1 cell, 17 need 2.
constexpr std::int32_t cellsCovering(std::int32_t pixels)
{
    return (pixels + MemTextureAtlas::CellPixels - 1) / MemTextureAtlas::CellPixels;
}

thread_local MemTextureAtlas::UploadBatch* t_pOpenBatch = nullptr;
}

MemTextureAtlas::UploadBatch::UploadBatch() : m_bOutermost(t_pOpenBatch == nullptr)
{
    // A nested batch registers nothing, so atlases filled within it stay with the outermost one.
    if (m_bOutermost)
        t_pOpenBatch = this;
}

MemTextureAtlas::UploadBatch::~UploadBatch()
{
    if (!m_bOutermost)
        return;
    t_pOpenBatch = nullptr;
    for (MemTextureAtlas* atlas : m_holding)
    {
        // The link is cut because the atlas may outlive this batch, and its destructor would
        // follow the pointer.
        atlas->m_pHeldIn = nullptr;
        atlas->uploadHeldBand();
        atlas->m_heldBand.release();
    }
}

MemTextureAtlas::MemTextureAtlas(const ZEPH::String& name)
    : TextureAtlas(name)
{
    m_nWidth = Size;
    m_nHeight = Size;
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return;
    // The texture starts zeroed, so cells without an image read as zero in all four channels.
    ZEPH::Buffer zeros(std::uint32_t(Size * Size * 4));
    std::memset(zeros.getData(), 0, zeros.getSize());
    m_pTexture = textures->createManual(name, ZEPH::Texture::TT_2D, ZEPH::PF_RGBA8_UNORM, TextureUsage, Size, Size,
                                        1, 1, zeros, true);
}

// Pixels still held back are dropped with the atlas; leaving the batch's list keeps the batch from
// calling a destroyed atlas.
MemTextureAtlas::~MemTextureAtlas()
{
    if (m_pHeldIn == nullptr)
        return;
    auto& holding = m_pHeldIn->m_holding;
    holding.erase(std::find(holding.begin(), holding.end(), this));
}

bool MemTextureAtlas::isUniform(std::int32_t width, std::int32_t height) const
{
    return !m_bMixed && std::uint64_t(width) == m_nUnitWidth && std::uint64_t(height) == m_nUnitHeight;
}

// The cursor is the top-left cell of the last image. For 64 x 64 images (4 x 4 cells), cell 24 is
// followed by 28; from 28 another block would end past column 32, so the next is 0 + 4 * 32 = 128.
// After 924, the start of the last block, the result is -1.
std::int32_t MemTextureAtlas::nextUniformCell(std::int32_t cursor) const
{
    const std::int32_t unitColumns = cellsCovering(std::int32_t(m_nUnitWidth));
    const std::int32_t unitRows = cellsCovering(std::int32_t(m_nUnitHeight));
    const std::int32_t column = cursor % GridSide;
    const std::int32_t next =
        column + 2 * unitColumns > GridSide ? cursor - column + unitRows * GridSide : cursor + unitColumns;
    if (next > CellCount || next + (unitRows - 1) * GridSide > CellCount - 1)
        return -1;
    return next;
}

std::int32_t MemTextureAtlas::findFreeCell(std::int32_t width, std::int32_t height, std::int32_t start) const
{
    const std::int32_t columns = cellsCovering(width);
    const std::int32_t rows = cellsCovering(height);
    std::int32_t cell = start == -1 ? m_nSearchStart : start;
    if (cell < 0)
        cell = 0;
    while (cell + (rows - 1) * GridSide + (columns - 1) < CellCount)
    {
        // A block may not wrap over the right edge, so the search moves on to the next grid row.
        if (cell % GridSide + columns > GridSide)
        {
            cell += GridSide - cell % GridSide;
            continue;
        }
        bool free = true;
        for (std::int32_t row = rows - 1; row >= 0 && free; --row)
            for (std::int32_t column = columns - 1; column >= 0 && free; --column)
                free = m_grid[std::size_t(cell + row * GridSide + column)] == 0;
        if (free)
            return cell;
        ++cell;
    }
    return -1;
}

void MemTextureAtlas::markCells(std::int32_t cell, std::int32_t width, std::int32_t height, std::uint8_t value)
{
    const std::int32_t columns = cellsCovering(width);
    const std::int32_t rows = cellsCovering(height);
    for (std::int32_t row = 0; row < rows; ++row)
        std::memset(&m_grid[std::size_t(cell + row * GridSide)], value, std::size_t(columns));
}

bool MemTextureAtlas::hasRoom(std::int32_t width, std::int32_t height, std::int32_t count)
{
    if (m_nCursor == -2)
        return true;
    if (isUniform(width, height))
    {
        std::int32_t cursor = m_nCursor;
        for (std::int32_t i = 0; i < count; ++i)
        {
            cursor = nextUniformCell(cursor);
            if (cursor == -1)
                return false;
        }
        return true;
    }
    if (width < 1 || height < 1 || width > Size || height > Size)
        return false;
    std::vector<std::int32_t> placed;
    std::int32_t start = -1;
    bool fits = true;
    for (std::int32_t i = 0; i < count && fits; ++i)
    {
        start = findFreeCell(width, height, start);
        fits = start != -1;
        if (fits)
        {
            // Each trial block is marked in the real grid so that the next search passes over it;
            // the loop below clears them all again, also when the count does not fit.
            markCells(start, width, height, 1);
            placed.push_back(start);
        }
    }
    for (const std::int32_t cell : placed)
        markCells(cell, width, height, 0);
    return fits;
}

bool MemTextureAtlas::copyImageToTexture(const ZEPH::Image& image, AtlasSprite& sprite)
{
    const std::int32_t w = std::int32_t(image.getWidth());
    const std::int32_t h = std::int32_t(image.getHeight());
    if (w < 1 || h < 1 || w > Size || h > Size)
    {
        ZEPH_LOG_ERROR("TextureAtlasRegister resolution error");
        m_nStatus = StatusBadSize;
        return false;
    }
    if (w != h)
        ZEPH_LOG_WARNING("TextureAtlasRegister find w != h ");

    std::int32_t cell = -1;
    if (m_nCursor == -2)
    {
        m_nCursor = 0;
        m_nSearchStart = 0;
        cell = 0;
        markCells(cell, w, h, 1);
    }
    else if (isUniform(w, h))
    {
        cell = nextUniformCell(m_nCursor);
        if (cell != -1)
        {
            // Computed before the cursor moves, so that a later mixed search starts behind the
            // previous image. With 48 x 48 images, cursor 27 moves on to cell 96 and the search
            // start becomes 30, so columns 30 and 31 at the band's end can still be found.
            m_nSearchStart = std::int16_t(m_nCursor + w / CellPixels);
            m_nCursor = std::int16_t(cell);
            markCells(cell, w, h, 1);
        }
    }
    else
    {
        // From here on isUniform() is false for every size, even if this search finds no room.
        m_bMixed = true;
        cell = findFreeCell(w, h, -1);
        if (cell != -1)
            markCells(cell, w, h, 1);
    }
    if (cell == -1)
    {
        m_nStatus = StatusNoRoom;
        return false;
    }

    sprite.x = (cell % GridSide) * CellPixels;
    sprite.y = (cell / GridSide) * CellPixels;
    sprite.offsetX = 0;
    sprite.offsetY = 0;
    sprite.width = w;
    sprite.height = h;
    sprite.sourceWidth = w;
    sprite.sourceHeight = h;
    sprite.texture = m_pTexture;
    sprite.caculate();

    // Pixels already in the atlas's layout go up from the image itself, without a copy.
    std::vector<std::uint8_t> converted;
    const std::uint8_t* pixels = imagePixelsRGBAInPlace(image);
    if (pixels == nullptr)
    {
        converted = imagePixelsRGBA(image);
        pixels = converted.empty() ? nullptr : converted.data();
    }
    if (m_pTexture == nullptr || pixels == nullptr)
        return true;
    ZEPH::PixelBox rect(std::uint32_t(w), std::uint32_t(h), 1, ZEPH::PF_RGBA8_UNORM);
    rect.left = std::uint32_t(sprite.x);
    rect.top = std::uint32_t(sprite.y);
    rect.right = rect.left + std::uint32_t(w);
    rect.bottom = rect.top + std::uint32_t(h);
    upload(rect, pixels);
    return true;
}

// Within a batch, a rectangle that continues the band joins it, and any other sends the held band
// off first. Eight 64-pixel images fill 512 pixels and go up once; 48-pixel images stop at 480,
// and their band goes when the next one begins or the batch ends.
void MemTextureAtlas::upload(const ZEPH::PixelBox& rect, const std::uint8_t* pixels)
{
    if (t_pOpenBatch == nullptr)
    {
        m_pTexture->updateSubRect(0, rect, pixels, true);
        return;
    }
    if (!m_heldBand.takes(rect))
        uploadHeldBand();
    m_heldBand.add(rect, pixels);
    if (m_pHeldIn == nullptr)
    {
        m_pHeldIn = t_pOpenBatch;
        m_pHeldIn->m_holding.push_back(this);
    }
    // A full band goes at once: the band holds one band's rows at most.
    if (rect.right == std::uint32_t(Size))
        uploadHeldBand();
}

void MemTextureAtlas::uploadHeldBand()
{
    m_heldBand.uploadTo(*m_pTexture);
}

void MemTextureAtlas::reserveUniformRoom()
{
    // The bounds keep a zero side out of the divisions below. A first image of 64 x 64 covers 4 x
    // 4 cells and reserves room for 8 * 8 = 64 sprites.
    if (m_nUnitWidth < 1 || m_nUnitHeight < 1 || m_nUnitWidth > Size || m_nUnitHeight > Size)
        return;
    // As many sprites as bands of the first image's size hold: the table and the index do not
    // grow while an atlas of one size fills.
    const std::size_t room = std::size_t(GridSide / cellsCovering(std::int32_t(m_nUnitWidth))) *
                             std::size_t(GridSide / cellsCovering(std::int32_t(m_nUnitHeight)));
    m_sprites.reserve(room);
    m_spriteIndex.reserve(room);
}

bool MemTextureAtlas::fillSprite(AtlasSprite& sprite, const ZEPH::String& spriteName, const ZEPH::Image& image)
{
    // The names go in before the placement because caculate() quotes them in its error report.
    sprite.name = spriteName;
    sprite.atlasTexturName = m_strName;
    return copyImageToTexture(image, sprite);
}

bool MemTextureAtlas::addImage(const ZEPH::String& spriteName, const ZEPH::Image& image, bool replace)
{
    // A refused first image leaves the cursor at -2, so the next image sets the unit size anew.
    if (m_nCursor == -2)
    {
        m_nUnitWidth = image.getWidth();
        m_nUnitHeight = image.getHeight();
        reserveUniformRoom();
    }
    // One probe: a new name goes where it was looked for once its image is placed.
    const SpriteNameIndex::Probe held = m_spriteIndex.probe(spriteName);
    if (held.held && !replace)
        return true;
    if (held.held && held.position >= 0 && held.position < getSpriteCount())
    {
        // The replacement is built aside, so a refused image leaves the held sprite as it was.
        AtlasSprite sprite;
        if (!fillSprite(sprite, spriteName, image))
            return false;
        m_sprites[std::size_t(held.position)] = std::move(sprite);
        return true;
    }
    // A new sprite is filled where it stays, and dropped again if the image is refused.
    if (!fillSprite(m_sprites.emplace_back(), spriteName, image))
    {
        m_sprites.pop_back();
        return false;
    }
    if (!held.held)
        m_spriteIndex.insert(held, spriteName, getSpriteCount() - 1);
    return true;
}
}
