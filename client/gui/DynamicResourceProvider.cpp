/*
 * Finds the bytes behind a GUI file name and hands them to the library. A load and an existence
 * test try the same places in the same order: the group's own path on disk, the archives under
 * that path, then the group's name as a folder under the engine's base folders. A later place is
 * asked when the earlier ones have nothing, and names are checked before any place is touched. The
 * shared loader sits on top of the plain one and remembers its results by weak references, so the
 * cache keeps no file alive by itself.
 */
#include "client/gui/DynamicResourceProvider.h"

#include "engine/memory/String.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"
#include "platform/fs/FileSystem.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/MemoryAllocation.h>

#include <cstdio>
#include <cstring>

namespace CEGUI
{
namespace
{
const char* const kGameResGroup = "gameres";
const char* const kFontsGroup = "_fonts_";
const char* const kFontsFallbackGroup = "fonts";

ZEPH::String engineText(const String& text)
{
    return ZEPH::String(text.c_str());
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// A folder opens as a file on this system and measures as the largest offset: it is no file.
OpenFile openOnDisk(const ZEPH::String& path)
{
    OpenFile file(Platform::FileSystem::openFile(ZEPH::ResourcePath::systemPath(path), "rb"));
    // Without this a folder would pass as found, and readWhole would ask for a buffer of that
    // largest offset.
    if (file && Platform::FileSystem::isDirectory(file.get()))
        file.reset();
    return file;
}

// The engine's base folders in the order the engine reads them: the resource cache for listed
// names, then the game folder, then the engine's own. The name unchanged when none holds it.
ZEPH::String expandToBaseFolder(const ZEPH::String& name)
{
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (files == nullptr)
        return name;
    // A path that differs from the name is the sign that the name is listed; it is handed back
    // without a test that the file opens.
    const ZEPH::String listed = files->getFullPath(name);
    if (listed != name)
        return listed;
    if (ZEPH::ResourceRootPaths::current() == nullptr || ZEPH::ResourcePath::isAbsoluteLooking(name))
        return name;
    for (const ZEPH::String& candidate : {files->resolveInGame(name), files->resolveInMedia(name)})
        if (candidate != name && openOnDisk(candidate))
            return candidate;
    return name;
}

// The group's name itself serves as the folder here, not the directory registered for it: "bg.png"
// in group "skins" becomes "skins/bg.png", while in "gameres" it stays "bg.png".
ZEPH::String alternativePath(const String& fileName, const String& resourceGroup)
{
    const ZEPH::String name = engineText(fileName);
    return resourceGroup == kGameResGroup ? name : engineText(resourceGroup) + "/" + name;
}

// Names from layouts, imagesets and scripts stay inside the folders they are joined to.
bool isAllowedName(const String& fileName)
{
    return ZEPH::ResourcePath::isContainedName(engineText(fileName), "GUI resource");
}

// The container frees its buffer with the library's array macro for the same types, so the buffer
// must be made with the matching one; setData hands over ownership.
void fillFromBytes(RawDataContainer& output, const void* bytes, size_t size)
{
    uint8* buffer = CEGUI_NEW_ARRAY_PT(uint8, size, RawDataContainer);
    if (size != 0)
        std::memcpy(buffer, bytes, size);
    output.setData(buffer);
    output.setSize(size);
}

void readWhole(std::FILE* file, const String& finalName, RawDataContainer& output)
{
    // Starting at -1 sends a failed first seek into the same throw as a failed ftell.
    long long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        CEGUI_THROW(FileIOException("A problem occurred while reading file: " + finalName));
    const auto length = static_cast<size_t>(size);
    uint8* buffer = CEGUI_NEW_ARRAY_PT(uint8, length, RawDataContainer);
    if (std::fread(buffer, 1, length, file) != length)
    {
        // Until setData the buffer has no owner, so a short read must free it before throwing.
        CEGUI_DELETE_ARRAY_PT(buffer, uint8, length, RawDataContainer);
        CEGUI_THROW(FileIOException("A problem occurred while reading file: " + finalName));
    }
    output.setData(buffer);
    output.setSize(length);
}
}

// Both bases declare this member and this one body answers for both; without its qualifier the
// call would call itself.
String DynamicResourceProvider::getFinalFilename(const String& fileName, const String& resourceGroup) const
{
    return DefaultResourceProvider::getFinalFilename(fileName, resourceGroup);
}

// The output is filled on success alone: the failing paths throw before setData.
void DynamicResourceProvider::loadRawDataContainer(const String& fileName, RawDataContainer& output,
                                                   const String& resourceGroup)
{
    if (fileName.empty())
        CEGUI_THROW(InvalidRequestException("Filename supplied for data loading must be valid"));
    const String finalName = getFinalFilename(fileName, resourceGroup);
    if (!isAllowedName(fileName))
        CEGUI_THROW(FileIOException(finalName + " does not exist"));

    OpenFile file = openOnDisk(engineText(finalName));
    if (!file)
    {
        if (ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance())
        {
            const ZEPH::String zipped = files->ReadResourceInZip(ZEPH::ResourcePath::normalise(engineText(finalName)));
            // An empty answer counts as not found, and the search goes on to the base folders.
            if (!zipped.empty())
            {
                fillFromBytes(output, zipped.data(), zipped.size());
                return;
            }
        }
        const ZEPH::String alternative = alternativePath(fileName, resourceGroup);
        const ZEPH::String expanded = expandToBaseFolder(alternative);
        file = openOnDisk(expanded);
        if (!file)
        {
            // Equal paths mean that no base folder gave the file. The repeat runs the whole search
            // with group "fonts", which fails this test, so it goes one level deep; a miss there
            // throws from the inner call.
            if (resourceGroup == kFontsGroup && expanded == alternative)
            {
                loadRawDataContainer(fileName, output, kFontsFallbackGroup);
                if (output.getDataPtr() != nullptr)
                    return;
            }
            CEGUI_THROW(FileIOException(finalName + " does not exist"));
        }
    }
    readWhole(file.get(), finalName, output);
}

// Learns the answer by opening files and closing them at once, reading nothing. An empty or
// refused name gives false, where loading throws.
void DynamicResourceProvider::doesFileExist(const String& fileName, bool& result, const String& resourceGroup)
{
    result = false;
    if (fileName.empty() || !isAllowedName(fileName))
        return;
    const String finalName = getFinalFilename(fileName, resourceGroup);
    if (openOnDisk(engineText(finalName)))
    {
        result = true;
        return;
    }
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (files != nullptr && files->ResourceExistInZip(ZEPH::ResourcePath::normalise(engineText(finalName))))
    {
        result = true;
        return;
    }
    result = static_cast<bool>(openOnDisk(expandToBaseFolder(alternativePath(fileName, resourceGroup))));
}

std::shared_ptr<RawDataContainer> DynamicResourceProvider::getRawDataContainer(const String& fileName,
                                                                              const String& resourceGroup)
{
    const String key = resourceGroup + "#" + fileName;
    const auto found = d_dataCache.find(key);
    if (found != d_dataCache.end())
        if (std::shared_ptr<RawDataContainer> alive = found->second.lock())
            return alive;
    auto container = std::make_shared<RawDataContainer>();
    // Loading comes before any change to the cache, so a throw leaves the map as it was.
    loadRawDataContainer(fileName, *container, resourceGroup);
    // A script may name one file in ever-new spellings: entries whose holders are gone leave.
    std::erase_if(d_dataCache, [](const auto& entry) { return entry.second.expired(); });
    // Looked up anew by key, because the erase may have removed the entry that found points to.
    d_dataCache[key] = container;
    return container;
}
}
