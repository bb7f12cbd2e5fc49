/*
 * Fills the atlas pages that batches sample and answers where a texture lies on them. Pre-packed
 * pages are loaded from a map's directory together with their description tables; dynamic pages
 * take single images cell by cell. For those, placeSubTex reserves the cell and leaves a pending
 * entry, setSubTexPixels hands the entry its decoded pixels, and uploadPending copies them to the
 * page and drops the entry. Lookups go from a name to a page number through m_placedNames and then
 * to that page's table. Placing and lookups take the page lock; entries waiting for pixels have a
 * lock of their own.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/image/PixelBox.h"
#include "engine/log/Log.h"
#include "engine/meshbatch/BatchUtil.h"
#include "engine/meshbatch/TextureHeaderSize.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t TexpackTextureFlags = 36;
constexpr std::uint32_t BigTextureUsage = 6;
constexpr std::size_t RGBABytes = 4;

// A text without the separator comes back whole, so a bare file name passes unchanged, while
// "a/b.png" gives "b.png".
String afterLast(const String& text, char separator)
{
    const std::size_t at = text.find_last_of(separator);
    return at == String::npos ? text : text.substr(at + 1);
}

// "map/<name>/..." gives <name>; anything else none.
String mapNameOf(const String& directory)
{
    const std::size_t start = directory.find("map/");
    if (start == String::npos)
        return String();
    // The search starts behind the four characters of "map/". In "map/city/mesh" start is 0 and
    // end is 8, so 8 - 0 - 4 = 4 characters are taken. A name with no slash after it counts as
    // none.
    const std::size_t end = directory.find('/', start + 4);
    return end == String::npos ? String() : directory.substr(start + 4, end - start - 4);
}

// The xml description when it exists, else the property list; a failed read keeps what it read.
void readDescription(const FileResourceManager& files, const String& directory, const String& mapName,
                     std::int32_t page, const char* kindName, SubTexTable& table)
{
    const String xml = StringUtil::Format("%s/%s_%d_%s.xml", directory.c_str(), mapName.c_str(), page, kindName);
    if (files.isResourceExist(xml, true))
    {
        // The property list is not tried after a failed xml read, so one table never mixes the two
        // formats.
        BatchUtil::readSubInfoFromFreeTexturePackerXml(xml, table);
        return;
    }
    const String plist =
        StringUtil::Format("%s/%s_%d_%s.plist", directory.c_str(), mapName.c_str(), page, kindName);
    if (files.isResourceExist(plist, true))
        BatchUtil::readSubInfoFromPlist(plist, table);
}
}

// Enters the names of the pre-packed tables into m_placedNames, which findSubTex reads instead of
// searching the pages. The caller holds the page lock exclusively.
void MeshBatchRenderer::recordTableNames(BatchType type)
{
    const auto& pages = m_pages[index(type)];
    for (std::size_t page = 0; page < pages.size(); ++page)
    {
        for (std::size_t kind = 0; kind < pages[page]->size() && kind < std::size_t(TextureKindCount); ++kind)
        {
            const TextureSetInfo& first = (*pages[page])[kind][0];
            if (!first.subTexTable)
                continue;
            for (const auto& entry : *first.subTexTable)
            {
                // A new name gets its entry here. Pages are walked upwards and a page already
                // noted is left alone, so a name found on pages 2 and 5 keeps 2.
                PlacedName& known = m_placedNames[index(type)][kind][entry.first];
                if (known.firstTablePage == -1)
                    known.firstTablePage = std::int32_t(page);
            }
        }
    }
}

// Placing and uploading both take the geometry from here, so that they divide a page in the same
// way.
SubTexPageGeometry MeshBatchRenderer::geometryOf(BatchType type) const
{
    return {getBigTextureSize(type), m_nRegionSize};
}

// Makes a directory known to a kind once. Only SceneStaticTP loads pages from it; the other kinds
// just note the name. False means that the kind is not enabled, not that images were missing.
bool MeshBatchRenderer::initDirectory(const String& directory, BatchType type)
{
    ZEPH_PROFILE_NAMED("MeshBatchRenderer::initDirectory");
    if (!isEnabled(type))
        return false;
    if (m_initialisedNames[index(type)].count(directory) != 0)
        return true;
    if (type == BatchType::SceneStaticTP)
    {
        // The packed pages belong to one directory at a time, so a newly named directory replaces
        // those of the one before.
        uninitByBatchType(BatchType::SceneStaticTP);
        const String mapName = mapNameOf(directory);
        const FileResourceManager* files = FileResourceManager::Instance();
        TextureManager* textures = TextureManager::Instance();
        std::vector<std::unique_ptr<Page>> pages;
        for (std::int32_t page = 0; page < 10; ++page)
        {
            auto built = std::make_unique<Page>();
            for (const char* kindName : TextureKindNames)
            {
                const String image =
                    StringUtil::Format("%s/%s_%d_%s.png", directory.c_str(), mapName.c_str(), page, kindName);
                if (files == nullptr || textures == nullptr || !files->isResourceExist(image, true))
                    continue;
                Texture* texture = textures->createTexture(image, TexpackTextureFlags, Texture::LT_RESOURCE, false,
                                                           false);
                if (texture == nullptr)
                    continue;
                if (!texture->load())
                {
                    TextureManager::giveBack(texture);
                    continue;
                }
                // Made before the description is looked for, so a page image without one still
                // gets a table, an empty one.
                auto table = std::make_shared<SubTexTable>();
                readDescription(*files, directory, mapName, page, kindName, *table);
                built->emplace_back();
                buildSlots(built->back(), type, page, std::int32_t(built->size() - 1), texture, table);
            }
            // A page without images is kept too, so that the position in the vector equals the
            // number in the file name: with images for 0 and 2 only, page 2 stays at index 2.
            pages.push_back(std::move(built));
        }
        // The images are loaded before the lock is taken, so lookups wait only for the exchange.
        // Queued slots are forgotten first because m_lastQueued points into pages that the
        // assignment destroys.
        std::unique_lock<SharedMutex> lock(m_pageLock);
        forgetQueuedSlots(index(type));
        m_pages[index(type)] = std::move(pages);
        recordTableNames(type);
    }
    // Noted even when no image was found, which spares later calls the search through ten pages of
    // files.
    m_initialisedNames[index(type)][directory] = true;
    return true;
}

// Adds one page to a storage kind. If its texture cannot be made, the page is still added, but
// without a texture kind, so code that walks the pages has to expect empty ones.
void MeshBatchRenderer::createDynamicPage(BatchType type)
{
    if (!isStorageKind(type))
        return;
    const auto pageIndex = std::int32_t(m_pages[index(type)].size());
    auto page = std::make_unique<Page>();
    Texture* texture = nullptr;
    bool made = true;
    // Shadow pages are built with a null texture, which is no failure for them; Render lets that
    // kind through without one.
    if (type != BatchType::Shadow)
    {
        texture = createBigTexture(
            type, StringUtil::Format("BigTex_%d_%d_%s", static_cast<std::int32_t>(type), pageIndex, "Diffuse"));
        made = texture != nullptr;
    }
    if (made)
    {
        page->emplace_back();
        buildSlots(page->back(), type, pageIndex, 0, texture, std::make_shared<SubTexTable>());
    }
    std::unique_lock<SharedMutex> lock(m_pageLock);
    m_pages[index(type)].push_back(std::move(page));
}

// Makes a square page with every byte 0xFF, so parts no image has reached sample as opaque white.
// A size of 1024 needs a fill of 1024 * 1024 * 4 = 4194304 bytes. Null comes back, with a log
// entry, when the size is not positive, the fill has no data or the manager makes nothing.
Texture* MeshBatchRenderer::createBigTexture(BatchType type, const String& name)
{
    const std::int32_t size = getBigTextureSize(type);
    TextureManager* textures = TextureManager::Instance();
    Texture* texture = nullptr;
    if (textures != nullptr && size > 0)
    {
        Buffer white(std::uint32_t(size) * std::uint32_t(size) * RGBABytes);
        if (white.getData() != nullptr)
        {
            std::fill_n(white.getData(), white.getSize(), std::uint8_t(0xFF));
            texture = textures->createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, BigTextureUsage, std::uint32_t(size),
                                             std::uint32_t(size), 1, 1, white, true);
        }
    }
    if (texture == nullptr)
        ZEPH_LOG_ERROR("error createBigTexture ! %s", name.c_str());
    return texture;
}

// Learns the size from the start of the file without decoding the image. The extension reported by
// openResource selects the header format, so a resource without one is refused.
bool MeshBatchRenderer::readTextureSize(const String& name, std::int32_t& width, std::int32_t& height)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return false;
    String extension;
    std::unique_ptr<DataStream> stream = files->openResource(name, extension);
    if (!stream || extension.empty())
        return false;
    std::uint8_t header[TextureHeaderBytes] = {};
    const std::size_t read = stream->read(header, sizeof header);
    return readTextureHeaderSize(extension, header, read, width, height);
}

// Overwrites the request's width and height with those in the file; a caller that already knows
// the size can use placeSubTex directly.
bool MeshBatchRenderer::appendSubTex(DynamicSubTex& request)
{
    if (!isEnabled(static_cast<BatchType>(request.batchType)))
        return false;
    if (!readTextureSize(request.name, request.width, request.height))
        return false;
    return placeSubTex(request);
}

// Reserves a cell on the first page with room, enters the rectangle in that page's table and
// queues the image for upload. The request changes on the way: its size may shrink, and it
// receives the owner, region and cell that uploadDynamicSubTex needs.
bool MeshBatchRenderer::placeSubTex(DynamicSubTex& request)
{
    const auto type = static_cast<BatchType>(request.batchType);
    if (!isEnabled(type) || request.width <= 0 || request.height <= 0)
        return false;
    const std::int32_t region = m_nRegionSize;
    if (region <= 0)
        return false;
    // Cells are squares with a power of two as side, chosen by the longer side of the image: 100 x
    // 60 takes a cell of 128.
    std::int32_t cell = SubTexPageGeometry::nextPowerOfTwo(std::max(request.width, request.height));
    if (m_bDownscaleLargeSubTex && cell >= m_nSubTexHalfSize)
    {
        // With a region of 512, an image of 1500 x 2000 has a cell of 2048 and a factor of 4,
        // which gives a cell of 512 and a size of 375 x 500. A cell of 4096 is refused. Cells up
        // to the region size keep a factor of 1 and their full size.
        if (cell > 4 * region)
            return false;
        const std::int32_t factor = std::max(cell / region, 1);
        cell /= factor;
        request.width /= factor;
        request.height /= factor;
    }
    if (cell > region)
        return false;

    const SubTexPageGeometry geometry = geometryOf(type);
    {
        if (request.textureKind < 0 || request.textureKind >= TextureKindCount)
            return false;
        std::unique_lock<SharedMutex> lock(m_pageLock);
        const std::int32_t cellLog = std::countr_zero(std::uint32_t(cell));
        auto& names = m_placedNames[index(type)][std::size_t(request.textureKind)];
        PlacedName& known = names[request.name];
        // A name has one bit per cell size, bit 7 for a cell of 128. Asking again for a size
        // already placed succeeds without using a second cell.
        if ((known.cellBits & (1u << cellLog)) != 0)
            return true;
        bool placed = false;
        const auto& pages = m_pages[index(type)];
        for (std::size_t page = 0; page < pages.size() && !placed; ++page)
        {
            PageKind* slots = findPageKind(type, std::int32_t(page), request.textureKind);
            if (slots == nullptr || request.slot < 0 || request.slot >= SlotCount)
                continue;
            TextureSetInfo& owner = (*slots)[std::size_t(request.slot)];
            // A slot without regions or table, as freeSubTexTables leaves it, cannot take images.
            if (!owner.fixedRegions || !owner.subTexTable)
                continue;
            FixedSubRegionList& regions = *owner.fixedRegions;
            // The region of this cell size that still has free cells, or -1. A region holds cells
            // of one size only, so one index per size is enough.
            std::int32_t& open = regions.openRegion[std::size_t(cellLog)];
            std::int32_t regionIndex = -1;
            std::int32_t cellIndex = -1;
            if (open >= 0)
            {
                // Cells are given out in order and the names are counted along with them, so the
                // position of the new name is its cell.
                FixedSubRegion& candidate = regions.regions[std::size_t(open)];
                candidate.names.push_back(request.name);
                regionIndex = open;
                cellIndex = std::int32_t(candidate.names.size() - 1);
            }
            else if (std::int32_t(regions.regions.size()) < geometry.maxRegions())
            {
                regions.regions.push_back({cell, {request.name}});
                regionIndex = std::int32_t(regions.regions.size() - 1);
                cellIndex = 0;
            }
            if (regionIndex < 0)
                continue;
            known.cellBits |= 1u << cellLog;
            // The region closes when its last cell is given away: with 16 cells, cell 15 makes 15
            // + 1 >= 16 and stores -1, and the next image of this size starts another region.
            open = cellIndex + 1 >= geometry.cellsPerRegion(cell) ? -1 : regionIndex;
            request.owner = &owner;
            request.regionIndex = regionIndex;
            request.cellIndex = cellIndex;
            const SubTexPageGeometry::Point origin = geometry.rectangleOrigin(regionIndex, cellIndex, cell);
            const bool inserted =
                owner.subTexTable
                    ->emplace(request.name, SubTex{{0, 0}, {request.width, request.height, request.width, request.height,
                                                    origin.x, origin.y, geometry.pageSize, geometry.pageSize}})
                    .second;
            // Only a lower page replaces the one noted, which keeps firstTablePage the first page
            // whose table lists the name.
            if (inserted && (known.firstTablePage < 0 || std::int32_t(page) < known.firstTablePage))
                known.firstTablePage = std::int32_t(page);
            placed = true;
        }
        if (!placed)
        {
            // The access through names above created an entry for an unknown name. It is removed
            // if nothing was ever placed under it; an entry with another cell size or a table page
            // stays.
            if (known.cellBits == 0 && known.firstTablePage < 0)
                names.erase(request.name);
            ZEPH_LOG_ERROR("[appendSubTex] Can't append at last !! %s, width %d, height %d", request.name.c_str(),
                           request.width, request.height);
            return false;
        }
    }
    std::unique_lock<SharedMutex> pending(m_pendingLock);
    m_pendingSubTex[request.name] = request;
    return true;
}

// Sets up the kind's pages on demand and only then looks the texture up. The lookup uses the bare
// file name, without the path; index is -1 when no page lists it.
void MeshBatchRenderer::getTextureBatchIndex(TextureBatchIndex& out, BatchType type, const String& textureName,
                                             std::int32_t kind, std::int32_t slot)
{
    ZEPH_PROFILE_NAMED("MeshBatchRenderer::getTextureBatchIndex");
    if (type == BatchType::SceneStaticTP)
    {
        const FileResourceManager* files = FileResourceManager::Instance();
        const String path = files != nullptr && files->openResource(textureName) ? files->getFullPath(textureName)
                                                                                 : String();
        const std::size_t start = path.find("map/");
        const std::size_t last = path.find_last_of('/');
        if (start != String::npos && last != String::npos && last > start)
        {
            // A path of "map/city/textures/a.png" gives the folder "map/city/textures", and
            // cutting its last part leads to "map/city/mesh/texpack".
            const String folder = path.substr(start, last - start);
            const std::size_t parent = folder.find_last_of('/');
            initDirectory(folder.substr(0, parent) + "/mesh/texpack", type);
        }
    }
    else if (BatchSubTexSink::isValidBatchType(static_cast<std::int32_t>(type)))
        initBatchType(type);
    out.name = afterLast(textureName, '/');
    out.index = findSubTex(out.name, type, kind, slot);
}

// A single map lookup under the shared lock, so several threads can ask at once. Names are kept
// per kind, and the slot is merely tested for its range.
std::int32_t MeshBatchRenderer::findSubTex(const String& name, BatchType type, std::int32_t kind, std::int32_t slot)
{
    ZEPH_PROFILE_NAMED("MeshBatchRenderer::findSubTex");
    if (!isStorageKind(type) || slot < 0 || slot >= SlotCount || kind < 0 || kind >= TextureKindCount)
        return -1;
    std::shared_lock<SharedMutex> lock(m_pageLock);
    const auto& placed = m_placedNames[index(type)][std::size_t(kind)];
    const auto found = placed.find(name);
    return found != placed.end() ? found->second.firstTablePage : -1;
}

// Returns a copy of the rectangle, so the caller holds nothing from the table once the lock is
// gone. Each kind of miss gives a default SubTex.
SubTex MeshBatchRenderer::getSubTex(BatchType type, const TextureBatchIndex& record, std::int32_t kind,
                                    std::int32_t slot)
{
    if (slot < 0 || slot >= SlotCount)
        return {};
    std::shared_lock<SharedMutex> lock(m_pageLock);
    const PageKind* slots = findPageKind(type, record.index, kind);
    if (slots == nullptr)
        return {};
    const std::shared_ptr<SubTexTable>& table = (*slots)[std::size_t(slot)].subTexTable;
    if (!table)
        return {};
    const auto found = table->find(record.name);
    return found != table->end() ? found->second : SubTex{};
}

// Gives one level of decoded pixels to the entry waiting under the bare file name. True says that
// such an entry exists, even if nothing was copied because the pixels were empty or the level was
// already filled.
bool MeshBatchRenderer::setSubTexPixels(const String& textureName, std::uint32_t level, const std::uint8_t* pixels,
                                        std::size_t bytes)
{
    const String key = afterLast(afterLast(textureName, '/'), '\\');
    std::unique_lock<SharedMutex> pending(m_pendingLock);
    const auto found = m_pendingSubTex.find(key);
    if (found == m_pendingSubTex.end())
        return false;
    if (pixels != nullptr && bytes > 0 && found->second.pixels.count(level) == 0)
        found->second.pixels[level].assign(pixels, pixels + bytes);
    return true;
}

// True means that the entry is finished and can be dropped, whether it was uploaded or given up;
// false keeps it waiting for pixels.
bool MeshBatchRenderer::uploadDynamicSubTex(DynamicSubTex& entry)
{
    if (entry.pixels.empty())
        return false;
    if (entry.owner == nullptr || entry.owner->bigTexture == nullptr)
        return true;
    const SubTexPageGeometry geometry = geometryOf(static_cast<BatchType>(entry.batchType));
    const std::int32_t cell = SubTexPageGeometry::nextPowerOfTwo(std::max(entry.width, entry.height));
    const std::int32_t margin = geometry.uploadMargin(cell);
    const SubTexPageGeometry::Point origin = geometry.cellOrigin(entry.regionIndex, entry.cellIndex, cell);
    // The margin is uploaded with the image: 60 x 60 with a margin of 4 writes 64 x 64 and needs
    // 64 * 64 * 4 = 16384 bytes.
    const auto width = std::uint32_t(entry.width + margin);
    const auto height = std::uint32_t(entry.height + margin);
    Texture& target = *entry.owner->bigTexture;
    const bool regenerate = (target.getUsage() & Texture::UsageGenerateMipmaps) != 0;
    for (auto& [level, pixels] : entry.pixels)
    {
        // The file's header and the decoded image can disagree; never read past the pixels.
        if (pixels.size() < std::size_t(width) * height * RGBABytes)
        {
            ZEPH_LOG_ERROR("[uploadDynamicSubTex] %s: %u bytes of pixels do not fill %u x %u", entry.name.c_str(),
                           std::uint32_t(pixels.size()), width, height);
            return true;
        }
        PixelBox box(width, height, 1, PF_RGBA8_UNORM, pixels.data());
        box.left = std::uint32_t(origin.x);
        box.top = std::uint32_t(origin.y);
        box.right = box.left + width;
        box.bottom = box.top + height;
        target.updateSubRect(level, box, pixels.data(), regenerate);
    }
    return true;
}

// Finished names are collected first and erased later, because erasing needs the lock exclusively
// and would disturb the loop over the map.
void MeshBatchRenderer::uploadPending()
{
    std::vector<String> done;
    {
        std::shared_lock<SharedMutex> pending(m_pendingLock);
        for (auto& [name, entry] : m_pendingSubTex)
        {
            if (uploadDynamicSubTex(entry))
                done.push_back(name);
        }
    }
    if (done.empty())
        return;
    std::unique_lock<SharedMutex> pending(m_pendingLock);
    for (const String& name : done)
        m_pendingSubTex.erase(name);
}

// Drops names, tables and regions but keeps the pages and their textures. Until new tables are
// built, findSubTex finds no name and placeSubTex no room.
void MeshBatchRenderer::freeSubTexTables()
{
    std::unique_lock<SharedMutex> lock(m_pageLock);
    for (PlacedNames& placed : m_placedNames)
        placed = {};
    for (auto& pages : m_pages)
    {
        for (const std::unique_ptr<Page>& page : pages)
        {
            for (PageKind& slots : *page)
            {
                // Emptied before the pointers are reset, so that another holder of the same table
                // is not left with old names.
                if (slots[0].subTexTable)
                    slots[0].subTexTable->clear();
                if (slots[0].fixedRegions)
                    slots[0].fixedRegions->clear();
                for (TextureSetInfo& slot : slots)
                {
                    slot.subTexTable.reset();
                    slot.fixedRegions.reset();
                }
            }
        }
    }
}
}
