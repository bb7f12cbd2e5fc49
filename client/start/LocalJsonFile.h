#pragma once

#include "engine/memory/String.h"

#include "rapidjson/document.h"

namespace GameClient
{
// The local JSON files beside the program ("gameconfig.json", "testacc.json", the version
// files): read whole, a leading UTF-8 byte-order mark skipped.
class LocalJsonFile
{
public:
    // False when the file cannot be opened or read; a missing file is no error and logs nothing.
    static bool readText(const ZEPH::String& fileName, ZEPH::String& text);
    // Parses the text, byte-order mark skipped, without recursion, so deep nesting cannot
    // exhaust the stack. False on a parse error.
    static bool parse(const ZEPH::String& text, rapidjson::Document& document);
    // The parse error of the document that parse gave for text, for a person to find it:
    // "<fileName>, line L, column C: <reason>", both counted from 1 (a column in bytes, the
    // byte-order mark not counted).
    static ZEPH::String describeParseError(const ZEPH::String& fileName, const ZEPH::String& text,
                                           const rapidjson::Document& document);

    // The member's value when it is present and of the asked type; null otherwise, also when
    // the value is no object.
    static const rapidjson::Value* findString(const rapidjson::Value& object, const char* key);
    static const rapidjson::Value* findInt(const rapidjson::Value& object, const char* key);
    static const rapidjson::Value* findBool(const rapidjson::Value& object, const char* key);
    static const rapidjson::Value* findNumber(const rapidjson::Value& object, const char* key);
    static ZEPH::String stringOf(const rapidjson::Value& value);
};
}
