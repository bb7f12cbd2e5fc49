/*
 * Maps script-facing names to static bool flags, so that a flag can be switched by its text name
 * at run time.
 */
#include "engine/log/TraceLogToggle.h"

#include "engine/log/Log.h"

#include <map>

namespace ZEPH
{
namespace
{
using Registry = std::map<String, bool*, std::less<>, SA<std::pair<const String, bool*>>>;

const Registry& registry()
{
    // Built on the first call. The map is const but its values point to writable flags, and a new
    // flag needs an entry here to be reachable by name.
    static const Registry flags = {{"setAabb", &TraceLogToggle::s_bSetAabb}};
    return flags;
}
}

void TraceLogToggle::set(const String& name, bool on)
{
    const auto found = registry().find(name);
    if (found == registry().end())
    {
        ZEPH_LOG_WARNING(">>>> Invalid trace flag %s", name.c_str());
        return;
    }
    ZEPH_LOG_DEBUG(">>>> Toggle trace flag %s, %s", name.c_str(), on ? "true" : "false");
    *found->second = on;
}
}
