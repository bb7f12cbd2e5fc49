#pragma once

#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>

namespace QUADRON
{
// The guide lines that the world's scripts draw, by id. The application creates and deletes it
// around each game; the lines are filled by the client world's guide-line calls.
class GuideLineTable : public ZEPH::Singleton<GuideLineTable>
{
public:
    GuideLineTable() = default;
    GuideLineTable(const GuideLineTable&) = delete;
    GuideLineTable& operator=(const GuideLineTable&) = delete;

    std::size_t size() const { return m_lines.size(); }
    // An id that is not present does nothing.
    void remove(std::int32_t id) { m_lines.erase(id); }
    void clear() { m_lines.clear(); }

private:
    std::map<std::int32_t, std::int32_t> m_lines; // line id -> the scene object that draws it
};
}
