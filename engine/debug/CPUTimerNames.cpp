#include "engine/debug/CPUTimer.h"
#include "engine/debug/SectionNameTable.h"

#include <string_view>

namespace ZEPH
{
namespace
{
// Well above the sections the timer's tree holds (1024 nodes): the names the engine and a game's
// scripts time in a session fit, while a script's loop of new names stops growing the table.
constexpr std::size_t MaxSectionNames = 4096;
constexpr std::size_t MaxSectionNameBytes = std::size_t(1) << 20;

SectionNameTable& internedNames()
{
    // Never freed: records keep the names until the process ends.
    static auto* names = new SectionNameTable(MaxSectionNames, MaxSectionNameBytes);
    return *names;
}
}

const char* CPUTimer::internName(const char*& name)
{
    return internedNames().intern(name != nullptr ? name : "");
}
}
