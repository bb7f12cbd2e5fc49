// A material template as a script names it, loaded and cloned by a material-template manager
// of its own (so every input is read from its file).
#include "engine/exception/Exception.h"
#include "engine/rendercore/RenderManager.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResourceFolder::get();
    FuzzInputFolder::get().write("fuzz.json", data, size);
    ZEPH::RenderManager templates;
    try
    {
        ZEPH::Ref<ZEPH::Material> material = templates.CreateMaterialFromTemplate("fuzz.json", "");
        return material && material->getName().empty();
    }
    catch (const ZEPH::Exception&)
    {
        return 0;
    }
}
