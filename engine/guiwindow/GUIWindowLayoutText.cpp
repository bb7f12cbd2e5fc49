#include "engine/guiwindow/GUIWindowLayoutText.h"

#include "rapidjson/document.h"

namespace ZEPH
{
GUIString layoutTextMember(const rapidjson::Value& object, const char* name)
{
    GUIString text;
    if (!object.IsObject())
        return text;
    const auto found = object.FindMember(name);
    if (found != object.MemberEnd() && found->value.IsString())
        text.assign(found->value.GetString(), found->value.GetStringLength());
    return text;
}
}
