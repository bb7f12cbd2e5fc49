/*
 * Paints solid colours into a manual texture and moves colour grids between memory, grid files and
 * PNG pictures. Outside a fill, updateColor sends its rectangle straight to the texture; between
 * beginFill and endFill the same call changes only a CPU block, which endFill uploads in one
 * piece. decode gives the file to the default worker, whose job stores the grid in a process-wide
 * map under the texture's name, and callers fetch it from there by name. That map and its cell
 * total share one lock; the members of a texture object have none.
 */
#include "engine/texture/FillColorTexture.h"

#include "engine/image/ImageCodec.h"
#include "engine/image/PixelBox.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/SamplerState.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/SafeWorkerThread.h"
#include "engine/util/PathUtil.h"
#include "platform/fs/DurableFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace ZEPH
{
namespace
{
// Never destroyed: a decoding job may still store its grid while the process exits.
struct DecodedColorGrids
{
    // Guards both members below. They change together: cells has to equal the sum of cellsOf over
    // grids, or the limit in addDecodeColorInfo would be measured against a wrong total.
    std::mutex lock;
    std::map<std::string, ColorGrid> grids;
    // The cells of all the grids together.
    std::size_t cells = 0;
};

// Adds up row by row because rows may differ in length: rows of 3 and 2 cells count 5.
std::size_t cellsOf(const ColorGrid& grid)
{
    std::size_t cells = 0;
    for (const std::vector<Color>& row : grid)
        cells += row.size();
    return cells;
}

DecodedColorGrids& decodedColorGrids()
{
    // The language runs this initialisation once even if the main thread and the worker arrive
    // together.
    static auto* grids = new DecodedColorGrids;
    return *grids;
}

SamplerState::SamplerDesc fillColorSamplerDesc()
{
    SamplerState::SamplerDesc desc = SamplerState::engineDesc();
    desc.minFilter = SamplerState::FO_LINEAR;
    desc.magFilter = SamplerState::FO_LINEAR;
    desc.mipFilter = SamplerState::FO_LINEAR;
    // Clamping keeps linear filtering at an edge from mixing in the colour of the opposite edge.
    desc.addrUMode = SamplerState::AM_CLAMP;
    desc.addrVMode = SamplerState::AM_CLAMP;
    desc.addrWMode = SamplerState::AM_WRAP;
    desc.cmpFunc = SamplerState::CF_NEVER;
    desc.mipLODBias = 0.0f;
    return desc;
}

// Runs on the worker and works only with its arguments, never with a FillColorTexture object. A
// file that does not open still goes on to addDecodeColorInfo, with the empty grid.
void decodeColorGridFile(const std::string& name, const String& path, const Color& defaultColor)
{
    ColorGrid grid;
    std::ifstream file(PathUtil::toSystemEncoding(path).c_str(), std::ios::binary);
    if (file.is_open())
    {
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        grid = ColorGridFile::decode(bytes.data(), bytes.size(), defaultColor);
    }
    FillColorTexture::addDecodeColorInfo(name, grid);
}
}

FillColorTexture::FillColorTexture(const String& name, std::int32_t width, std::int32_t height)
    : m_nWidth(width), m_nHeight(height), m_nPixelFormat(PF_RGBA8_UNORM), m_strName(name)
{
    // The sampler comes before create, which applies it to the new texture. With no current
    // renderer it stays null, and Texture::setSamplerState ignores a null sampler.
    if (Renderer* renderer = Renderer::current())
        m_pSamplerState = renderer->createSamplerState(fillColorSamplerDesc());
    create();
}

FillColorTexture::~FillColorTexture()
{
    m_pixels = Pixels();
    // At shutdown the texture manager may be gone before this object; the texture is then left
    // alone, as there is nobody to hand it to.
    if (TextureManager::Instance() != nullptr)
        release();
    m_pSamplerState.reset();
}

std::uint32_t FillColorTexture::packColor(const Color& color)
{
    // With red in the lowest byte, a little-endian CPU stores the word as red, green, blue, alpha,
    // the byte order of PF_RGBA8_UNORM. Opaque red packs to 0xFF0000FF.
    return color.getAsABGR();
}

// The sides are checked before they are multiplied, so the product stays small: at most 8192 x
// 8192 = 67108864 pixels, or 268435456 bytes, which also fits the 32-bit byte count that create
// and toPng pass to Buffer.
std::size_t FillColorTexture::pixelCountOf(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return 0;
    return std::size_t(width) * std::size_t(height);
}

std::size_t FillColorTexture::heldBytes(std::int32_t width, std::int32_t height)
{
    return sizeof(FillColorTexture) + 2 * pixelCountOf(width, height) * sizeof(std::uint32_t);
}

void FillColorTexture::create()
{
    TextureManager* textures = TextureManager::Instance();
    const std::size_t count = pixelCount();
    // A refused size returns before the texture is touched, so an existing one keeps its old
    // storage. Nothing is painted into it meanwhile: clip gives an empty rectangle and the fill
    // block has no pixels.
    if (count == 0)
    {
        ZEPH_LOG_ERROR("FillColorTexture %s: %d x %d is no texture size (1 to %d a side)", m_strName.c_str(), m_nWidth,
                       m_nHeight, MaxSide);
        return;
    }
    if (textures == nullptr)
        return;
    Pixels block(count, 0u);
    Buffer data(static_cast<std::uint32_t>(count * 4), block.data(), false);
    const auto format = static_cast<PixelFormat>(m_nPixelFormat);
    // reset works on the same Texture object, so a pointer taken from getTexture survives a change
    // of size. A new object is made only the first time or after release.
    if (m_pTexture != nullptr)
        m_pTexture->reset(format, TextureUsage, std::uint32_t(m_nWidth), std::uint32_t(m_nHeight), 1, data);
    else
        m_pTexture = textures->createManual(m_strName, Texture::TT_2D, format, TextureUsage, std::uint32_t(m_nWidth),
                                            std::uint32_t(m_nHeight), 1, 1, data, false);
    if (m_pTexture != nullptr)
        m_pTexture->setSamplerState(m_pSamplerState, -1);
}

void FillColorTexture::onSize(std::int32_t width, std::int32_t height)
{
    if (width == m_nWidth && height == m_nHeight)
        return;
    // The new size is stored first because pixelCount and create both read it. A change of size in
    // mid-fill discards what was painted so far; the fill goes on from transparent black.
    m_nWidth = width;
    m_nHeight = height;
    // A block of the old size would be uploaded into the new one.
    if (m_bFilling)
        m_pixels.assign(pixelCount(), 0u);
    else
        m_pixels = Pixels();
    create();
}

void FillColorTexture::beginFill()
{
    m_bFilling = true;
    // A fill does not start from the texture's present content: pixels left unpainted become
    // transparent black at endFill. Calling this again during a fill starts it over.
    m_pixels.assign(pixelCount(), 0u);
}

void FillColorTexture::fillAll(const Color& color)
{
    // Unlike updateColor, this has no direct path to the texture, so outside a fill it does
    // nothing.
    if (!m_bFilling)
        return;
    std::fill(m_pixels.begin(), m_pixels.end(), packColor(color));
}

FillColorTexture::ClippedRect FillColorTexture::clip(float x0, float x1, float y0, float y1) const
{
    ClippedRect rect;
    // A fill of a refused size has no pixels to paint.
    if (pixelCount() == 0)
        return rect;
    // The right and bottom bounds are exclusive. In a texture 8 wide, x0 = -3.5 truncates to -3
    // and is raised to 0, while x1 = 10.9 truncates to 10 and is lowered to 8, leaving columns 0
    // to 7. Swapped bounds come out as an empty rectangle.
    rect.left = std::max(Math::TruncToInt(x0), 0);
    rect.right = std::min(Math::TruncToInt(x1), std::max(m_nWidth, 0));
    rect.top = std::max(Math::TruncToInt(y0), 0);
    rect.bottom = std::min(Math::TruncToInt(y1), std::max(m_nHeight, 0));
    return rect;
}

void FillColorTexture::updateColor(float x0, float x1, float y0, float y1, const Color& color)
{
    const ClippedRect rect = clip(x0, x1, y0, y1);
    if (rect.empty())
        return;
    const std::uint32_t packed = packColor(color);
    if (m_bFilling)
    {
        for (std::int32_t y = rect.top; y < rect.bottom; ++y)
        {
            // While a fill runs, m_pixels holds exactly pixelCount entries, which keeps this
            // indexing in range. At width 64, row 2 with left 3 and right 6 covers entries 131 to
            // 133.
            auto row = m_pixels.begin() + std::ptrdiff_t(y) * m_nWidth;
            std::fill(row + rect.left, row + rect.right, packed);
        }
        return;
    }
    if (m_pTexture == nullptr)
        return;
    // The block holds only the rectangle's own pixels, its rows packed without gaps, not full
    // texture rows.
    const Pixels block(std::size_t(rect.right - rect.left) * std::size_t(rect.bottom - rect.top), packed);
    upload(rect, block.data());
}

void FillColorTexture::endFill()
{
    if (!m_bFilling)
        return;
    // The block is empty when the size was refused. With nothing to upload the fill still ends
    // below.
    if (m_pTexture != nullptr && !m_pixels.empty())
        upload(ClippedRect{0, 0, m_nWidth, m_nHeight}, m_pixels.data());
    // The block stays for the next fill: giving a block this large back to the system costs
    // several times its upload.
    m_bFilling = false;
}

// The caller must have checked m_pTexture. The pixels begin at the rectangle's first pixel, while
// the box edges set below say where in the texture they go.
bool FillColorTexture::upload(const ClippedRect& rect, const std::uint32_t* pixels)
{
    PixelBox box(std::uint32_t(rect.right - rect.left), std::uint32_t(rect.bottom - rect.top), 1,
                 static_cast<PixelFormat>(m_nPixelFormat), const_cast<std::uint32_t*>(pixels));
    box.left = std::uint32_t(rect.left);
    box.top = std::uint32_t(rect.top);
    box.right = std::uint32_t(rect.right);
    box.bottom = std::uint32_t(rect.bottom);
    return m_pTexture->updateSubRect(0, box, pixels, false);
}

void FillColorTexture::release()
{
    m_pixels = Pixels();
    // The fill has to end together with its block: updateColor would otherwise write rows into an
    // empty vector.
    m_bFilling = false;
    if (m_pTexture == nullptr)
        return;
    if (TextureManager* textures = TextureManager::Instance())
        textures->releaseResource(m_pTexture, /*delayed=*/false);
    m_pTexture = nullptr;
}

bool FillColorTexture::encode(const ColorGrid& grid, const Color& defaultColor, const String& path)
{
    std::string bytes;
    if (!ColorGridFile::encode(grid, defaultColor, bytes))
    {
        ZEPH_LOG_ERROR("FillColorTexture %s: the grid does not fit a colour grid file (at most %zu coloured cells, "
                       "32767 rows and columns); %s not written",
                       m_strName.c_str(), ColorGridFile::MaxColoredCells, path.c_str());
        return false;
    }
    const String systemPath = PathUtil::toSystemEncoding(path);
    if (!Platform::DurableFile::replace(std::string_view(systemPath.data(), systemPath.size()), bytes.data(),
                                        bytes.size()))
    {
        ZEPH_LOG_ERROR("FillColorTexture %s: could not write %s", m_strName.c_str(), path.c_str());
        return false;
    }
    return true;
}

void FillColorTexture::decode(const String& path, const Color& defaultColor)
{
    const std::string name(m_strName.c_str(), m_strName.size());
    // Cleared before the job is posted, so that a grid found later under this name is not the one
    // from before this call. The lambda copies name, path and colour and does not capture this, so
    // the texture may be destroyed before the job runs.
    clearColorInfo(name);
    WorkerThread::getDefault()->postJob([name, path, defaultColor] { decodeColorGridFile(name, path, defaultColor); });
}

bool FillColorTexture::toPng(const ColorGrid& grid, const String& path)
{
    const std::size_t count = pixelCount();
    if (grid.empty() || grid.front().empty() || count == 0)
        return false;
    ImageCodec* codec = ImageCodec::getCodec(IF_PNG);
    if (codec == nullptr)
        return false;
    const std::size_t rows = grid.size();
    const std::size_t columns = grid.front().size();
    const std::size_t cellHeight = std::size_t(m_nHeight) / rows;
    const std::size_t cellWidth = std::size_t(m_nWidth) / columns;
    Pixels block(count, 0u);
    for (std::size_t k = 0; k < rows; ++k)
    {
        const std::vector<Color>& row = grid[k];
        for (std::size_t y = (rows - 1 - k) * cellHeight; y < (rows - k) * cellHeight; ++y)
            for (std::size_t j = 0; j < columns && j < row.size(); ++j)
            {
                auto start = block.begin() + std::ptrdiff_t(y * std::size_t(m_nWidth) + j * cellWidth);
                std::fill(start, start + std::ptrdiff_t(cellWidth), packColor(row[j]));
            }
    }
    Buffer data(static_cast<std::uint32_t>(count * 4), block.data(), false);
    ImageInfo info;
    info.width = std::uint32_t(m_nWidth);
    info.height = std::uint32_t(m_nHeight);
    info.depth = 1;
    info.size = data.getSize();
    info.format = static_cast<PixelFormat>(m_nPixelFormat);
    // The file reads top-down as the block does, the grid's last row first.
    info.flipMode = 0;
    return codec->encodeToFile(IF_PNG, data, info, path);
}

void FillColorTexture::addDecodeColorInfo(const std::string& name, const ColorGrid& grid)
{
    DecodedColorGrids& decoded = decodedColorGrids();
    std::lock_guard<std::mutex> guard(decoded.lock);
    const auto found = decoded.grids.find(name);
    const std::size_t replaced = found != decoded.grids.end() ? cellsOf(found->second) : 0;
    const std::size_t cells = cellsOf(grid);
    // A grid under a known name replaces the old one, so it needs no new name and the old cells
    // are taken off first: 100 kept, 30 replaced and 50 new are checked as 120. A refusal leaves
    // the old grid in place. The lock is held from check to store, so two threads cannot both
    // claim the same room.
    if ((found == decoded.grids.end() && decoded.grids.size() >= MaxDecodedGrids) ||
        decoded.cells - replaced + cells > MaxDecodedCells)
    {
        ZEPH_LOG_ERROR("FillColorTexture: the decoded grid of %s is refused: the grids kept would pass %zu names or "
                       "%zu cells",
                       name.c_str(), MaxDecodedGrids, MaxDecodedCells);
        return;
    }
    decoded.cells = decoded.cells - replaced + cells;
    decoded.grids[name] = grid;
}

bool FillColorTexture::hasDecodeColorInfo(const std::string& name)
{
    DecodedColorGrids& decoded = decodedColorGrids();
    std::lock_guard<std::mutex> guard(decoded.lock);
    // True for a stored empty grid too, so it tells that a result is there, not that the file was
    // readable.
    return decoded.grids.count(name) != 0;
}

ColorGrid FillColorTexture::getDecodeColorInfo(const std::string& name)
{
    DecodedColorGrids& decoded = decodedColorGrids();
    std::lock_guard<std::mutex> guard(decoded.lock);
    const auto found = decoded.grids.find(name);
    // Returns a copy made under the lock, which the caller can keep using while the worker
    // replaces or clears the stored grid.
    return found != decoded.grids.end() ? found->second : ColorGrid();
}

void FillColorTexture::clearColorInfo(const std::string& name)
{
    DecodedColorGrids& decoded = decodedColorGrids();
    std::lock_guard<std::mutex> guard(decoded.lock);
    const auto found = decoded.grids.find(name);
    if (found == decoded.grids.end())
        return;
    // The cells are counted before the erase, which invalidates found.
    decoded.cells -= cellsOf(found->second);
    decoded.grids.erase(found);
}

void FillColorTexture::clearAllColorInfo()
{
    DecodedColorGrids& decoded = decodedColorGrids();
    std::lock_guard<std::mutex> guard(decoded.lock);
    decoded.grids.clear();
    // Reset along with the map, or later grids would be refused on account of cells no longer
    // kept.
    decoded.cells = 0;
}
}
