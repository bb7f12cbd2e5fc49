#pragma once

#include "engine/memory/String.h"

#include <cstddef>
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

// What a script is charged against its state's memory limit for one instance it makes, unless its
// class says more: the instance and what a fresh one allocates, which for the classes measured
// (an instance, a folder, a model, parts, constraints, lights, nodes) lies between 0.5 and 4 KB.
constexpr std::size_t DefaultScriptChargeBytes = 4096;

// An empty name stores nothing; a repeated name replaces the earlier creator.
void addCreator(const ZEPH::String& scriptName, Creator creator,
                std::size_t scriptChargeBytes = DefaultScriptChargeBytes);
// Takes a name's creator out again (a creator found before is no longer valid).
void removeCreator(const ZEPH::String& scriptName);
// Null when the name has no creator.
const Creator* findCreator(const ZEPH::String& scriptName);
// The script charge of the name's class; the default for a name without creator.
std::size_t scriptChargeBytes(const ZEPH::String& scriptName);
// Gives the name the next order number, the first class 1; a repeated name is renumbered.
void recordClassOrder(const ZEPH::String& className);
ClassOrderMap getClassOrder();
}
