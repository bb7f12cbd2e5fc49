/*
 * Sorts a group's renderables into per-level lists and draws those lists in rising level order.
 * Lists are created on first use and kept, so resetLevels() empties them without losing their
 * orders. The usual sequence is resetLevels(), addToLevel() for each renderable, then
 * renderLevels(). One info record is reused for every notification, with its level rewritten as
 * the loop moves on.
 */
#include "engine/scenelevel/RenderLevelSet.h"

#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scenelevel/AbstractRender.h"
#include "engine/model/Mesh.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
// Each record reads clear, depth, stencil. With these values levels 2 and 3 clear depth and
// stencil before drawing, level 1 does not because its first value is 0, and level 0 is skipped by
// renderLevels() whatever its record says.
RenderLevelSet::RenderLevelSet(AbstractScene* scene)
    : m_pScene(scene),
      m_clearSettings{{{1, 1, 1}}, {{0, 1, 1}}, {{1, 1, 1}}, {{1, 1, 1}}},
      m_pInfo(std::make_unique<RenderGroupInfo>())
{
}

RenderLevelSet::~RenderLevelSet() = default;

void RenderLevelSet::resetLevels()
{
    // The vector grows only as levels are first needed, so it may be shorter than LevelCount, and
    // slots in it may still be null.
    for (std::int32_t level = 0; level < LevelCount && level < static_cast<std::int32_t>(m_levels.size()); ++level)
    {
        if (m_levels[level])
            m_levels[level]->clear();
    }
}

void RenderLevelSet::addToLevel(AbstractRender* renderable)
{
    Mesh* mesh = renderable != nullptr ? renderable->getMesh(0) : nullptr;
    if (mesh == nullptr)
        return;
    const std::int32_t level = mesh->getRenderLevel();
    if (level < 0 || level >= LevelCount)
    {
        ZEPH_LOG_ERROR("RenderLevelSet: render level %d is outside 0 to %d, not drawn", level, LevelCount - 1);
        return;
    }
    ensureLevel(level);
    m_levels[level]->add(renderable, nullptr, Ref<Material>());
}

// Growing leaves the lower slots null: a first call with level 2 gives three slots, of which only
// the last holds a list. Levels from LevelCount up have no stored orders, so their lists get the
// defaults.
void RenderLevelSet::ensureLevel(std::int32_t level)
{
    if (level < 0)
        return;
    if (m_levels.size() < static_cast<std::size_t>(level) + 1)
        m_levels.resize(static_cast<std::size_t>(level) + 1);
    if (m_levels[level])
        return;
    if (level < LevelCount)
    {
        const LevelComparators& orders = m_comparators[level];
        m_levels[level] =
            std::make_unique<LevelRenderList>(orders.defaultComparator, orders.twoPassComparator, orders.sortedComparator);
    }
    else
        m_levels[level] = std::make_unique<LevelRenderList>();
}

void RenderLevelSet::setComparators(std::int32_t level, LevelRenderList::Comparator defaultComparator,
                                    LevelRenderList::Comparator twoPassComparator,
                                    LevelRenderList::Comparator sortedComparator)
{
    if (level < 0 || level >= LevelCount)
    {
        ZEPH_LOG_ERROR("RenderLevelSet: render level %d is outside 0 to %d, no orders set", level, LevelCount - 1);
        return;
    }
    // The arguments are moved from here, so an existing list must be given copies of the stored
    // orders, not the arguments.
    m_comparators[level] = {std::move(defaultComparator), std::move(twoPassComparator), std::move(sortedComparator)};
    if (LevelRenderList* list = getLevel(level))
    {
        list->setDefaultComparator(m_comparators[level].defaultComparator);
        list->setTwoPassComparator(m_comparators[level].twoPassComparator);
        list->setSortedComparator(m_comparators[level].sortedComparator);
    }
}

// A level without a record returns valid as false and all flags 0, which renderLevels() treats as
// nothing to clear.
RenderLevelSet::ClearSettings RenderLevelSet::getClearSettings(std::int32_t level) const
{
    ClearSettings settings;
    if (level < 0 || static_cast<std::size_t>(level) >= m_clearSettings.size())
        return settings;
    const AbstractScene::LevelEntry& entry = m_clearSettings[level];
    settings.valid = true;
    settings.clear = entry.values[0];
    settings.clearDepth = entry.values[1];
    settings.clearStencil = entry.values[2];
    return settings;
}

LevelRenderList* RenderLevelSet::getLevel(std::int32_t level) const
{
    return level >= 0 && static_cast<std::size_t>(level) < m_levels.size() ? m_levels[level].get() : nullptr;
}

void RenderLevelSet::notify(AbstractScene::RenderGroupObservable& observable, std::int32_t mask)
{
    observable.notify(m_pInfo.get(), mask);
}

void RenderLevelSet::renderLevels()
{
    if (m_pScene == nullptr)
        return;
    m_pInfo->scene = m_pScene;
    m_pInfo->camera = m_pScene->getCamera();
    Renderer* renderer = Renderer::current();
    for (std::int32_t level = 0; level < LevelCount; ++level)
    {
        // Level 0 counts as already cleared, so this loop never clears for it.
        m_bCleared = level == 0;
        LevelRenderList* list = getLevel(level);
        // A level that never had a list gets no events or callbacks, while one whose list is
        // merely empty still gets them all.
        if (list == nullptr)
            continue;
        // One bit per level, so level 2 notifies with mask 4.
        const std::int32_t mask = 1 << level;
        m_pInfo->level = level;
        notify(m_pScene->renderGroupEvents1(), mask);
        const ClearSettings settings = getClearSettings(level);
        if (!m_bCleared && settings.clear != 0 && renderer != nullptr)
        {
            // Colour is left alone, so the level is drawn over the picture of the lower ones while
            // its depth and stencil tests can start afresh.
            renderer->clear(Renderer::ClearColor{}, false, settings.clearDepth != 0, settings.clearStencil != 0);
            m_bCleared = true;
        }
        for (const AbstractScene::CallbackEntry& entry : m_pScene->callbackList1())
        {
            if (entry.callback)
                entry.callback(level);
        }
        // Without a current renderer only the clear and the drawing are skipped; observers and
        // callbacks still run.
        if (renderer != nullptr)
            list->dispatch(*renderer);
        for (const AbstractScene::CallbackEntry& entry : m_pScene->callbackList2())
        {
            if (entry.callback)
                entry.callback(level);
        }
        notify(m_pScene->renderGroupEvents2(), mask);
    }
}
}
