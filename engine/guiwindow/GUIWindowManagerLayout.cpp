// JSON layout file: UTF-8, optionally behind the byte-order mark EF BB BF. An object whose first
// member's value is an object whose first member's value is the root window's record
// (GUIWindowLayoutJSON.cpp); the writer names them "Dialog" and "Window", the reader takes the
// first members whatever their names. The root record's "Type" and "Name" make the root window.
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowLayoutText.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include "rapidjson/document.h"

#include <cstring>
#include <memory>

namespace ZEPH
{
namespace
{
struct JSONLayout
{
    String text;
    rapidjson::Document document;
    const rapidjson::Value* root = nullptr;
};

const rapidjson::Value* firstMemberObject(const rapidjson::Value& value)
{
    if (!value.IsObject() || value.MemberCount() == 0 || !value.MemberBegin()->value.IsObject())
        return nullptr;
    return &value.MemberBegin()->value;
}

// The parsed file and its root record; false, logged, for a missing file (with missingFormat) or
// one that is no layout. The parse keeps deep nesting off the stack.
bool readJSONLayout(const String& fileName, const char* missingFormat, JSONLayout& layout)
{
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(fileName) : nullptr;
    if (!stream)
    {
        ZEPH_LOG_ERROR(missingFormat, fileName.c_str());
        return false;
    }
    layout.text = stream->readAllAsString();
    stream.reset();
    char* start = layout.text.data();
    if (layout.text.size() > 2 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
        start += 3;
    layout.document.ParseInsitu<rapidjson::kParseIterativeFlag>(start);
    const rapidjson::Value* dialog = layout.document.HasParseError() ? nullptr : firstMemberObject(layout.document);
    layout.root = dialog != nullptr ? firstMemberObject(*dialog) : nullptr;
    if (layout.root == nullptr)
    {
        ZEPH_LOG_ERROR("[%s] parse error", fileName.c_str());
        return false;
    }
    return true;
}
}

GUIWindow* GUIWindowManager::LoadWindowFromFile(const String& fileName)
{
    if (GUIWindow* window = LoadWindowFromBinary(PathUtil::ReplaceExtension(fileName, ".binary")))
        return window;
    return StringUtil::EndWith(fileName, ".json") ? LoadWindowFromJSON(fileName) : nullptr;
}

GUIWindow* GUIWindowManager::LoadWindowFromJSON(const String& fileName)
{
    const LoadingLayoutScope loading(*this);
    JSONLayout layout;
    if (!readJSONLayout(fileName, "GUIWindowManager::LoadWindowFromJSON: %s not exist!", layout))
        return nullptr;
    GUIWindow* window =
        CreateGUIWindow1(layoutTextMember(*layout.root, "Type"), layoutTextMember(*layout.root, "Name"));
    window->SetThisWindowDialog();
    if (window->ImportJSONData(*layout.root))
        return window;
    ZEPH_LOG_ERROR("[%s] nests its windows deeper than %d levels", fileName.c_str(), MaxLayoutDepth);
    DestroyGUIWindow(window);
    return nullptr;
}

GUIWindow* GUIWindowManager::CreateWindowFromTemplate(const GUIString& namePrefix, const String& fileName)
{
    const LoadingLayoutScope loading(*this);
    JSONLayout layout;
    if (!readJSONLayout(fileName, "dialog file not found [%s].", layout))
        return nullptr;
    GUIWindow* window = CreateGUIWindow1(layoutTextMember(*layout.root, "Type"),
                                         namePrefix + "_" + layoutTextMember(*layout.root, "Name"));
    window->SetThisWindowDialog();
    if (window->ImportTemplateData(namePrefix, *layout.root))
        return window;
    ZEPH_LOG_ERROR("[%s] nests its windows deeper than %d levels", fileName.c_str(), MaxLayoutDepth);
    DestroyGUIWindow(window);
    return nullptr;
}
}
