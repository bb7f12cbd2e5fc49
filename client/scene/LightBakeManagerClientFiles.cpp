// The bake file and the page images under the game folder's "asset/bake/".
#include "client/scene/BakeFile.h"
#include "client/scene/LightBakeManagerClient.h"

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <mutex>
#include <string_view>
#include <unordered_set>

namespace QUADRON
{
namespace
{
void logInvalidBakeFile(const ZEPH::String& path) { ZEPH_LOG_ERROR("Invalid bake config file: %s.", path.c_str()); }

// The folder part of path with its trailing separator; path itself when it has none.
ZEPH::String folderOf(const ZEPH::String& path)
{
    // Either separator counts: "asset/bake/a/b.txt" gives "asset/bake/a/".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == ZEPH::String::npos ? path : path.substr(0, slash + 1);
}

ZEPH::String bakeFilename()
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    return scene != nullptr ? scene->getBakeFilename() : ZEPH::String();
}
}

ZEPH::String LightBakeManagerClient::bakeDirectory()
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    ZEPH::String game = roots != nullptr ? roots->getGamePath() : ZEPH::String();
    // An empty game path gets no separator, which leaves the result relative instead of starting
    // at the root.
    if (!game.empty() && game.back() != '/' && game.back() != '\\')
        game += '/';
    return game + BakeFolder;
}

bool LightBakeManagerClient::isSafeBakeName(const ZEPH::String& name)
{
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return false;
    // A colon in second place marks a drive, so "C:maps" is refused even without a slash.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    // Whole pieces are compared: "a/../b" is refused, while "a..b" passes.
    for (const ZEPH::String& piece : ZEPH::StringUtil::Split(name, "/\\"))
    {
        if (piece == "..")
            return false;
    }
    return true;
}

// Takes ownership of the image: it is deleted whether it was written, refused for its name or left
// without a folder, so the caller must not use it afterwards.
void LightBakeManagerClient::saveImage(ZEPH::Image* image, const ZEPH::String& fileName)
{
    if (image == nullptr)
        return;
    const ZEPH::String path = bakeDirectory() + fileName;
    if (!isSafeBakeName(fileName))
        logInvalidBakeFile(path);
    else if (ZEPH::PathUtil::EnsureDir(folderOf(path)))
        image->saveToFile(path);
    delete image;
}

void LightBakeManagerClient::saveBakeFile()
{
    const ZEPH::String name = bakeFilename();
    const ZEPH::String path = bakeDirectory() + name;
    if (!isSafeBakeName(name))
    {
        logInvalidBakeFile(path);
        return;
    }
    if (!ZEPH::PathUtil::EnsureDir(folderOf(path)))
        return;
    // These point into the table, so no record may be removed until the text is written.
    std::vector<const BakeRecord*> valid;
    for (const auto& [key, record] : m_records)
    {
        if (record.valid)
            valid.push_back(&record);
    }
    const ZEPH::String text = writeBakeFileText(valid);
    ZEPH::FileResourceManager::SaveToFile(path, text.data(), text.size());
}

void LightBakeManagerClient::loadBakeFile(const ZEPH::String& requested, bool append)
{
    const ZEPH::String name = requested.empty() ? bakeFilename() : requested;
    // Unlike the save path, this one starts at "asset/bake/" without the game folder in front.
    const ZEPH::String path = ZEPH::String(BakeFolder) + name;
    if (!isSafeBakeName(name))
    {
        logInvalidBakeFile(path);
        return;
    }
    // This has to precede the lock taken further down, because clear takes the same non-recursive
    // mutex. A load without append that then fails leaves the tables empty.
    if (!append)
        clear();
    ZEPH::String text;
    if (const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance())
        text = files->OpenResourceAsStrInGame(path);
    else
        ZEPH::FileResourceManager::ReadFileAsText(path, text);
    // Parsing goes into a local list before the lock is taken, so readers on other threads wait
    // only for the merge.
    std::vector<BakeFileRecord> loaded;
    if (text.empty() || !readBakeFileRecords(text, loaded))
    {
        logInvalidBakeFile(path);
        return;
    }
    std::unique_lock lock(m_lock);
    m_records.reserve(m_records.size() + loaded.size());
    // Each record is made in its place in the table; a later one of the same id replaces it.
    for (const BakeFileRecord& read : loaded)
    {
        const auto [place, inserted] = m_records.try_emplace(read.id);
        if (!inserted)
            place->second = BakeRecord();
        // The replaced record was reset first, so nothing of the old one remains in a field that
        // fill leaves alone.
        read.fill(place->second);
    }
    // Many records share each page: a hashed look-up of the names met so far passes over most
    // of them, where the ordered set would compare each name with several others.
    std::unordered_set<std::string_view> met;
    // The whole table is walked, so records kept by an append count too. The views in the set
    // point at the records' own strings, which stay put because the table does not change during
    // the loop.
    for (const auto& [key, record] : m_records)
    {
        if (met.insert(std::string_view(record.imageName.data(), record.imageName.size())).second)
            m_imageNames.insert(record.imageName);
    }
    // Cached textures are dropped because ranks may have moved: adding "a" to a set holding only
    // "b" shifts "b" from 0 to 1. getLightMap loads each page again on request.
    m_lightMaps.assign(m_imageNames.size(), nullptr);
}
}
