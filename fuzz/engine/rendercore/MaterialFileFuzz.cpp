// A ".mtl" material file as a material factory reads it.
#include "engine/exception/Exception.h"
#include "engine/rendercore/MaterialFile.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResourceFolder::get();
    FuzzInputFolder::get().write("fuzz.mtl", data, size);
    // A ZEPH::Exception is an accepted way to refuse a file; other exception types still escape.
    try
    {
        std::unique_ptr<ZEPH::MaterialFile> file = ZEPH::MaterialFile::Create("fuzz");
        // No name reaches SIZE_MAX characters, so this returns 0 while still reading the loaded
        // file's name.
        return file && file->getName().size() == SIZE_MAX;
    }
    catch (const ZEPH::Exception&)
    {
        return 0;
    }
}
