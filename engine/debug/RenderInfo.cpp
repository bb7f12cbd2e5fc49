/*
 * Keeps named counters in one process-wide map that the static methods share. They reach an entry
 * through counter(), which inserts it when missing, so even reading a count adds a line to
 * toString. Nothing here compares render with allow; that is left to the caller.
 */
#include "engine/debug/RenderInfo.h"

#include <utility>

namespace ZEPH
{
namespace
{
RenderInfo::Counters& counters()
{
    // Never destroyed, so counting still works while other static objects are being torn down.
    static auto* map = new RenderInfo::Counters();
    return *map;
}

RenderInfo::Counter& counter(std::string_view name)
{
    RenderInfo::Counters& map = counters();
    auto found = map.find(name);
    if (found == map.end())
        found = map.emplace(String(name), RenderInfo::Counter{}).first;
    return found->second;
}
}

void RenderInfo::addRenderCount(std::string_view name, int count)
{
    counter(name).render += count;
}

void RenderInfo::resetRenderCount(std::string_view name)
{
    counter(name).render = 0;
}

std::int32_t RenderInfo::getRenderCount(std::string_view name)
{
    return counter(name).render;
}

std::int32_t RenderInfo::getAllowCount(std::string_view name)
{
    return counter(name).allow;
}

void RenderInfo::setAllowCount(std::string_view name, std::int32_t allow)
{
    counter(name).allow = allow;
}

String RenderInfo::toString()
{
    // "/n" is written as it stands: the overlay shows it so.
    String text = " \n RenderInfo Begin /n";
    for (const auto& [name, value] : counters())
    {
        text += name;
        text += ": allow: ";
        text += std::to_string(value.allow).c_str();
        text += "  render: ";
        text += std::to_string(value.render).c_str();
        text += '\n';
    }
    return text;
}

RenderInfo::Counters RenderInfo::takeCounters()
{
    // The exchange leaves an empty map behind, so counting can go on while the caller holds the
    // old values.
    return std::exchange(counters(), Counters());
}

void RenderInfo::restoreCounters(Counters taken)
{
    // Replaces the whole map: counters made since takeCounters are dropped, not merged.
    counters() = std::move(taken);
}
}
