// A local JSON file (a start-up configuration or version file, which the launcher or the user
// may have written) through the client's JSON file reader: any bytes give a document or none.
// A document that came back is walked whole, as the start-parameter reader reads its members.
#include "client/json/JsonFile.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Walked with a list of its own, not recursion: the parser takes any depth.
std::size_t countJsonValues(const rapidjson::Value& root)
{
    std::vector<const rapidjson::Value*> pending{&root};
    std::size_t count = 0;
    while (!pending.empty())
    {
        const rapidjson::Value& value = *pending.back();
        pending.pop_back();
        ++count;
        if (value.IsObject())
            for (const auto& member : value.GetObject())
                pending.push_back(&member.value);
        else if (value.IsArray())
            for (const auto& element : value.GetArray())
                pending.push_back(&element);
    }
    return count;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzInputFolder::get().write("gameconfig.json", data, size);
    if (auto document = GameClient::loadJsonFile(ZEPH::String(path.c_str())))
        countJsonValues(*document);
    return 0;
}
