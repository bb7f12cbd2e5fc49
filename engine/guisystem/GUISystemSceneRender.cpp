/*
 * Draws the window trees kept in the scene, head and world records, and makes and releases the
 * targets and quads those records hold. Scene and head trees are drawn into their record's own
 * target, world trees straight through the record's matrix. Each pass sizes a tree, finds its
 * record again, draws, and ends by giving back the screen's size. While a pass runs, releases are
 * queued, and the end of the outermost pass carries them out.
 */
#include "engine/guisystem/GUISystemOperations.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guisystem/GUISceneTargets.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"

#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
// The passes use GUIRenderManager::Instance() unchecked after this test, so its null check has to
// stay here.
bool interfaceShown(bool systemEnabled)
{
    const Root* root = Root::Instance();
    return systemEnabled && root != nullptr && root->getRenderSettings().switches().enableRenderUI &&
           GUIRenderManager::Instance() != nullptr;
}

// The keys of the records as they stand: a tree's events run scripts, which may remove records
// (and free their nodes) while the records are walked, so each is found again by its key.
template <typename Records>
std::vector<typename Records::key_type> keysOf(const Records& records)
{
    // A record added during the walk is not in this copy and waits for the next pass; one removed
    // is skipped when its key finds nothing.
    std::vector<typename Records::key_type> keys;
    keys.reserve(records.size());
    for (const auto& [key, record] : records)
        keys.push_back(key);
    return keys;
}

// The pointer is good only until something may remove the record, so it is fetched anew after each
// sizing; null means the record went.
template <typename Records>
typename Records::mapped_type* findRecord(Records& records, const typename Records::key_type& key)
{
    const auto found = records.find(key);
    return found != records.end() ? &found->second : nullptr;
}

// Draws the record's tree into its target at the target's size, then gives the GUI the screen's
// size back. The sizing fires the tree's events: the record is found again after them, and a tree
// whose window was destroyed or whose record went is not drawn. True when it was drawn.
template <typename Records>
bool drawIntoTarget(GUISystem& system, Records& records, const typename Records::key_type& key,
                    std::uint32_t screenWidth, std::uint32_t screenHeight)
{
    const auto* record = findRecord(records, key);
    // Without its target the tree would land on the screen.
    GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance();
    if (record == nullptr || targets == nullptr || record->renderTargetId < GUIRenderTargetManager::FirstId)
        return false;
    // Kept apart from the record, which may be gone after the sizing, to tell whether the key
    // still leads to the same window.
    GUIWindow* window = record->window;
    targets->BeginRenderTarget(record->renderTargetId, static_cast<std::int32_t>(record->textureWidth),
                               static_cast<std::int32_t>(record->textureHeight));
    system.OnSized1(record->textureWidth, record->textureHeight, window);
    record = findRecord(records, key);
    // The key alone isn't enough: an event may have made the record again under it with another
    // window, which has not been sized.
    const bool stands = record != nullptr && record->window == window;
    if (stands)
    {
        window->Render();
        // Has to come before EndRenderTarget, while the record's target is still the one drawn
        // into.
        GUIRenderManager::Instance()->Render(GUIRenderManager::Render_Immediate);
    }
    targets->EndRenderTarget();
    // With a 256x128 target on a 1280x720 screen, the tree is sized to 256x128 for the draw and to
    // 1280x720 here. A window that no longer stands is not passed on.
    system.OnSized1(screenWidth, screenHeight, stands ? window : nullptr);
    return stands;
}
}

GUISystem::RecordDrawScope::RecordDrawScope(GUISystem& system) : m_system(system) { ++m_system.m_nRecordDraws; }

// Passes may nest: an inner one ending takes the count from 2 to 1 and releases nothing, and the
// outer one takes it to 0 and empties the queue.
GUISystem::RecordDrawScope::~RecordDrawScope()
{
    if (--m_system.m_nRecordDraws != 0)
        return;
    // The queue is emptied before the releases start, so the loop walks a list that nothing else
    // can change.
    auto pending = std::move(m_system.m_pendingTargetReleases);
    m_system.m_pendingTargetReleases.clear();
    for (auto& [renderable, renderTargetId] : pending)
        ReleaseGUISceneTarget(renderable, renderTargetId);
}

// The queued path takes both values out of the caller's fields at once, leaving null and -1. The
// caller may then erase the record or put a new target in the same fields while the old pair
// waits.
void GUISystem::releaseRecordTarget(StandardRenderable*& renderable, std::int32_t& renderTargetId)
{
    if (m_nRecordDraws > 0)
    {
        m_pendingTargetReleases.emplace_back(std::exchange(renderable, nullptr), std::exchange(renderTargetId, -1));
        return;
    }
    const GUIFrameLock lock;
    ReleaseGUISceneTarget(renderable, renderTargetId);
}

