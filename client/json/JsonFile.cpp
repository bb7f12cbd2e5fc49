/*
 * Loads a JSON file in three steps: read the bytes into a zero-terminated buffer, step over a
 * byte-order mark, parse. Each failure gives null, and the file is closed before any of the text
 * is looked at.
 */
#include "client/json/JsonFile.h"

#include "engine/log/Log.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <rapidjson/error/en.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace GameClient
{
namespace
{
// Only the parser's starting capacity; RapidJSON grows the stack when a file needs more.
constexpr std::size_t kParseStackBytes = 1024;

// The whole file and a terminating zero; false when it cannot be read or is too large for the
// 32-bit length the reader keeps.
bool readWholeFile(std::FILE* file, std::vector<char>& text)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long length = std::ftell(file);
    // The one taken off leaves room for the terminating zero within the 32-bit range.
    if (length < 0 || length > std::numeric_limits<std::int32_t>::max() - 1 || std::fseek(file, 0, SEEK_SET) != 0)
        return false;
    text.assign(static_cast<std::size_t>(length) + 1, '\0');
    return std::fread(text.data(), 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
}
}

std::unique_ptr<rapidjson::Document> loadJsonFile(const ZEPH::String& path)
{
    const ZEPH::String systemPath = ZEPH::PathUtil::toSystemEncoding(path);
    std::FILE* file = systemPath.empty() ? nullptr : std::fopen(systemPath.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    std::vector<char> text;
    const bool read = readWholeFile(file, text);
    std::fclose(file);
    if (!read)
    {
        ZEPH_LOG_ERROR("loadJsonFile: cannot read [%s]", path.c_str());
        return nullptr;
    }

    // The view leaves out the added zero, but the pointer still runs on to it, and that is where
    // Parse stops. Parse copies the strings, so the document outlives this buffer.
    const char* start = ZEPH::StringUtil::SkipBOM(std::string_view(text.data(), text.size() - 1)).data();

    auto document = std::make_unique<rapidjson::Document>(nullptr, kParseStackBytes);
    // The iterative parser keeps a deeply nested file off the native stack.
    document->Parse<rapidjson::kParseIterativeFlag>(start);
    if (document->HasParseError())
    {
        // The offset counts from after the byte-order mark, if there was one.
        ZEPH_LOG_ERROR("loadJsonFile: [%s] is no valid JSON: %s at offset %u", path.c_str(),
                       rapidjson::GetParseError_En(document->GetParseError()),
                       static_cast<unsigned>(document->GetErrorOffset()));
        return nullptr;
    }
    return document;
}
}
