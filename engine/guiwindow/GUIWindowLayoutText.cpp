/*
 * Looks up one named text member of a JSON value; the returning form wraps the filling form, which
 * clears its target first.
 */
#include "engine/guiwindow/GUIWindowLayoutText.h"

#include "rapidjson/document.h"

namespace ZEPH
{
GUIString layoutTextMember(const rapidjson::Value& object, const char* name)
{
    GUIString text;
    readLayoutTextMember(object, name, text);
    return text;
}

void readLayoutTextMember(const rapidjson::Value& object, const char* name, GUIString& text)
{
    text.clear();
    // FindMember may only be called on an object.
    if (!object.IsObject())
        return;
    const auto found = object.FindMember(name);
    if (found != object.MemberEnd() && found->value.IsString())
        text.assign(found->value.GetString(), found->value.GetStringLength());
}
}
