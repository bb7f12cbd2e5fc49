#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>

namespace QUADRON
{
class Instance;
}

// The creators of the instance classes by script name, and the order in which the classes
// registered, by class name. Used on the main thread during start-up and creation.
namespace INSTANCE_BINDER
{
using Creator = std::function<QUADRON::Instance*()>;
using ClassOrderMap = std::map<ZEPH::String, std::int32_t>;

// An empty name stores nothing; a repeated name replaces the earlier creator.
void addCreator(const ZEPH::String& scriptName, Creator creator);
// Takes a name's creator out again (a creator found before is no longer valid).
void removeCreator(const ZEPH::String& scriptName);
// Null when the name has no creator.
const Creator* findCreator(const ZEPH::String& scriptName);
// Gives the name the next order number, the first class 1; a repeated name is renumbered.
void recordClassOrder(const ZEPH::String& className);
ClassOrderMap getClassOrder();
}
