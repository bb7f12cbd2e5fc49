#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
// One program of a shader definitions file ("ShaderDefine.json"): its key and its two files.
struct ShaderDefinition
{
    String name;
    String vsFile;
    String psFile;
};
using ShaderDefinitionList = std::vector<ShaderDefinition, SA<ShaderDefinition>>;

// Reads a shader definitions file: strict JSON (no comments, no trailing commas, one value; a
// UTF-8 byte-order mark is skipped), whose root object holds the programs under
// "ShderDefineGroup", each an object with a "shader" object of "vs" and "ps" file names.
class ShaderDefinitions
{
public:
    // False when the text is not valid JSON. A text without the group object, or an entry that
    // is not an object or lacks a file name, is logged at ERROR and left out; entries keep the
    // file's order.
    static bool parse(const char* text, std::size_t length, ShaderDefinitionList& definitions);
};
}
