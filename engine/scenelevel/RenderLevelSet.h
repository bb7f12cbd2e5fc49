#pragma once

#include "engine/scene/AbstractScene.h"
#include "engine/scene/RenderGroupInfo.h"
#include "engine/scenelevel/RenderLevelList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class AbstractRender;

// The render levels of the client scene's camera groups: each group's renderables are filed by
// their main mesh's level and drawn level by level (0 to 3), a level's depth and stencil cleared
// first where its settings ask, the scene's observers and callbacks told around each level.
// Main thread only, inside the frame.
class RenderLevelSet
{
public:
    static constexpr std::int32_t LevelCount = 4;

    struct ClearSettings
    {
        bool valid = false;
        std::uint8_t clear = 0;
        std::uint8_t clearDepth = 0;
        std::uint8_t clearStencil = 0;
    };

    explicit RenderLevelSet(AbstractScene* scene);
    ~RenderLevelSet();
    RenderLevelSet(const RenderLevelSet&) = delete;
    RenderLevelSet& operator=(const RenderLevelSet&) = delete;

    void resetLevels();
    // Nothing for a renderable without a main mesh; a level outside 0 to 3 is refused with an
    // error (those levels are never drawn).
    void addToLevel(AbstractRender* renderable);
    void ensureLevel(std::int32_t level);
    // The orders a level's list is created with (empty ones keep the filing order, and the
    // sorted list's built-in order); a list that exists takes them at once.
    void setComparators(std::int32_t level, LevelRenderList::Comparator defaultComparator,
                        LevelRenderList::Comparator twoPassComparator, LevelRenderList::Comparator sortedComparator);
    ClearSettings getClearSettings(std::int32_t level) const;
    void renderLevels();

    LevelRenderList* getLevel(std::int32_t level) const;
    // The records the scene's clear-settings accessor reads: {clear, clearDepth, clearStencil}.
    const std::vector<AbstractScene::LevelEntry>& clearSettings() const { return m_clearSettings; }

private:
    void notify(AbstractScene::RenderGroupObservable& observable, std::int32_t mask);

    AbstractScene* m_pScene;
    struct LevelComparators
    {
        LevelRenderList::Comparator defaultComparator;
        LevelRenderList::Comparator twoPassComparator;
        LevelRenderList::Comparator sortedComparator;
    };

    std::vector<std::unique_ptr<LevelRenderList>> m_levels;
    LevelComparators m_comparators[LevelCount];
    std::vector<AbstractScene::LevelEntry> m_clearSettings;
    std::unique_ptr<RenderGroupInfo> m_pInfo;
    bool m_bCleared = false;
};
}
