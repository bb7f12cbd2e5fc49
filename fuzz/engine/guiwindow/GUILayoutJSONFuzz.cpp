// A JSON layout as a script loads it, then the same file as a template: every window below a
// template's root is named with the prefix.
#include "fuzz/engine/guiwindow/FuzzLayoutChecks.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool namedWithPrefix(const ZEPH::GUIWindow& window, const ZEPH::GUIString& prefix)
{
    if (window.GetName().compare(0, prefix.length(), prefix) != 0)
        return false;
    for (const ZEPH::GUIWindow* child : window.GetChildren())
        if (!namedWithPrefix(*child, prefix))
            return false;
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::GUIWindowManager& manager = fuzzWindowManager();
    FuzzInputFolder::get().write("fuzz.json", data, size);
    checkLayout(manager.LoadWindowFromFile("fuzz.json"), 0);
    const std::size_t live = manager.GetLiveWindowCount();
    ZEPH::GUIWindow* made = manager.CreateWindowFromTemplate("t", "fuzz.json");
    checkLayout(made, live);
    if (made != nullptr && !namedWithPrefix(*made, "t_"))
        __builtin_trap();
    forgetWindows();
    return 0;
}
