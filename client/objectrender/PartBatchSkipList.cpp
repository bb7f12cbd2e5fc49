#include "client/objectrender/PartBatchSkipList.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"

#include <mutex>

namespace QUADRON
{
PartBatchSkipList::Fragments PartBatchSkipList::parse(const ZEPH::String& text)
{
    Fragments result;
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

void PartBatchSkipList::load()
{
    // The first batching test may run on the stream thread and on the main thread at once.
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
        if (roots == nullptr)
            return;
        ZEPH::String folder = roots->getGamePath();
        if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
            folder += '/';
        ZEPH::String text;
        // A missing file is no error: nothing is skipped.
        if (ZEPH::FileResourceManager::ReadFileAsText(folder + FileName, text))
            fragments() = parse(text);
    });
}

bool PartBatchSkipList::excludes(const ZEPH::String& meshName)
{
    load();
    for (const auto& [fragment, skip] : fragments())
        if (skip && meshName.find(fragment) != ZEPH::String::npos)
            return true;
    return false;
}
}
