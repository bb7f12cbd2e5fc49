// A shader definitions file ("ShaderDefine.json") as the engine or a game ships it.
#include "engine/render/ShaderDefinitions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::ShaderDefinitionList definitions;
    ZEPH::ShaderDefinitions::parse(reinterpret_cast<const char*>(data), size, definitions);
    return 0;
}
