/*
 * Holds two independent tables, built at first use: creators with their charge by script name, and
 * order numbers by class name.
 */
#include "logic/classdb/InstanceCreators.h"

namespace INSTANCE_BINDER
{
namespace
{
struct CreatorEntry
{
    Creator make;
    std::size_t scriptChargeBytes = DefaultScriptChargeBytes;
};

std::map<ZEPH::String, CreatorEntry>& creators()
{
    static std::map<ZEPH::String, CreatorEntry> s_creators;
    return s_creators;
}

ClassOrderMap& classOrder()
{
    static ClassOrderMap s_order;
    return s_order;
}

std::int32_t g_classOrderCounter = 0;
}

void addCreator(const ZEPH::String& scriptName, Creator creator, std::size_t scriptChargeBytes)
{
    if (!scriptName.empty())
        creators()[scriptName] = CreatorEntry{std::move(creator), scriptChargeBytes};
}

void removeCreator(const ZEPH::String& scriptName)
{
    creators().erase(scriptName);
}

// The pointer leads into the map's entry, so adding other names leaves it valid; registering the
// same name again changes the creator it points to.
const Creator* findCreator(const ZEPH::String& scriptName)
{
    const auto found = creators().find(scriptName);
    return found == creators().end() ? nullptr : &found->second.make;
}

std::size_t scriptChargeBytes(const ZEPH::String& scriptName)
{
    const auto found = creators().find(scriptName);
    return found == creators().end() ? DefaultScriptChargeBytes : found->second.scriptChargeBytes;
}

void recordClassOrder(const ZEPH::String& className)
{
    // The counter never goes back: recording A, B, A leaves B at 2 and A at 3, with 1 unused.
    classOrder()[className] = ++g_classOrderCounter;
}

ClassOrderMap getClassOrder()
{
    return classOrder();
}
}
