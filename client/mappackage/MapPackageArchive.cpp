/*
 * Unpacks a map package into a folder and packs a folder into a package. unpack goes over the
 * entries twice: names and the stated total size are tested first, and only then is anything
 * written, so a refused archive leaves the folder as it was. File contents pass through
 * writeEntryFile piece by piece, so an entry need not fit in memory as a whole. Packing runs the
 * other way, turning listed paths into entry names with relativeToFolder and finishing with close.
 */
#include "client/mappackage/MapPackageArchive.h"

#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "platform/fs/FileSystem.h"
#include "platform/zip/ZipFile.h"

#include <cstdio>
#include <memory>
#include <string>

namespace GameClient
{
using ZEPH::PathUtil;
using ZEPH::String;
using ZEPH::StringUtil;

namespace
{
// Closes the file if the handle is left early, as by an exception. On the normal path
// writeEntryFile releases the handle and closes the file itself, because it needs the result of
// fclose.
struct MapPackageFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using MapPackageFileHandle = std::unique_ptr<std::FILE, MapPackageFileCloser>;

// Copies one file entry to its target, creating the folders it needs.
bool copyMapPackageEntry(const Platform::ZipFile& zip, std::uint64_t index, const String& target)
{
    // An archive may hold a file without an entry for its folder, so the folder is made here when
    // absent. An empty directory part means there is none to make.
    const String directory = PathUtil::GetFileDirPath(target);
    if (!directory.empty() && !PathUtil::IsDirExist(directory) && !PathUtil::CreateDir(directory))
        return false;
    return MapPackageArchive::writeEntryFile(zip, index, target);
}
}

bool MapPackageArchive::writeEntryFile(const Platform::ZipFile& zip, std::uint64_t index, const String& target)
{
    std::FILE* raw = std::fopen(PathUtil::toSystemEncoding(target).c_str(), "wb");
    if (raw == nullptr)
        return false;
    MapPackageFileHandle file(raw);
    const bool copied = zip.readPieces(index, kPieceSize, [&file](const char* data, std::size_t size) {
        return std::fwrite(data, 1, size, file.get()) == size;
    });
    // fclose stands first so that the file is closed even after a failed copy. Its result counts
    // because buffered bytes may reach the disk only now, so a full disk can show up here alone.
    // release() prevents a second close.
    if (std::fclose(file.release()) == 0 && copied)
        return true;
    // A partly written file must not pass for a complete entry. It is already closed here, which
    // some platforms require before a delete.
    PathUtil::DelFile(target);
    return false;
}

// Works from the size the archive states, so the answer is known before any entry is unpacked. A
// total equal to a limit still fits. When both limits are exceeded, the log names the fixed bound
// and not the disk.
bool MapPackageArchive::fitsUnpacked(const Platform::ZipFile& zip, const String& archivePath, const String& folder)
{
    const std::uint64_t total = zip.statedTotalSize();
    const std::uint64_t room = Platform::FileSystem::spaceToFill(std::string_view(folder.data(), folder.size()));
    if (total <= kMaxUnpackedBytes && total <= room)
        return true;
    ZEPH_LOG_ERROR("%s would unpack to %llu bytes, more than %s (%llu bytes), refused", archivePath.c_str(),
                   static_cast<unsigned long long>(total), total > kMaxUnpackedBytes ? "the bound" : "the disk has room for",
                   static_cast<unsigned long long>(total > kMaxUnpackedBytes ? kMaxUnpackedBytes : room));
    return false;
}

MapPackageArchive::UnpackResult MapPackageArchive::unpack(const String& zipPath, const String& folder)
{
    Platform::ZipFile zip;
    // The zip layer makes an empty archive of a missing file; a missing package is no zip.
    if (!PathUtil::IsFileExist(zipPath) || !zip.open(std::string_view(zipPath.data(), zipPath.size())))
        return UnpackResult::NotAZip;

    const std::uint64_t count = zip.entryCount();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::string name = zip.entryName(i);
        if (!isSafeEntryName(name))
        {
            ZEPH_LOG_ERROR("map package %s holds an entry outside the map folder: %s", zipPath.c_str(), name.c_str());
            zip.discard();
            return UnpackResult::UnsafeEntry;
        }
    }
    if (!fitsUnpacked(zip, zipPath, folder))
    {
        zip.discard();
        return UnpackResult::TooLarge;
    }

    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::string name = zip.entryName(i);
        // Backslashes become slashes, so an entry stored as a\b.txt lands in the folder a on every
        // platform.
        const String target = PathUtil::Join(folder, StringUtil::ReplaceChar(String(name.c_str()), '\\', '/'));
        // back() needs a name that is not empty, which the first pass has ensured. A trailing
        // separator of either kind marks a folder entry, which succeeds when the folder already
        // exists.
        const bool written = name.back() == '/' || name.back() == '\\'
                                 ? PathUtil::IsDirExist(target) || PathUtil::CreateDir(target)
                                 : copyMapPackageEntry(zip, i, target);
        if (!written)
        {
            ZEPH_LOG_ERROR("failed to unpack %s of the map package %s", name.c_str(), zipPath.c_str());
            // Entries written before the failure stay in the folder; a later unpack opens the same
            // targets anew and overwrites them.
            zip.discard();
            return UnpackResult::WriteFailed;
        }
    }
    zip.discard();
    return UnpackResult::Unpacked;
}

