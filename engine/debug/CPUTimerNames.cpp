#include "engine/debug/CPUTimer.h"

#include <string>
#include <unordered_set>

namespace ZEPH
{
namespace
{
// Never shrinks: the characters of an entry stay where they are for the whole run.
std::unordered_set<std::string>& internedNames()
{
    static auto* names = new std::unordered_set<std::string>();
    return *names;
}
}

const char* CPUTimer::internName(const char*& name)
{
    return internedNames().emplace(name != nullptr ? name : "").first->c_str();
}
}
