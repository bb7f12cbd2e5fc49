// A window's JSON record, the unit of JSON layouts and templates (UTF-8):
//   "Type"      string: the window type name
//   "Name"      string: the window name
//   "Property"  array of {"Name": string, "Value": string}, applied in order by name; written
//               only for values away from the window manager's defaults (user properties never)
//   "Window"    array of child records, in child order; left out for a window without children
// A missing or non-text "Name" or "Value" reads as empty text.
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowLayoutText.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"

#include "rapidjson/document.h"

namespace ZEPH
{
namespace
{
using Value = rapidjson::Value;

rapidjson::Value jsonText(const GUIString& text, rapidjson::Document::AllocatorType& allocator)
{
    const char* utf8 = text.c_str();
    return rapidjson::Value(utf8, static_cast<rapidjson::SizeType>(text.utf8CacheLength() - 1), allocator);
}

// The edge as a fraction of the base; nothing when the base is 0.
UDim relativeEdge(const UDim& edge, float base)
{
    return UDim(base != 0.0f ? edge.offset / base + edge.scale : 0.0f, 0.0f);
}

// The properties that rename a window (WindowType as well as WindowName): a record names its
// window by its "Name" member, and the writer leaves them out.
bool isNameProperty(const GUIString& name) { return name == "WindowType" || name == "WindowName"; }

// Applies the record's properties to the window and builds its children below it, each named by
// name(record name); false when the children nest past the layout depth limit. With keepNames
// the name properties are passed over, so that no record renames its window away from naming.
template <typename Naming>
bool importRecord(GUIWindow& window, const Value& record, const Naming& name, bool keepNames, int depth)
{
    // A record that is no object (a child given as a number, say) holds nothing: reading it as
    // one would read its value's bytes as members.
    if (!record.IsObject())
        return true;
    const auto properties = record.FindMember("Property");
    if (properties != record.MemberEnd() && properties->value.IsArray())
    {
        // Reused, so that reading a value's number does not allocate each time.
        GUIString name;
        GUIString value;
        for (const Value& each : properties->value.GetArray())
        {
            readLayoutTextMember(each, "Name", name);
            if (keepNames && isNameProperty(name))
                continue;
            readLayoutTextMember(each, "Value", value);
            window.SetProperty(name, value);
        }
    }
    const auto children = record.FindMember("Window");
    if (children == record.MemberEnd() || !children->value.IsArray() || children->value.Empty())
        return true;
    if (depth >= GUIWindowManager::MaxLayoutDepth)
        return false;
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return true;
    for (const Value& each : children->value.GetArray())
    {
        GUIWindow* child = manager->CreateGUIWindow1(layoutTextMember(each, "Type"), name(layoutTextMember(each, "Name")));
        if (child != &window)
        {
            window.AddChild(child, -1);
            window.OnChildAdd();
        }
        if (!importRecord(*child, each, name, keepNames, depth + 1))
            return false;
    }
    return true;
}
}

void GUIWindow::ExportJSONData(rapidjson::Document& document, rapidjson::Value& value) const
{
    auto& allocator = document.GetAllocator();
    value.SetObject();
    value.AddMember("Type", jsonText(GetTypeString(), allocator), allocator);
    value.AddMember("Name", jsonText(m_name, allocator), allocator);

    std::vector<GUIString> names;
    GetPropertyList(names);
    const GUIWindowManager* manager = GUIWindowManager::Instance();
    rapidjson::Value properties(rapidjson::kArrayType);
    GUIString text;
    for (const GUIString& name : names)
    {
        if (isNameProperty(name) || !GetProperty(name, text))
            continue;
        const GUIString* fallback = manager != nullptr ? manager->FindDefault(name) : nullptr;
        if (fallback != nullptr && *fallback == text)
            continue;
        // An auto-size window is written relative to what it is laid out in, so that it fits
        // itself again at whatever size the layout is shown.
        if (m_bAutoSize && name == "Area")
        {
            const Vector2 base = GetRelativeBase();
            text = PropertyText::writeArea(URect(relativeEdge(m_area.min.x, base.x), relativeEdge(m_area.min.y, base.y),
                                                 relativeEdge(m_area.max.x, base.x), relativeEdge(m_area.max.y, base.y)));
        }
        rapidjson::Value property(rapidjson::kObjectType);
        property.AddMember("Name", jsonText(name, allocator), allocator);
        property.AddMember("Value", jsonText(text, allocator), allocator);
        properties.PushBack(property, allocator);
    }
    value.AddMember("Property", properties, allocator);

    if (m_children.empty())
        return;
    rapidjson::Value children(rapidjson::kArrayType);
    for (const GUIWindow* each : m_children)
    {
        rapidjson::Value child(rapidjson::kObjectType);
        each->ExportJSONData(document, child);
        children.PushBack(child, allocator);
    }
    value.AddMember("Window", children, allocator);
}

bool GUIWindow::ImportJSONData(const rapidjson::Value& value)
{
    return importRecord(*this, value, [](const GUIString& name) { return name; }, false, 1);
}

bool GUIWindow::ImportTemplateData(const GUIString& namePrefix, const rapidjson::Value& value)
{
    return importRecord(*this, value, [&namePrefix](const GUIString& name) { return namePrefix + "_" + name; }, true,
                        1);
}
}