bool MapPackageArchive::unzipPackage(const String& zipPath, const String& folder)
{
    const UnpackResult result = unpack(zipPath, folder);
    // The folder is deleted only when the package is absent or does not open as a zip. After the
    // other failures it stays, with whatever had been written.
    if (result == UnpackResult::NotAZip)
        PathUtil::DelPath(folder);
    return result == UnpackResult::Unpacked;
}

bool MapPackageArchive::zipFolder(const String& folder, const String& zipPath)
{
    Platform::ZipFile zip;
    if (!zip.open(std::string_view(zipPath.data(), zipPath.size())))
    {
        PathUtil::DelPath(folder);
        return false;
    }
    ZEPH::StringVector listed;
    PathUtil::EnumFilesInDir(listed, folder, true, true, true, true, false);
    for (const String& path : listed)
    {
        // Folders get no entry of their own, so an empty folder is not stored. The others come
        // back on unpacking, when copyMapPackageEntry makes them from the file paths.
        if (PathUtil::EndsWithSeparator(path))
            continue;
        const String name = relativeToFolder(path, folder);
        // An empty name means the listed path does not lie below the folder. That ends the packing
        // just as a failed add does, so the file is not left out silently.
        if (name.empty() || !zip.writeFile(std::string_view(name.data(), name.size()),
                                           std::string_view(path.data(), path.size())))
        {
            ZEPH_LOG_ERROR("failed to add %s to the map package %s", path.c_str(), zipPath.c_str());
            zip.discard();
            return false;
        }
    }
    if (!zip.close())
    {
        ZEPH_LOG_ERROR("failed to write the map package %s", zipPath.c_str());
        return false;
    }
    return true;
}

// Refuses names that would lead out of the folder they are joined to: a leading separator, a colon
// in second place as in C:x, or a part that is exactly "..". Parts are compared whole, so a/../b
// is refused while a..b/c passes. Refusing the empty name also lets unpack read the last
// character.
bool MapPackageArchive::isSafeEntryName(std::string_view name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
        return false;
    std::size_t start = 0;
    // The end is included because a name may finish with a separator. For "a/" the parts are "a"
    // from 0 and an empty one from 2; start then becomes 3 and the loop ends.
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

String MapPackageArchive::relativeToFolder(const String& listedPath, const String& folder)
{
    // The listing writes the folder normalised and without its trailing separator.
    String prefix(folder);
    PathUtil::FormatFilePath(prefix);
    if (PathUtil::EndsWithSeparator(prefix))
        prefix.pop_back();
    prefix += '/';
    // The prefix ends in a separator to keep similar names apart: with the folder /maps/a, the
    // path /maps/a/x.bin gives x.bin, while /maps/ab/x.bin gives an empty string. So does the
    // folder itself, being no longer than the prefix.
    if (listedPath.size() <= prefix.size() || listedPath.compare(0, prefix.size(), prefix) != 0)
        return String();
    return listedPath.substr(prefix.size());
}
}
