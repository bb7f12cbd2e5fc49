#pragma once

#include "engine/memory/String.h"

#include "rapidjson/document.h"

#include <vector>

namespace ZEPH
{
// A whole resource read for parsing as JSON: the bytes with a NUL after them, and where the text
// starts (after a UTF-8 byte-order mark when the resource is longer than two bytes).
struct ResourceJsonText
{
    std::vector<char> bytes;
    const char* text = nullptr;

    // False when the file resource manager opens no stream for the name.
    bool read(const String& resourceName);
};

// The first member of that name (byte for byte), or null; null too when object is no object.
inline const rapidjson::Value* findJsonMember(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found != object.MemberEnd() ? &found->value : nullptr;
}
}
