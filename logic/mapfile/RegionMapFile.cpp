/*
 * Stores chunk columns in region files and named blobs in plain files of one directory. Chunk
 * access goes through getRegion, which loads a region once and keeps it in m_regions; updateSlot
 * changes that copy at once, and the disk follows only when writeChanges calls saveAnvil for the
 * regions the batch noted. Blob changes wait in the batch and reach the disk after the regions. A
 * region whose file could not be parsed carries bLoadFailed, which makes saveAnvil move the old
 * file aside before it writes a new one. Reads and listings can fall back to the game archives;
 * writes go to the directory.
 */
#include "logic/mapfile/RegionMapFile.h"

#include "engine/log/Log.h"
#include "engine/resource/ZipResourceManager.h"
#include "engine/util/PathUtil.h"
#include "logic/chunk/MapError.h"
#include "logic/mapfile/Anvil.h"
#include "logic/mapfile/BlobName.h"
#include "logic/mapfile/ChunkCompression.h"
#include "logic/mapfile/MapFileIO.h"
#include "platform/fs/DirectoryListing.h"
#include "platform/fs/FileSystem.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace QUADRON
{
namespace
{
std::uint32_t nowMilliseconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Keeps the low 32 bits of the millisecond count, so the value wraps about every 49.7 days.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool parseInt(std::string_view text, std::int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12a", an empty text, a leading plus sign and values
    // beyond 32 bits are all refused.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A region whose every block has an int position (512 blocks a side): its chunks and their
// blocks are reckoned from the region's position, and a downloaded map may name any.
bool holdsIntBlocks(std::int32_t region) { return region >= INT32_MIN / 512 && region <= INT32_MAX / 512; }

// "r." integer "." integer ".mca"; any other name is no region file.
bool parseRegionName(std::string_view name, MapFile<0>::RegionPos& position)
{
    constexpr std::string_view prefix = "r.";
    constexpr std::string_view suffix = ".mca";
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return false;
    // For "r.-1.2.mca" the middle is "-1.2", which splits at its first dot into -1 and 2. For
    // "r.1.2.corrupt.mca" the second part is "2.corrupt", which is no integer, so files set aside
    // are not listed as regions.
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || !parseInt(middle.substr(0, dot), position.first) ||
        !parseInt(middle.substr(dot + 1), position.second))
        return false;
    // The highest region accepted is 4194303, whose last block is 4194303 * 512 + 511 =
    // 2147483647; the lowest is -4194304, whose first block is -2147483648.
    if (holdsIntBlocks(position.first) && holdsIntBlocks(position.second))
        return true;
    ZEPH_LOG_ERROR("region file %.*s is outside the map's block range and is left alone", static_cast<int>(name.size()),
                   name.data());
    return false;
}

ZEPH::String archiveDirectoryOf(const ZEPH::String& directory)
{
    ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    return zips ? zips->getRelaPathByAbsPath(ZEPH::PathUtil::GetFullPath(directory)) : ZEPH::String();
}

ZEPH::StringVector listArchiveDirectory(const ZEPH::String& directory)
{
    ZEPH::ZipResourceManager* zips = ZEPH::ZipResourceManager::Instance();
    const ZEPH::String inside = archiveDirectoryOf(directory);
    return zips && !inside.empty() ? zips->listDirectory(inside) : ZEPH::StringVector();
}
}

MapFile<0>::MapFile(const ZEPH::String& directory) : m_strDirectory(directory)
{
    ZEPH::PathUtil::FormatFilePath(m_strDirectory);
}

MapFile<0>::RegionPos MapFile<0>::regionOf(ChunkKey key)
{
    // The shift rounds down, which division would not do for negative columns: column -1 belongs
    // to region -1, while -1 / 32 would give 0. Column 33 belongs to region 1.
    return {chunkKeyX(key) >> 5, chunkKeyZ(key) >> 5};
}

ZEPH::String MapFile<0>::regionPath(const RegionPos& region) const
{
    const std::string name = "r." + std::to_string(region.first) + "." + std::to_string(region.second) + ".mca";
    return ZEPH::PathUtil::Join(m_strDirectory, name.c_str());
}

ZEPH::String MapFile<0>::blobPath(std::string_view name) const
{
    // Does not check the name itself; readBlob and writeBlobChange call BlobName::isSafe before
    // they come here.
    ZEPH::String path = ZEPH::PathUtil::Join(m_strDirectory, BlobName::toStoredName(name));
    ZEPH::PathUtil::FormatFilePath(path);
    return path;
}

AnvilRegion& MapFile<0>::getRegion(const RegionPos& position)
{
    // The reference stays valid while other regions are loaded, since map nodes do not move and
    // each region has its own allocation. It ends when saveAnvil drops the region for being empty.
    auto found = m_regions.find(position);
    if (found != m_regions.end())
        return *found->second;
    std::unique_ptr<AnvilRegion> region = loadAnvil(position);
    return *m_regions.emplace(position, std::move(region)).first->second;
}

void MapFile<0>::adoptRegion(const RegionPos& region, std::unique_ptr<AnvilRegion> loaded)
{
    // The region already present must win: it may hold chunk changes not yet saved, and callers
    // may still refer to its records.
    if (loaded != nullptr)
        m_regions.try_emplace(region, std::move(loaded));
}

// Never null: a region that cannot be read reads as empty, marked when its file is damaged.
std::unique_ptr<AnvilRegion> MapFile<0>::loadAnvil(const RegionPos& position) const
{
    const ZEPH::String path = regionPath(position);
    const ChunkBuffer file = MapFileIO::readWhole(path);
    auto region = std::make_unique<AnvilRegion>();
    // No bytes means a fresh region, not a damaged one, so bLoadFailed stays unset and a later
    // save writes the file without setting anything aside.
    if (file.empty())
    {
        ZEPH_LOG_WARNING("Failed to open anvil file: %s", path.c_str());
        return region;
    }
    try
    {
        if (Anvil::deserialize(*region, file.begin(), file.size()))
            return region;
        ZEPH_LOG_ERROR("Failed to read anvil file: %s", path.c_str());
    }
    catch (const std::exception& error)
    {
        ZEPH_LOG_ERROR("anvil file failed to deserialize: %s exception: %s", path.c_str(), error.what());
    }
    // Starts over with an empty region, so that nothing a failed parse may have filled in is
    // served or saved. The mark tells saveAnvil that the file on disk holds data this copy lacks.
    region = std::make_unique<AnvilRegion>();
    region->bLoadFailed = true;
    return region;
}

ChunkBuffer MapFile<0>::readChunk(ChunkKey key)
{
    return inflateStored(key, storedChunk(key));
}

const ChunkCompression::Bytes& MapFile<0>::storedChunk(ChunkKey key)
{
    return getRegion(regionOf(key)).slots[AnvilRegion::slotOf(chunkKeyX(key), chunkKeyZ(key))].payload;
}

ChunkBuffer MapFile<0>::inflateStored(ChunkKey key, const ChunkCompression::Bytes& stored) const
{
    // An empty payload is how a slot says that it has no chunk; it is not a damaged stream.
    if (stored.empty())
        return ChunkBuffer();
    try
    {
        return ChunkCompression::inflate(stored.data(), stored.size());
    }
    catch (const MapInvalidFormat& error)
    {
        ZEPH_LOG_ERROR("chunk (%d, %d) of anvil file %s is damaged: %s", chunkKeyX(key), chunkKeyZ(key),
                       regionPath(regionOf(key)).c_str(), error.what());
        // Passed on after logging, so the caller can tell a damaged chunk from an absent one,
        // which returns an empty buffer.
        throw;
    }
}

ChunkBuffer MapFile<0>::readBlob(std::string_view name) const
{
    if (!BlobName::isSafe(name))
    {
        ZEPH_LOG_ERROR("refused blob name outside the map folder: %.*s", static_cast<int>(name.size()), name.data());
        return ChunkBuffer();
    }
    return MapFileIO::readWhole(blobPath(name));
}

bool MapFile<0>::updateSlot(ChunkKey key, const void* data, std::size_t length)
{
    // Compression and the size check come before the region is touched, so a refused change leaves
    // the chunk's earlier record as it was. A length of 0 skips compression and leaves the payload
    // empty, which is how removeChunk clears a slot.
    ChunkCompression::Bytes payload;
    if (length > 0 && !ChunkCompression::deflate(data, length, payload))
    {
        ZEPH_LOG_ERROR("failed to compress chunk (%d, %d)", chunkKeyX(key), chunkKeyZ(key));
        return false;
    }
    const std::uint32_t sectors = AnvilRegion::sectorsFor(payload.size());
    if (sectors > AnvilRegion::kMaxSectorCount)
    {
        ZEPH_LOG_ERROR("chunk (%d, %d) is not saved: its %u compressed bytes need %u sectors, a region file holds %u",
                       chunkKeyX(key), chunkKeyZ(key), static_cast<unsigned>(payload.size()), sectors,
                       AnvilRegion::kMaxSectorCount);
        return false;
    }
    AnvilRegion& region = getRegion(regionOf(key));
    AnvilSlot& slot = region.slots[AnvilRegion::slotOf(chunkKeyX(key), chunkKeyZ(key))];
    slot.payload = std::move(payload);
    slot.sectorCount = sectors;
    slot.timeStamp = nowMilliseconds();
    // Comes after the payload and sector count are both set, so that it works from the slot's new
    // size.
    region.relocate();
    return true;
}

void MapFile<0>::WriteBatch::putChunk(ChunkKey key, const void* data, std::size_t length)
{
    // A failure is remembered rather than returned, and later changes of the batch still go ahead.
    // The region is noted either way; if the refused change never loaded it, saveAnvil finds
    // nothing to write.
    if (!m_file.updateSlot(key, data, length))
        m_bFailed = true;
    m_regions.insert(regionOf(key));
}

void MapFile<0>::WriteBatch::removeChunk(ChunkKey key)
{
    putChunk(key, nullptr, 0);
}

void MapFile<0>::WriteBatch::putBlob(std::string_view name, const void* data, std::int32_t length)
{
    // Null data marks a removal in the change list, so a put must store a non-null pointer. A put
    // of length 0 thus writes an empty file and does not delete the blob, unlike in the memory
    // storage.
    m_blobChanges.push_back({name, data ? data : "", length < 0 ? 0 : length});
}

void MapFile<0>::WriteBatch::deleteBlob(std::string_view name)
{
    m_blobChanges.push_back({name, nullptr, 0});
}

bool MapFile<0>::writeChanges(const WriteBatch& batch)
{
    bool saved = !batch.m_bFailed;
    // The save call stands left of && on purpose: the other way round, the first failure would
    // short-circuit and leave the remaining regions and blobs unwritten.
    for (const RegionPos& position : batch.m_regions)
        saved = saveAnvil(position) && saved;
    for (const WriteBatch::BlobChange& change : batch.m_blobChanges)
        saved = writeBlobChange(change) && saved;
    return saved;
}

// Moves a damaged region file aside under the first free "r.<x>.<z>.corrupt[.<n>].mca" name,
// which neither listing takes for data, so that saving never overwrites what it could not read.
bool MapFile<0>::keepCorruptFile(const RegionPos& position) const
{
    const ZEPH::String path = regionPath(position);
    // With no file on disk there is nothing to preserve, as when the damaged bytes came from a
    // game archive.
    if (!ZEPH::PathUtil::IsFileExist(path))
        return true;
    const std::string base = "r." + std::to_string(position.first) + "." + std::to_string(position.second) + ".corrupt";
    // For region (0, -1) the names tried are r.0.-1.corrupt.mca, then r.0.-1.corrupt.1.mca, up to
    // r.0.-1.corrupt.999.mca. Names in use are passed over, so earlier damaged copies survive; a
    // failed rename ends the search at once.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const std::string name = attempt == 0 ? base + ".mca" : base + "." + std::to_string(attempt) + ".mca";
        const ZEPH::String aside = ZEPH::PathUtil::Join(m_strDirectory, name.c_str());
        if (ZEPH::PathUtil::IsFileExist(aside))
            continue;
        if (!ZEPH::PathUtil::RenameFile(path, aside))
            break;
        ZEPH_LOG_ERROR("damaged anvil file %s kept as %s before saving the region", path.c_str(), aside.c_str());
        return true;
    }
    ZEPH_LOG_ERROR("damaged anvil file %s could not be moved aside; the region is not saved", path.c_str());
    return false;
}

