/*
 * Decides by mesh name whether a mesh stays out of the static batch. excludes first calls load,
 * which reads and parses the game's list once under a lock, and then searches the name for each
 * fragment without locking. The list therefore must not change while names are being tested.
 */
#include "client/objectrender/PartBatchSkipList.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"

#include <atomic>
#include <mutex>

namespace QUADRON
{
PartBatchSkipList::Fragments PartBatchSkipList::parse(const ZEPH::String& text)
{
    Fragments result;
    // find gives npos without a zero byte, and substr then takes the whole text.
    const ZEPH::String whole = text.substr(0, text.find('\0'));
    std::size_t start = 0;
    while (start <= whole.size())
    {
        std::size_t end = whole.find('\n', start);
        if (end == ZEPH::String::npos)
            end = whole.size();
        ZEPH::String line = whole.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Tested after the '\r' is gone, so a blank line of a Windows file is dropped too. An
        // empty fragment would occur in every name and exclude all meshes.
        if (!line.empty() && line.front() != '#')
            result.emplace(std::move(line), true);
        start = end + 1;
    }
    return result;
}

PartBatchSkipList::Fragments& PartBatchSkipList::fragments()
{
    static Fragments s_fragments;
    return s_fragments;
}

namespace
{
std::mutex& loadLock()
{
    static std::mutex s_lock;
    return s_lock;
}
std::atomic<bool>& loaded()
{
    static std::atomic<bool> s_loaded{false};
    return s_loaded;
}

PartBatchSkipList::Fragments readGameFile()
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    if (roots == nullptr)
        return {};
    ZEPH::String folder = roots->getGamePath();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    ZEPH::String text;
    // A missing file is no error: nothing is skipped.
    if (!ZEPH::FileResourceManager::ReadFileAsText(folder + PartBatchSkipList::FileName, text))
        return {};
    return PartBatchSkipList::parse(text);
}
}

void PartBatchSkipList::load()
{
    // The first batching test may run on the stream thread and on the main thread at once.
    if (loaded().load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(loadLock());
    if (loaded().load(std::memory_order_relaxed))
        return;
    fragments() = readGameFile();
    // Stored last and with release order: a thread that sees true through the acquire load above
    // also sees the finished map.
    loaded().store(true, std::memory_order_release);
}

void PartBatchSkipList::forget()
{
    std::lock_guard<std::mutex> guard(loadLock());
    fragments().clear();
    loaded().store(false, std::memory_order_release);
}

bool PartBatchSkipList::excludes(const ZEPH::String& meshName)
{
    load();
    // A fragment may sit anywhere: "tree" excludes "big_tree_01".
    for (const auto& [fragment, skip] : fragments())
        if (skip && meshName.find(fragment) != ZEPH::String::npos)
            return true;
    return false;
}
}
