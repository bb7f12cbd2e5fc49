#pragma once

#include "engine/guiwidget/GUIAnimate.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <map>
#include <memory>

namespace ZEPH
{
// The frame animations of the configuration files, by id. A file is read once; a second file
// adds its animations to those loaded; an id already loaded keeps its first definition.
class GUIAnimatMgr : public Singleton<GUIAnimatMgr>
{
public:
    GUIAnimatMgr() = default;
    GUIAnimatMgr(const GUIAnimatMgr&) = delete;
    GUIAnimatMgr& operator=(const GUIAnimatMgr&) = delete;
    virtual ~GUIAnimatMgr() = default;

    // Reads the file through the game's files; a missing or malformed file is logged and leaves
    // the animations as they were.
    void zephConfig(const String& path);
    // The animations of one configuration's text; false when it is not JSON.
    bool loadConfigText(const String& text);
    GUIAnimate* GetAnimatById(std::int32_t id) const;
    std::size_t GetAnimatCount() const { return m_animations.size(); }

private:
    std::map<std::int32_t, std::unique_ptr<GUIAnimate>> m_animations;
    String m_lastPath;
};
}