bool MapFile<0>::saveAnvil(const RegionPos& position)
{
    const auto found = m_regions.find(position);
    // A region that is not in memory has no changes to save, so this counts as success.
    if (found == m_regions.end())
        return true;
    AnvilRegion& region = *found->second;
    // The mark is cleared only once the old file is out of the way. If the move fails, the region
    // keeps both its changes and the mark, and a later save of it tries the move again.
    if (region.bLoadFailed)
    {
        if (!keepCorruptFile(position))
            return false;
        region.bLoadFailed = false;
    }
    const ZEPH::String path = regionPath(position);
    if (region.isEmpty())
    {
        if (ZEPH::PathUtil::IsFileExist(path))
            ZEPH::PathUtil::DelFile(path);
        // A region without chunks has no file and no copy in memory. The erase destroys the object
        // that region refers to, so nothing may use it after this point.
        m_regions.erase(found);
        return true;
    }
    // The region stays loaded whether or not the write succeeds, so after a failure its changes
    // are still in memory and go out with the next batch that touches it.
    const std::vector<std::uint8_t> image = Anvil::serialize(region);
    if (!MapFileIO::writeReplacing(path, image.data(), image.size()))
    {
        ZEPH_LOG_ERROR("Failed to open anvil file: %s", path.c_str());
        return false;
    }
    return true;
}

