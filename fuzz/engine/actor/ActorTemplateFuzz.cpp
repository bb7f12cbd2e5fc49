// Actor template documents from game archives: parsed as the load parses them and read into a
// template, whose records must then be whole.
#include "engine/actor/ActorTemplateData.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    if (!ZEPH::ActorTemplateData::ParseDocument(document, text.data()))
        return 0;
    const rapidxml::xml_node<char>* root = document.first_node();
    if (root == nullptr)
        return 0;
    ZEPH::ActorTemplateData actor;
    if (!actor.ParseRoot(root))
        return 0;
    for (const auto& [key, part] : actor.OwnBodyParts)
    {
        if (part == nullptr || part->SlaveName.empty() || part->MasterName.empty() ||
            (part->Lod != 0 && part->Lod != 1))
            __builtin_trap();
    }
    for (const auto& [name, skill] : actor.OwnSkills)
    {
        if (name.empty() || skill == nullptr)
            __builtin_trap();
    }
    return 0;
}
