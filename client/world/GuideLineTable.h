#pragma once

#include "engine/log/Log.h"
#include "engine/math/Vector3.h"
#include "engine/script/HandleGeneration.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>

namespace QUADRON
{
// The guide lines that the world's scripts draw, by id. The application creates and deletes it
// around each game; the drawing of the lines comes with the world effects' renderer.
class GuideLineTable : public ZEPH::Singleton<GuideLineTable>
{
public:
    struct Line
    {
        ZEPH::Vector3 start;
        ZEPH::Vector3 end;
    };

    GuideLineTable() = default;
    GuideLineTable(const GuideLineTable&) = delete;
    GuideLineTable& operator=(const GuideLineTable&) = delete;

    // Ids count from 0 and are never given twice, not even after destoryAllGuideLine; -1, logged,
    // once every id is given.
    std::int32_t addGuideLine(const ZEPH::Vector3& start, const ZEPH::Vector3& end)
    {
        const std::int32_t id = m_nNextId;
        if (!LUA_REGISTER::raiseHandleGeneration(m_nNextId))
        {
            ZEPH_LOG_ERROR("addGuideLine refused: every guide line id has been given");
            return -1;
        }
        m_lines[id] = Line{start, end};
        return id;
    }
    const Line* find(std::int32_t id) const
    {
        const auto found = m_lines.find(id);
        return found != m_lines.end() ? &found->second : nullptr;
    }
    std::size_t size() const { return m_lines.size(); }
    // An id that is not present does nothing.
    void delGuideLine(std::int32_t id) { m_lines.erase(id); }
    void destoryAllGuideLine() { m_lines.clear(); }

private:
    std::map<std::int32_t, Line> m_lines;
    std::int32_t m_nNextId = 0;
};
}