bool MapFile<0>::writeBlobChange(const WriteBatch::BlobChange& change) const
{
    if (!BlobName::isSafe(change.name))
    {
        ZEPH_LOG_ERROR("refused blob name outside the map folder: %.*s", static_cast<int>(change.name.size()),
                       change.name.data());
        return false;
    }
    const ZEPH::String path = blobPath(change.name);
    if (!change.data)
    {
        // Deleting a blob that has no file counts as success, so a removal can be repeated.
        if (!ZEPH::PathUtil::IsFileExist(path) || ZEPH::PathUtil::DelFile(path))
            return true;
        ZEPH_LOG_ERROR("Failed to delete Blob file: %s", path.c_str());
        return false;
    }
    // A blob name may lead into subfolders, which have to exist before the temporary file can be
    // created in them.
    const ZEPH::String directory = ZEPH::PathUtil::GetFileDirPath(path);
    if (!directory.empty() && !ZEPH::PathUtil::EnsureDir(directory))
    {
        ZEPH_LOG_ERROR("Failed to save Blob file: failed to create directory %s", directory.c_str());
        return false;
    }
    if (!MapFileIO::writeReplacing(path, change.data, static_cast<std::size_t>(change.length)))
    {
        ZEPH_LOG_ERROR("Failed to save Blob file: %s", path.c_str());
        return false;
    }
    return true;
}

