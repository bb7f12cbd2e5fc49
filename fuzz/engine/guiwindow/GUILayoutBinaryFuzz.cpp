// A binary layout as a script loads it, through the JSON name whose ".binary" twin it is.
#include "fuzz/engine/guiwindow/FuzzLayoutChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::GUIWindowManager& manager = fuzzWindowManager();
    FuzzInputFolder::get().write("fuzz.binary", data, size);
    checkLayout(manager.LoadWindowFromFile("fuzz.json"), 0);
    forgetWindows();
    return 0;
}
