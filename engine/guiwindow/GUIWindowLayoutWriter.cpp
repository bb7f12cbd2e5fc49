// Writes a window tree as a JSON layout (GUIWindowManagerLayout.cpp): {"Dialog": {"Window":
// record}}, pretty-printed with 4 spaces a level, UTF-8 without a byte-order mark.
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/root/Root.h"
#include "platform/fs/DurableFile.h"

#include "rapidjson/document.h"
#include "rapidjson/prettywriter.h"
#include "rapidjson/stringbuffer.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
// Both slashes count on every platform, so a name is split the same way everywhere.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A name that cannot leave the folder it is joined to: relative, and without ".." parts.
bool isPlainRelativeName(const String& name)
{
    // A zero byte would end the name early wherever it is passed on through c_str(), so the name
    // checked and the name used would differ.
    if (name.empty() || name.find('\0') != String::npos || ResourcePath::hasRoot(name))
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        // Only a whole part counts: "a/../b" is refused at its second part, while "a..b" is one
        // part of four characters and passes.
        if (end - start == 2 && name.compare(start, 2, "..") == 0)
            return false;
        start = end + 1;
    }
    // "ui/" gets through the loop, as its last part is empty, but it names no file.
    return !isSeparator(name.back());
}

bool isLink(const std::filesystem::path& path)
{
    // symlink_status looks at the link itself, not its target. With the error code a path that
    // does not exist yet does not throw and is no link, so new files pass.
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

// No part of the name below the folder, nor the temporary beside it, is a link that the write
// would follow out of the folder.
bool followsNoLink(const std::filesystem::path& folder, const String& name)
{
    std::filesystem::path walked = folder;
    for (const std::filesystem::path& part : std::filesystem::path(name.c_str()))
    {
        walked /= part;
        if (isLink(walked))
            return false;
    }
    // By now walked is the full path: for "ui/a.json" the checks cover ui, ui/a.json and
    // ui/a.json.tmp.
    return !isLink(walked.string() + ".tmp");
}

// Deeper trees would overflow the writer's recursion; measured without recursing.
bool nestsWithin(const GUIWindow& window, int limit)
{
    // The root counts as level 1, as in the readers, so a tree of exactly limit levels passes.
    std::vector<std::pair<const GUIWindow*, int>> pending{{&window, 1}};
    while (!pending.empty())
    {
        // Copied, not referenced, because pop_back destroys the entry.
        const auto [each, depth] = pending.back();
        pending.pop_back();
        if (depth > limit)
            return false;
        for (const GUIWindow* child : each->GetChildren())
            pending.emplace_back(child, depth + 1);
    }
    return true;
}
}

// Every check comes before the tree is exported, and the file is replaced only once the whole text
// is in memory, so a refused call writes nothing.
bool GUIWindowManager::WriteJSON(const GUIWindow& window, const String& fileName)
{
    const Root* root = Root::Instance();
    const String folder = root != nullptr ? root->getWriteablePath() : String();
    // Without a Root the folder is empty and the write is refused. The name is vetted before
    // followsNoLink, so the disk is only queried for a plain relative name.
    if (folder.empty() || !isPlainRelativeName(fileName) || !followsNoLink(folder.c_str(), fileName))
    {
        ZEPH_LOG_ERROR("GUIWindowManager::WriteJSON: refused %s, it must be a name inside the writable folder %s",
                       fileName.c_str(), folder.c_str());
        return false;
    }
    const String path = ResourcePath::join(folder, fileName);
    if (!ResourcePath::resolvesInsideAny(path, {folder}))
    {
        ZEPH_LOG_ERROR("GUIWindowManager::WriteJSON: refused %s, it leads out of the writable folder %s",
                       fileName.c_str(), folder.c_str());
        return false;
    }
    // Must precede ExportJSONData, which recurses once a level.
    if (!nestsWithin(window, MaxLayoutDepth))
    {
        ZEPH_LOG_ERROR("GUIWindowManager::WriteJSON: %s nests its windows deeper than %d levels",
                       window.GetName().c_str(), MaxLayoutDepth);
        return false;
    }

    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    // The record is built with the document's allocator, so AddMember can move it into the dialog,
    // and the dialog into the document, without copying; both are null values afterwards.
    window.ExportJSONData(document, record);
    rapidjson::Value dialog(rapidjson::kObjectType);
    dialog.AddMember("Window", record, allocator);
    document.AddMember("Dialog", dialog, allocator);

    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    if (!Platform::DurableFile::replace(ResourcePath::systemPath(path), text.GetString(), text.GetSize()))
    {
        ZEPH_LOG_ERROR("GUIWindowManager::WriteJSON: could not write %s", path.c_str());
        return false;
    }
    return true;
}
}