std::vector<MapFile<0>::RegionPos> MapFile<0>::listRegions() const
{
    std::vector<RegionPos> regions;
    Platform::DirectoryListing listing{std::string_view(m_strDirectory)};
    std::string name;
    while (listing.isOpen() && listing.next(name))
    {
        RegionPos position;
        if (parseRegionName(name, position) && ZEPH::PathUtil::IsFileExist(ZEPH::PathUtil::Join(m_strDirectory, name.c_str())))
            regions.push_back(position);
    }
    // One region found on disk is enough to leave the archives out of the listing; the two sources
    // are never merged.
    if (!regions.empty())
        return regions;
    for (const ZEPH::String& entry : listArchiveDirectory(m_strDirectory))
    {
        RegionPos position;
        // The view points into the temporary that GetFileName returns, which lives until the
        // condition has been evaluated, long enough for the parse.
        if (parseRegionName(std::string_view(ZEPH::PathUtil::GetFileName(entry)), position))
            regions.push_back(position);
    }
    return regions;
}

std::vector<ZEPH::String> MapFile<0>::listBlobs() const
{
    // Full paths, cut to names relative to the folder: the relative form of the listing keeps
    // only the last name of files in subfolders.
    ZEPH::StringVector files;
    ZEPH::PathUtil::EnumFilesInDir(files, m_strDirectory, false, true, true, true, true);
    ZEPH::String prefix = m_strDirectory;
    // Trailing slashes are reduced to exactly one, so that the cut leaves no leading slash: with
    // the directory "maps/a//", the file "maps/a/data/x.bin" becomes "data/x.bin".
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    for (ZEPH::String& file : files)
        if (file.compare(0, prefix.size(), prefix) == 0)
            file.erase(0, prefix.size());
    // Any file on disk, a region file included, keeps the archives out of this listing, whereas
    // listRegions falls back whenever it finds no region.
    if (files.empty())
        files = listArchiveDirectory(m_strDirectory);
    std::vector<ZEPH::String> blobs;
    for (const ZEPH::String& stored : files)
    {
        ZEPH::String name = BlobName::fromStoredName(std::string_view(stored));
        // An empty result marks a stored name that is no blob, and the file is left out.
        if (!name.empty())
            blobs.push_back(std::move(name));
    }
    return blobs;
}
}