// Writes straight into the record's fields, so whatever they held must be released first, as the
// Create methods do.
bool GUISystem::makeRecordTarget(const char* operation, const char* record, std::uint32_t textureWidth,
                                 std::uint32_t textureHeight, std::int32_t quadKind, StandardRenderable*& renderable,
                                 std::int32_t& renderTargetId)
{
    GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance();
    renderTargetId = targets != nullptr ? targets->CreateRenderTarget(static_cast<float>(textureWidth),
                                                                      static_cast<float>(textureHeight), 1, false)
                                        : -1;
    const char* failure = nullptr;
    if (renderTargetId == -1)
        failure = "the GUI render target manager made no target";
    else if (Texture* texture = GUIRenderTargetTexture(renderTargetId); texture == nullptr)
        failure = "the target has no texture";
    else
    {
        // The texture declared in the condition above is still in scope here and is not null.
        TessManager* tess = TessManager::Instance();
        renderable = tess != nullptr ? tess->createStandardRenderable(texture, quadKind) : nullptr;
        if (renderable == nullptr)
            failure = "the quad was not made";
    }
    if (failure == nullptr)
        return true;
    ZEPH_LOG_ERROR("GUISystem %s %s: %s", operation, record, failure);
    // Gives back what was made before the failure: if only the quad failed, the target is released
    // here and its slot doesn't stay taken.
    releaseRecordTarget(renderable, renderTargetId);
    return false;
}

void GUISystem::updateSceneRecordWindows(std::uint32_t elapsed)
{
    // Generic because the three maps hold different record types. Each map's keys are read only
    // when its turn comes, so a head record added by a scene window's update is still updated in
    // this call.
    const auto update = [elapsed](auto& records) {
        for (const auto& key : keysOf(records))
            if (const auto* record = findRecord(records, key); record != nullptr && record->window != nullptr)
                record->window->Update(elapsed);
    };
    {
        ZEPH_PROFILE_NAMED("UpdateSceneWindows");
        update(m_sceneWindows);
    }
    {
        ZEPH_PROFILE_NAMED("UpdateHeadWindows");
        update(m_headWindows);
    }
    ZEPH_PROFILE_NAMED("UpdateWorldGUIWindows");
    update(m_worldWindows);
}

// The draws run inside the frame: no window is freed before the outermost ends.
void GUISystem::RenderSceneGUI()
{
    if (!interfaceShown(m_bEnableRender))
        return;
    // Declared before the draw scope and so destroyed after it: the queued targets are released
    // while windows are still kept from being freed.
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    const RecordDrawScope drawing(*this);
    // Read before the first sizing, since these are the values handed back after each target.
    const std::uint32_t screenWidth = m_screenWidth;
    const std::uint32_t screenHeight = m_screenHeight;
    for (const String& name : keysOf(m_sceneWindows))
    {
        const GUISceneWindow* record = findRecord(m_sceneWindows, name);
        if (record == nullptr || !record->bNeedRedraw || record->window == nullptr)
            continue;
        // A record that was not drawn keeps its flag and is tried again in the next pass.
        if (!drawIntoTarget(*this, m_sceneWindows, name, screenWidth, screenHeight))
            continue;
        // Looked up once more because the sizing back to the screen also fires events.
        if (GUISceneWindow* drawn = findRecord(m_sceneWindows, name))
            drawn->bNeedRedraw = false;
    }
    OnSized1(screenWidth, screenHeight, nullptr);
}

// The client clears a head window's flag itself.
void GUISystem::RenderEntityGUI()
{
    if (!interfaceShown(m_bEnableRender))
        return;
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    const RecordDrawScope drawing(*this);
    const std::uint32_t screenWidth = m_screenWidth;
    const std::uint32_t screenHeight = m_screenHeight;
    for (const std::int32_t id : keysOf(m_headWindows))
    {
        const GUIHeadWindow* record = findRecord(m_headWindows, id);
        // A hidden window is passed over with its flag still set, so it is drawn once it shows.
        if (record != nullptr && record->bNeedRedraw && record->window != nullptr && record->window->IsVisible())
            drawIntoTarget(*this, m_headWindows, id, screenWidth, screenHeight);
    }
    OnSized1(screenWidth, screenHeight, nullptr);
}

void GUISystem::RenderWorldGUI()
{
    const CPUTimerScope timing("GUISystem::RenderWorldGUI");
    // With no world records it leaves before any sizing.
    if (!interfaceShown(m_bEnableRender) || m_worldWindows.empty())
        return;
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    const RecordDrawScope drawing(*this);
    const std::uint32_t screenWidth = m_screenWidth;
    const std::uint32_t screenHeight = m_screenHeight;
    GUIRenderManager* gui = GUIRenderManager::Instance();
    for (const String& name : keysOf(m_worldWindows))
    {
        const WorldGUIWindow* record = findRecord(m_worldWindows, name);
        if (record == nullptr || !record->bNeedRedraw || record->window == nullptr)
            continue;
        GUIWindow* window = record->window;
        // World records have no target, but the tree is still laid out at the record's texture
        // size; the matrix then places it in the world.
        OnSized1(record->textureWidth, record->textureHeight, window);
        WorldGUIWindow* sized = findRecord(m_worldWindows, name);
        // The skipped record keeps its flag. The screen's size need not be restored here, as the
        // next record sets its own and the call after the loop gives the screen's back.
        if (sized == nullptr || sized->window != window)
            continue;
        window->Render();
        // Run for each window in turn, because each record has its own matrix.
        gui->RenderWorldGUIAutoZ(sized->worldMatrix);
        sized->bNeedRedraw = false;
    }
    OnSized1(screenWidth, screenHeight, nullptr);
}
}
