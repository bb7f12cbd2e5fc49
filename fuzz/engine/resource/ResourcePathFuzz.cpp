// Names from outside (scripts, lists, packages) through the confinement rules, as "name\0folder".
// The rules' own promises are checked: a name that stays inside stays inside once joined to a
// folder, normalising is idempotent, and a folder that normalises to nothing holds nothing.
#include "engine/resource/ResourcePath.h"

#include "fuzz/support/TwoTexts.h"

#include <cstddef>
#include <cstdint>

using ZEPH::ResourcePath;
using ZEPH::String;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [name, folder] = splitAtZero(data, size, "Media");

    ResourcePath::hasRoot(name);
    ResourcePath::isAbsoluteLooking(name);
    ResourcePath::isInsideAny(name, {folder, String("Media")});
    if (ResourcePath::staysInside(name) && !ResourcePath::isUnder(ResourcePath::join("base", name), "base"))
        __builtin_trap();
    const String normal = ResourcePath::normalise(name);
    if (ResourcePath::normalise(normal) != normal)
        __builtin_trap();
    if (ResourcePath::isUnder(name, folder) && ResourcePath::normalise(folder).empty())
        __builtin_trap();
    return 0;
}
