#pragma once

#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Platform
{
class ZipFile;
}

namespace GameClient
{
// Unpacking a map package into a folder and packing a folder into one. The package is a zip
// whose entry names are '/'-separated paths relative to the map folder; a name ending with '/'
// is a folder.
class MapPackageArchive
{
public:
    // Entries are copied to disk in pieces of this size.
    static constexpr std::size_t kPieceSize = 524288;

    enum class UnpackResult
    {
        Unpacked,
        NotAZip,     // missing, or not readable as a zip
        UnsafeEntry, // an entry would land outside the folder; nothing was written
        WriteFailed, // an entry could not be read or written
        TooLarge,    // the entries' stated sizes pass kMaxUnpackedBytes or the disk's room; nothing was written
    };

    // What a package or template may unpack to in all, whatever its entries claim one by one.
    static constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t(8) << 30;

    // Writes every entry below the folder, in the archive's order, creating the folders that
    // file entries need. Every name is checked before anything is written.
    static UnpackResult unpack(const ZEPH::String& zipPath, const ZEPH::String& folder);
    // As unpack; a package that is not a zip deletes the folder. True when unpacked.
    static bool unzipPackage(const ZEPH::String& zipPath, const ZEPH::String& folder);

    // Adds every file below the folder (names beginning with '.' left out) to the archive,
    // which keeps its other entries, under its path relative to the folder. False when the
    // archive cannot be opened (the folder is then deleted), a file cannot be added or the
    // archive cannot be written.
    static bool zipFolder(const ZEPH::String& folder, const ZEPH::String& zipPath);

    // An entry name that stays inside the folder it unpacks to: not empty, not absolute, no
    // drive, no ".." component, '\' read as a separator.
    static bool isSafeEntryName(std::string_view name);

    // True when the sum of the archive's stated entry sizes stays within kMaxUnpackedBytes and the
    // room a write below the folder may take; else logs why and answers false. An entry that
    // brings more than it states is stopped while it is copied (writeEntryFile).
    static bool fitsUnpacked(const Platform::ZipFile& zip, const ZEPH::String& archivePath, const ZEPH::String& folder);

    // Copies the file entry at the index to the target (created or truncated) in pieces of
    // kPieceSize. False when a byte of it did not arrive whole (a read, the zip's check or a
    // write failed); the half-written target is then removed, so nothing passes for the entry.
    static bool writeEntryFile(const Platform::ZipFile& zip, std::uint64_t index, const ZEPH::String& target);

    // A path from the recursive listing of folder, relative to it; empty when it is not below it.
    static ZEPH::String relativeToFolder(const ZEPH::String& listedPath, const ZEPH::String& folder);
};
}
