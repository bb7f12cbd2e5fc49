/*
 * Manages a fixed number of offscreen targets the GUI can draw into, each identified by its slot
 * index plus FirstId. BeginRenderTarget stores in the target's own slot what was in force before:
 * the outer target, its size and the GUI's screen size. EndRenderTarget finds that slot through
 * the current target and puts everything back, so Begin and End must be paired, and different
 * targets may be nested. As a slot holds one saved state, a target must not be begun again before
 * its End.
 */
#include "engine/guirender/GUIRenderTargetManager.h"

#include "engine/debug/CPUTimer.h"
#include "engine/debug/CPUTimerScope.h"
#include "engine/gui/GUISystem.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/texture/Texture.h"

#include <cmath>
#include <cstdio>

// Every line of this manager names it as its source, with the function.
#define GUI_RT_LOG(level, format, ...)                                                                          \
    do                                                                                                          \
    {                                                                                                           \
        if (::Platform::LogLevelTable::isEnabled(level))                                                        \
            ::Platform::AsyncLogger::capture("GUIRenderTargetManager", __LINE__, __func__, level,               \
                                             format __VA_OPT__(, ) __VA_ARGS__);                                \
    } while (false)

namespace ZEPH
{
namespace
{
// Guards each use of an id that came from outside: an id below FirstId gives a negative index,
// which must not be cast and used on m_slots.
bool inSlotRange(std::int32_t index) { return index >= 0 && index < GUIRenderTargetManager::SlotCount; }

// Returns null for RTI_None, for a negative id, which the cast would turn into a huge one, and for
// a target that no longer exists.
RenderTarget* existingTarget(RenderTargetManager& targets, std::int32_t id)
{
    return id != RTI_None && id >= 0 ? targets.findRenderTarget(static_cast<std::uint32_t>(id)) : nullptr;
}

// The largest side a GUI target may have in pixels: what the drivers' textures hold at most.
constexpr double MaxTargetSide = 16384.0;

// Scripts pass the sizes: a side that is no number, has no length or comes out larger than any
// texture (as a fraction of the screen in mode 0) makes no target, nor does an unknown mode.
// The target's sides in pixels; false for a size no target is made of.
bool pixelSides(const RenderTargetManager& targets, float width, float height, std::int32_t sizeMode,
                double& pixelWidth, double& pixelHeight)
{
    // Written as !(width > 0) so that NaN is refused as well; width <= 0 would be false for NaN
    // and let it through. Infinity passes here and fails the upper limit below.
    if (sizeMode < 0 || sizeMode > std::int32_t(RTCF_Absolute) || !(width > 0.0f) || !(height > 0.0f))
        return false;
    const bool scaled = sizeMode == std::int32_t(RTCF_Scale);
    // In scale mode 0.5 on a screen 1920 wide gives 960 pixels, while 10 gives 19200 and is
    // refused. Other accepted modes take the value as pixels.
    pixelWidth = scaled ? double(width) * targets.getScreenWidth() : double(width);
    pixelHeight = scaled ? double(height) * targets.getScreenHeight() : double(height);
    return pixelWidth <= MaxTargetSide && pixelHeight <= MaxTargetSide;
}

bool isMakeableSize(const RenderTargetManager& targets, float width, float height, std::int32_t sizeMode)
{
    double pixelWidth = 0.0;
    double pixelHeight = 0.0;
    return pixelSides(targets, width, height, sizeMode, pixelWidth, pixelHeight);
}
}

// Estimates the memory of a target without making it, using the same size check as
// CreateRenderTarget; a refused size, or no target manager, counts as 0.
std::size_t GUIRenderTargetManager::TargetBytes(float width, float height, std::int32_t sizeMode, bool depth)
{
    const RenderTargetManager* targets = RenderTargetManager::current();
    double pixelWidth = 0.0;
    double pixelHeight = 0.0;
    if (targets == nullptr || !pixelSides(*targets, width, height, sizeMode, pixelWidth, pixelHeight))
        return 0;
    // A fraction of a pixel counts as a whole one: 100.5 x 50 gives 101 x 50 = 5050 pixels, which
    // is 20200 bytes, or 40400 with depth. The largest sides with depth come to 2^28 x 8 = 2^31
    // bytes.
    const double pixels = std::ceil(pixelWidth) * std::ceil(pixelHeight);
    return std::size_t(pixels) * (depth ? 8u : 4u);
}

// Takes the lowest free slot and returns its id, or -1 when no slot is free or no target could be
// made. Ids are reused: with slots 0 and 2 taken the next target gets FirstId + 1, even if a
// destroyed one had that id before.
std::int32_t GUIRenderTargetManager::CreateRenderTarget(float width, float height, std::int32_t sizeMode, bool depth)
{
    std::int32_t index = 0;
    while (index < SlotCount && m_slots[static_cast<std::size_t>(index)].used)
        ++index;
    if (index == SlotCount)
    {
        GUI_RT_LOG(LogLevels::Error, "create gui render target failed, allocate id failed, MAX_GUI_RT_COUNT: %d",
                   SlotCount);
        return -1;
    }
    const std::int32_t id = index + FirstId;
    RenderTargetManager* targets = RenderTargetManager::current();
    const bool valid = targets != nullptr && isMakeableSize(*targets, width, height, sizeMode);
    // Width and height go on as the caller gave them, together with the mode; the pixel sides
    // worked out by the check are not passed.
    RenderTarget* target =
        targets != nullptr && valid
            ? targets->createRenderTarget(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(sizeMode), width,
                                          height, 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, depth, false,
                                          false, false, false)
            : nullptr;
    if (target == nullptr)
    {
        GUI_RT_LOG(LogLevels::Error, "create gui render target failed, %d", id);
        return -1;
    }
    GUIRenderTarget& slot = m_slots[static_cast<std::size_t>(index)];
    // Marked only now that the target exists, so a failed creation leaves the slot free for the
    // next call.
    slot.used = true;
    slot.previousTarget = 0;
    slot.previousScreenWidth = 0;
    slot.previousScreenHeight = 0;
    // Drawn GUI targets are sampled as the back-culling GUI material samples: point, clamped.
    Texture* colour = target->getColourTexture(0);
    GUIRenderManager* gui = GUIRenderManager::Instance();
    // If one of these is missing the target is still good and its id is returned; its texture
    // merely keeps the sampling it was made with.
    if (colour != nullptr && gui != nullptr && gui->GetMaterial(GUIMaterial_CullBack))
        colour->setSamplerState(gui->GetMaterial(GUIMaterial_CullBack)->getSamplerState(0), 0);
    return id;
}

void GUIRenderTargetManager::DestroyRenderTarget(std::int32_t id)
{
    const std::int32_t index = id - FirstId;
    if (!inSlotRange(index))
    {
        GUI_RT_LOG(LogLevels::Error,
                   "GUIRenderTargetManager::DestroyRenderTarget  failed, GUI rt index is bigger than cout! nindex: %d",
                   index);
        return;
    }
    GUIRenderTarget& slot = m_slots[static_cast<std::size_t>(index)];
    // Destroying a target a second time does nothing and is not logged as an error.
    if (!slot.used)
        return;
    if (RenderTargetManager* targets = RenderTargetManager::current())
        targets->destroyRenderTarget(static_cast<std::uint32_t>(id));
    GUI_RT_LOG(LogLevels::Info, "destroy gui render target succeeded, %d", id);
    slot.used = false;
}

// Redirects GUI drawing into the target. Every check comes before the slot is written, so a
// refused call changes neither the saved state nor the current target; no EndRenderTarget belongs
// to it, as that would close whichever GUI target is current.
void GUIRenderTargetManager::BeginRenderTarget(std::int32_t id, std::int32_t width, std::int32_t height)
{
    const std::int32_t index = id - FirstId;
    if (!inSlotRange(index))
    {
        GUI_RT_LOG(LogLevels::Error,
                   "GUIRenderTargetManager::BeginRenderTarget  failed, GUI rt index is bigger than cout! nindex: %d",
                   index);
        return;
    }
    RenderTargetManager* targets = RenderTargetManager::current();
    GUIRenderTarget& slot = m_slots[static_cast<std::size_t>(index)];
    // A slot marked used is not enough: the target itself must still be known to the render target
    // manager.
    if (targets == nullptr || !slot.used || targets->findRenderTarget(static_cast<std::uint32_t>(id)) == nullptr)
    {
        GUI_RT_LOG(LogLevels::Error, "GUIRenderTargetManager::BeginRenderTarget failed, no gui render target %d", id);
        return;
    }
    // The GUI's cameras and the viewport need an area to draw into.
    if (width <= 0 || height <= 0)
    {
        GUI_RT_LOG(LogLevels::Error, "GUIRenderTargetManager::BeginRenderTarget failed, size %d x %d of target %d",
                   width, height, id);
        return;
    }
    // Has to be read before the switch below, after which the current target is the new one.
    slot.previousTarget = static_cast<std::int32_t>(targets->getCurrentTarget());
    const RenderTarget* previous = existingTarget(*targets, slot.previousTarget);
    const Texture* previousColour = previous != nullptr ? previous->getColourTexture(0) : nullptr;
    // The size is noted for the viewport that EndRenderTarget restores. It is 0 x 0 when there is
    // no outer target with a colour texture.
    slot.previousWidth = previousColour != nullptr ? static_cast<std::int32_t>(previousColour->getWidth()) : 0;
    slot.previousHeight = previousColour != nullptr ? static_cast<std::int32_t>(previousColour->getHeight()) : 0;
    GUIRenderManager* gui = GUIRenderManager::Instance();
    if (gui != nullptr)
    {
        float screenWidth = 0.0f;
        float screenHeight = 0.0f;
        // Read before SetScreenSize replaces it further down; otherwise the outer screen size
        // would be lost.
        gui->GetScreenSize(screenWidth, screenHeight);
        slot.previousScreenWidth = static_cast<std::int32_t>(screenWidth);
        slot.previousScreenHeight = static_cast<std::int32_t>(screenHeight);
    }
    // The outer target is ended before the new one begins; EndRenderTarget begins it again later.
    if (previous != nullptr)
        targets->endRenderTarget(static_cast<std::uint32_t>(slot.previousTarget));
    // Starts from transparent black, so parts the GUI leaves undrawn stay see-through when the
    // target is itself drawn.
    targets->beginRenderTarget(static_cast<std::uint32_t>(id), true, Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, false,
                               0);
    if (gui != nullptr)
        gui->SetScreenSize(width, height);
    applyViewport(id, width, height);
}

// Closes the current GUI target and goes back to what its Begin found. With A begun from the
// screen and B inside A, the first call closes B and resumes A, with A's texture size as viewport,
// and the second closes A and returns to the screen.
void GUIRenderTargetManager::EndRenderTarget()
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (targets == nullptr)
        return;
    const auto current = static_cast<std::int32_t>(targets->getCurrentTarget());
    const std::int32_t index = current - FirstId;
    // The current target is not one of this manager's, so there is no slot to restore from and
    // nothing is ended.
    if (!inSlotRange(index))
    {
        GUI_RT_LOG(LogLevels::Error,
                   "GUIRenderTargetManager::EndRenderTarget  failed, GUI rt index is bigger than cout! nindex: %d",
                   index);
        return;
    }
    targets->endRenderTarget(static_cast<std::uint32_t>(current));
    const GUIRenderTarget& slot = m_slots[static_cast<std::size_t>(index)];
    // The outer target may have been destroyed in the meantime; then it is not begun again. The
    // false flags go with resuming a target that already holds drawing, unlike the true ones in
    // BeginRenderTarget.
    if (existingTarget(*targets, slot.previousTarget) != nullptr)
        targets->beginRenderTarget(static_cast<std::uint32_t>(slot.previousTarget), false, Color(), false, 1.0f, false,
                                   0);
    if (GUIRenderManager* gui = GUIRenderManager::Instance())
        gui->SetScreenSize(slot.previousScreenWidth, slot.previousScreenHeight);
    std::int32_t width = slot.previousWidth;
    std::int32_t height = slot.previousHeight;
    // Id 0 stands for the screen here, whose size is asked for now and not taken from the slot, so
    // a change of size since Begin is picked up.
    if (slot.previousTarget == 0)
    {
        const GUISystem* system = GUISystem::Instance();
        width = system != nullptr ? static_cast<std::int32_t>(system->GetScreenWidth()) : 0;
        height = system != nullptr ? static_cast<std::int32_t>(system->GetScreenHeight()) : 0;
        if (width == 0 || height == 0)
            GUI_RT_LOG(LogLevels::Error, "GUIRenderTargetManager::EndRenderTarget() ERROR, the screen size is 0!");
    }
    // For an outer target that had no size the saved 0 x 0 arrives here, and the viewport stays as
    // it is.
    applyViewport(slot.previousTarget, width, height);
}

