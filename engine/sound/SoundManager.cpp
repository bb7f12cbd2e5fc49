/*
 * Finds the sound files below the engine root and groups their paths under keys that numbered
 * variants share. scanSounds lists the folder given by soundFolder and passes the paths to
 * indexSoundFiles, which fills the caller's map. The map is not cleared first, so indexing the
 * same files twice lists each path twice.
 */
#include "engine/sound/SoundManager.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/util/PathUtil.h"

#include <cctype>

namespace ZEPH
{
namespace
{
constexpr const char kSoundFolderName[] = "Media/Sound";
constexpr const char kSoundExtension[] = ".mp3";
}

String SoundManager::soundFolder()
{
    const ResourceRootPaths* roots = ResourceRootPaths::current();
    const String rootPath = roots != nullptr ? roots->getRootPath() : String();
    // With no root the result stays relative, "Media/Sound"; a slash in front would make it an
    // absolute path.
    if (rootPath.empty() || PathUtil::EndsWithSeparator(rootPath))
        return rootPath + kSoundFolderName;
    return rootPath + "/" + kSoundFolderName;
}

void SoundManager::scanSounds(SoundIndex& index)
{
    StringVector paths;
    PathUtil::EnumFilesInDir(paths, soundFolder(), false, true, true, true, false);
    indexSoundFiles(paths, index);
}

void SoundManager::indexSoundFiles(const StringVector& paths, SoundIndex& index)
{
    // sizeof counts the closing null character, hence the 1 taken off.
    const std::size_t folderLength = sizeof(kSoundFolderName) - 1;
    const std::size_t extensionLength = sizeof(kSoundExtension) - 1;
    for (const String& path : paths)
    {
        if (!StringUtil::EndWith(path, kSoundExtension))
        {
            ZEPH_LOG_WARNING("found unsupported sound file: %s", path.c_str());
            continue;
        }
        const std::size_t folder = path.find(kSoundFolderName);
        if (folder == String::npos)
        {
            ZEPH_LOG_WARNING("file is not under sound directory: %s", path.c_str());
            continue;
        }
        // The folder name cannot overlap the extension, so the key part holds it whole.
        String key = path.substr(folder + folderLength, path.size() - extensionLength - folder - folderLength);
        // "root/Media/Sound/ui/click12.mp3" arrives here as "/ui/click12" and ends as "ui.click".
        if (!key.empty() && (key[0] == '/' || key[0] == '\\'))
            key.erase(0, 1);
        for (char& character : key)
        {
            if (character == '/' || character == '\\')
                character = '.';
        }
        // isdigit is undefined for negative values, so the char is made unsigned first.
        while (!key.empty() && std::isdigit(static_cast<unsigned char>(key.back())))
            key.pop_back();
        index[key].push_back(path);
    }
}
}