// Applies the same test as the search in CreateRenderTarget. True does not promise success there,
// because the size can still be refused.
bool GUIRenderTargetManager::HasFreeSlot() const
{
    for (const GUIRenderTarget& slot : m_slots)
    {
        if (!slot.used)
            return true;
    }
    return false;
}

void GUIRenderTargetManager::applyViewport(std::int32_t labelId, std::int32_t width, std::int32_t height)
{
    // No meaningful viewport comes from a size without area: the one in force stays.
    if (width <= 0 || height <= 0)
        return;
    const char* label = "(RT-glViewport)";
    // The detailed label is put together only while the timer is active; otherwise the fixed text
    // does.
    if (CPUTimer::IsActive())
    {
        // The longest text, with an 11-character id and two 10-digit sizes, takes 52 characters
        // plus the terminator, so it fits.
        char text[64];
        std::snprintf(text, sizeof text, "(RT-glViewport %d [%d, %d])", labelId, width, height);
        // The buffer ends with this block while label is used after it, so the pointer must come
        // from the string stored in m_timerLabels. Once MaxTimerLabels texts are stored, a new
        // combination falls back to the fixed label, which keeps the set from growing with each
        // new size.
        const auto known = m_timerLabels.find(text);
        if (known != m_timerLabels.end())
            label = known->c_str();
        else if (m_timerLabels.size() < MaxTimerLabels)
            label = m_timerLabels.insert(text).first->c_str();
    }
    CPUTimerScope scope(label);
    Renderer* renderer = Renderer::current();
    Viewport* viewport = renderer != nullptr ? renderer->getDefaultViewport() : nullptr;
    // Also covers a missing renderer, since viewport is null then; past this point renderer can be
    // used.
    if (viewport == nullptr)
        return;
    viewport->resize(0, 0, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    renderer->setViewport(viewport);
}
}

#undef GUI_RT_LOG
