/*
 * Holds the client's settings in memory and pushes the quality-related ones into the engine root's
 * render settings. The constructor creates the key bindings, builds the default quality rows and
 * then selects level 0, which needs those rows. Selecting a level, editing a row and resetting the
 * rows all go through applyQualityLevel, which reads the current level back from the root, copies
 * its row and tells the scripts. That copy also sets renderRangeIndex, from which getRenderRange
 * answers unless a specified range overrides it. The mouse functions share one list of timed
 * samples, written during a drag and averaged on request.
 */
#include "logic/world/GameSettings.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/KeyBinding.h"
#include "logic/world/World.h"

#include <atomic>
#include <cstdio>
#include <iterator>

namespace QUADRON
{
namespace
{
// The game bindings in their order; a code that an earlier binding holds is reached by name.
struct GameKeyBindingEntry
{
    const char* name;
    std::int32_t keyCode;
};

// Order decides who owns a shared code, because the registry by code keeps its first entry.
// "key.rise" and "key.up" both use 38, so a lookup of 38 finds "key.rise"; swapping the two rows
// would swap that answer.
constexpr GameKeyBindingEntry kGameKeyBindings[] = {
    {"key.forward", 87},     {"key.left", 65},         {"key.back", 83},          {"key.right", 68},
    {"key.jump", 32},        {"key.inventory", 89},    {"key.drop", 82},          {"key.chat", 84},
    {"key.rise", 38},        {"key.descend", 40},      {"key.sprint", 76},        {"key.sneak", 16},
    {"key.attack", -100},    {"key.use", -99},         {"key.playerlist", 80},    {"key.pickItem", -98},
    {"key.command", 67},     {"key.change", 9},        {"key.top.left", 81},      {"key.top.right", 70},
    {"key.bottom.left", 74}, {"key.bottom.right", 75}, {"key.pack", 69},          {"key.mouse_state", 192},
    {"key.brake", 66},       {"key.pull", 17},         {"key.up", 38},            {"key.down", 40},
    {"key.vertexAlignment", 86},
};

constexpr std::int32_t kFunctionKeyCount = 12;
constexpr std::int32_t kFunctionKeyCodeOffset = 111; // "key.f1" is code 112

// The engine root's timer; 0 without a root or a timer.
std::uint32_t gameSettingsNowMs()
{
    // With a constant 0 as the time, sample ages are all 0: nothing is trimmed, and
    // getMouseMoveDelta gives its whole weight to the oldest sample.
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0;
}

// Shared by the whole process, not by one settings object, so a second object does not report
// again.
std::atomic<bool> s_forceRenderInOneTickReported{false};
}

GameSettings::GameSettings()
{
    // The rows must exist before the level is chosen: setCurQualityLevel ignores a level without a
    // row, and with an empty list even level 0 would be dropped.
    createKeyBindings();
    buildDefaultQualityLevels();
    setCurQualityLevel(0);
}

GameSettings::~GameSettings()
{
    // The lists hold owning raw pointers. The first delete already empties both key registries, so
    // the bindings still waiting for deletion can no longer be found by code or name.
    delete keyExit;
    delete keyAndroidBack;
    for (KeyBinding* binding : keyBindings)
        delete binding;
    for (KeyBinding* binding : extraKeyBindings)
        delete binding;
}

void GameSettings::createKeyBindings()
{
    keyExit = new KeyBinding("key.exit", 27);
    keyAndroidBack = new KeyBinding("key.android.back", 4);
    for (const GameKeyBindingEntry& entry : kGameKeyBindings)
        keyBindings.push_back(new KeyBinding(entry.name, entry.keyCode));

    // Binding code 86 is "key.vertexAlignment". This is the only mapping made here, so
    // findKeyCodeByDeviceKey answers nothing for other device keys until setKeySettingMapByKeyCode
    // adds them.
    setKeySettingMapByKeyCode(86, 86);

    for (std::int32_t number = 1; number <= kFunctionKeyCount; ++number)
    {
        // Room for any int, so that the loop bound is never a question of the buffer.
        char name[sizeof("key.f-2147483648")];
        std::snprintf(name, sizeof(name), "key.f%d", number);
        // Codes run from 1 + 111 = 112 for "key.f1" to 12 + 111 = 123 for "key.f12".
        extraKeyBindings.push_back(new KeyBinding(name, number + kFunctionKeyCodeOffset));
    }
    // "key.pull" already holds code 17, so this binding is found by its name only.
    extraKeyBindings.push_back(new KeyBinding("key.ctrl", 17));
    for (std::int32_t number = 1; number <= 4; ++number)
    {
        char name[sizeof("key.num-2147483648")];
        std::snprintf(name, sizeof(name), "key.num%d", number);
        // Digits are consecutive in the character set, so "key.num1" gets the code of '1', 49, and
        // "key.num4" gets 52.
        extraKeyBindings.push_back(new KeyBinding(name, '0' + number));
    }
}

void GameSettings::setCustomFog(float start, float end, float density, ZEPH::Vector3 colour, std::int32_t type,
                                float minColor)
{
    fogStart = start;
    fogEnd = end;
    fogDensity = density;
    fogColor = colour;
    fogType = type;
    fogMinColor = minColor;
}

void GameSettings::setEnableBlockForceRenderInOneTick(bool)
{
    // exchange sets the flag and returns its old value in one step, so exactly one caller sees
    // false and logs, even when calls overlap.
    if (s_forceRenderInOneTickReported.exchange(true))
        return;
    if (::Platform::LogLevelTable::isEnabled(ZEPH::LogLevels::Error))
        ::Platform::AsyncLogger::capture(__FILE__, __LINE__, "QUADRON::GameSettings::setEnableBlockForceRenderInOneTick",
                                         ZEPH::LogLevels::Error, "setEnableBlockForceRenderInOneTick function is deleted");
}

bool GameSettings::isRenderRangeAllowed(std::int32_t blocks, const char* function)
{
    // Only the upper end is tested: 1024 passes, 1025 is refused, and 0 or a negative range passes
    // too.
    if (blocks <= MaxRenderRange)
        return true;
    ZEPH_LOG_ERROR("%s: refused the render range %d, past the farthest the client draws (%d blocks)", function,
                   blocks, MaxRenderRange);
    return false;
}

void GameSettings::setSpecifiedRenderRange(std::int32_t blocks)
{
    // A refused range leaves the previous one in force. 0 or less is stored and switches the
    // override off, since getRenderRange honours only values above 0.
    if (isRenderRangeAllowed(blocks, "setSpecifiedRenderRange"))
        specifiedRenderRange = blocks;
}

std::int32_t GameSettings::getRenderRange() const
{
    if (specifiedRenderRange > 0)
        return specifiedRenderRange;
    // The array read is unchecked, so whoever writes the public index must keep it within 0 to 2,
    // as applyQualityRow does.
    return renderRanges[renderRangeIndex];
}

std::int32_t GameSettings::getMaxRenderRange() const
{
    return globalMaxViewRange > 0 ? globalMaxViewRange : renderRanges[2];
}

std::optional<std::int32_t> GameSettings::findKeyCodeByDeviceKey(std::int32_t deviceKey) const
{
    // The map is keyed by binding code, so a device key needs a walk over the entries. They come
    // in ascending key order: with 65 and 87 both mapped to the same device key, 65 is returned.
    for (const auto& [key, device] : keySettingMap)
    {
        if (device == deviceKey)
            return key;
    }
    return std::nullopt;
}

void GameSettings::beginMouseMove(float x, float y)
{
    // The flag has to be set first, because setMousePos drops samples outside a drag. The clear
    // matters as well: endMouseMove keeps the old samples, which would otherwise enter the new
    // drag's average.
    mouseMoving = true;
    mouseSamples.clear();
    setMousePos(x, y, false);
}

void GameSettings::setMousePos(float x, float y, bool clearFirst)
{
    if (!mouseMoving)
        return;
    const std::uint32_t now = gameSettingsNowMs();
    if (clearFirst)
        mouseSamples.clear();
    mouseSamples.push_back(MouseInfo{x, y, now});
    // A sample alone is never trimmed.
    if (clearFirst)
        return;
    // One sample older than the window stays, to fill the window's start. Walked by iterator:
    // the deque's size and index divide.
    for (;;)
    {
        // The front goes only while the sample after it is itself older than 80 ms. With samples
        // at 0, 10, 50 and 100 and now = 100, the one at 0 is dropped because 10 is 90 ms old;
        // then 50 is recent enough, so 10, 50 and 100 stay. The unsigned difference also holds
        // across a wrap of the timer.
        const auto second = std::next(mouseSamples.begin());
        if (second == mouseSamples.end() || std::next(second) == mouseSamples.end() ||
            now - second->time <= MouseMoveWindowMs)
            return;
        mouseSamples.pop_front();
    }
}

ZEPH::Vector2 GameSettings::getMouseMoveDelta() const
{
    if (mouseSamples.empty())
        return ZEPH::Vector2(0.0f, 0.0f);
    const std::uint32_t now = gameSettingsNowMs();
    const MouseInfo& newest = mouseSamples.back();
    // The newest sample has held for the whole window, so it is the average. Past this point its
    // age is below 80 ms.
    if (now - newest.time >= MouseMoveWindowMs)
        return ZEPH::Vector2(newest.x, newest.y);

    const auto weighted = [](std::uint32_t span, const MouseInfo& sample) {
        const float weight = static_cast<float>(span);
        return ZEPH::Vector2(weight * sample.x, weight * sample.y);
    };
    // Weights are milliseconds and add up to 80. Take samples at 10, 50 and 100 with x = 8, 10 and
    // 20, and now = 120: the newest weighs 20, the middle one 50, and the first only the 10 ms
    // between the window start at 40 and 50. That gives (400 + 500 + 80) / 80 = 12.25.
    ZEPH::Vector2 sum = weighted(now - newest.time, newest);
    const std::uint32_t windowStart = now - MouseMoveWindowMs;
    bool reachedWindowStart = false;
    for (std::size_t i = mouseSamples.size() - 1; i > 0; --i)
    {
        const MouseInfo& sample = mouseSamples[i - 1];
        const MouseInfo& next = mouseSamples[i];
        if (now - sample.time > MouseMoveWindowMs)
        {
            // Only the part of this sample's span that lies inside the window counts; still older
            // samples cannot reach it, so the walk ends.
            sum += weighted(next.time - windowStart, sample);
            reachedWindowStart = true;
            break;
        }
        sum += weighted(next.time - sample.time, sample);
    }
    const MouseInfo& oldest = mouseSamples.front();
    // A drag younger than the window leaves its start uncovered. A single sample 20 ms old weighs
    // 20 as the newest and 60 here, so the result is exactly its position.
    if (!reachedWindowStart && now - oldest.time < MouseMoveWindowMs)
        sum += weighted(MouseMoveWindowMs - (now - oldest.time), oldest);
    return sum * (1.0f / static_cast<float>(MouseMoveWindowMs));
}

void GameSettings::setEnableDistortionRender(bool enable)
{
    // Without a root the request is lost, since this object keeps no copy of the switch.
    if (ZEPH::Root* root = ZEPH::Root::Instance())
        root->setEnableDistortion(enable);
}

bool GameSettings::getEnableDistortionRender() const
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr && root->getEnableDistortion();
}

void GameSettings::setCurQualityLevel(std::int32_t level)
{
    // The cast turns a negative level into a huge number, so one comparison refuses both ends.
    if (static_cast<std::uint32_t>(level) >= qualityLevels.size())
        return;
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return;
    ZEPH::RenderSettings& settings = root->getRenderSettings();
    // Must come before applyQualityLevel, which takes the level from these settings and not from
    // an argument.
    settings.setCurQualityLevel(level);
    settings.noteQualityChangeForRenderScale();
    applyQualityLevel();
    settings.onQualityChanged();
    // Read after applyQualityLevel, because the row may have just changed renderRangeIndex;
    // earlier it would give the former level's range.
    settings.switches().renderRange = renderRanges[renderRangeIndex];
}

std::uint32_t GameSettings::getCurQualityLevel() const
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return 0;
    return static_cast<std::uint32_t>(root->getRenderSettings().getCurQualityLevel());
}

bool GameSettings::setQualityLevelData(std::int32_t level, std::int32_t type, float value)
{
    if (static_cast<std::uint32_t>(level) >= qualityLevels.size())
        return false;
    QualityLevelData& row = qualityLevels[static_cast<std::size_t>(level)];
    // An unchanged value stops here, which spares the re-apply and the script event.
    if (value == row.getField(type))
        return false;
    row.setField(type, value);
    // Re-applies the current level, whichever row was edited, so the script event fires even for
    // an edit of another level.
    applyQualityLevel();
    qualityLevelsChanged = true;
    return true;
}

void GameSettings::resetQualityLevelData()
{
    if (!qualityLevelsChanged)
        return;
    // buildDefaultQualityLevels appends, so without the clear the edited rows would stay in front
    // and remain in use. The current level itself is kept.
    qualityLevels.clear();
    buildDefaultQualityLevels();
    applyQualityLevel();
    qualityLevelsChanged = false;
}

void GameSettings::buildDefaultQualityLevels()
{
    for (std::int32_t level = 0; level < QualityLevelData::DefaultLevelCount; ++level)
        qualityLevels.push_back(QualityLevelData::makeDefault(level));
}

void GameSettings::applyQualityLevel()
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return;
    ZEPH::RenderSettings& settings = root->getRenderSettings();
    const std::int32_t level = settings.getCurQualityLevel();
    // The root's own script setter can leave a level that has no row.
    if (static_cast<std::uint32_t>(level) >= qualityLevels.size())
    {
        ZEPH_LOG_ERROR("quality level %d has no settings", level);
        return;
    }
    applyQualityRow(qualityLevels[static_cast<std::size_t>(level)], settings);

    // Called last so that the script handler finds the new values in place. Without a world the
    // row is applied silently.
    if (World* world = World::get())
        world->getScriptEngine()->callFunction("on_quality_level_change", level);
}

void GameSettings::applyQualityRow(const QualityLevelData& row, ZEPH::RenderSettings& settings)
{
    ZEPH::ShadowSettings& shadow = settings.shadow();
    ZEPH::RenderSwitches& switches = settings.switches();
    shadow.setEnableRealtimeShadow(row.realtimeShadow);
    shadow.setRealtimeShadowOpenMask(row.realtimeShadowOpenMask);
    shadow.setRealtimeShadowCamSizeLevel(row.realtimeShadowCamSizeLevel);
    shadow.setRealtimeShadowTexSizeLevel(row.realtimeShadowTexSizeLevel);
    shadow.setRealtimeShadowPcfLevel(row.realtimeShadowPcfLevel);
    switches.enableSpecular = row.specular;
    shadow.setEnableActorReceiveShadow(row.actorReceiveShadow);
    shadow.setRealtimeShadowIntensityLevel(row.realtimeShadowIntensityLevel);
    switches.enableBloom = row.enableBloom != 0;
    switches.enableFullscreenBloom = row.fullscreenBloom;
    switches.bloomThreshold = row.bloomThreshold;
    switches.bloomSaturation = row.bloomSaturation;
    switches.bloomBlurDeviation = row.bloomBlurDeviation;
    switches.bloomBlurMultiplier = row.bloomBlurMultiplier;
    switches.enableVignette = row.enableVignette != 0;
    switches.vignetteStrengthMax = row.vignetteStrengthMax;
    // An index such as -1 or 3 keeps the previous one, which protects the unchecked reads of
    // renderRanges.
    if (static_cast<std::uint32_t>(row.renderRangeIndex) <= 2)
        renderRangeIndex = row.renderRangeIndex;
    switches.pbrMode = row.pbrMode;
    // Only 1 turns this on, whereas bloom and vignette accept any value but 0: a 2 enables those
    // and disables this.
    switches.enableRenderEdge = row.renderEdge == 1;
    switches.enableBlockMaxSkyLight = row.blockMaxSkyLight;
    switches.enableAntiAliasing = row.antiAliasing;
    settings.setEnableDistortion(row.distortion);
    switches.enableUIRenderStageBlend = row.uiRenderStageBlend;
    switches.enableUseActorLodCull = row.actorLodCullDistance;
    switches.worldEffectVisualDistance = row.worldEffectVisualDistance;
    switches.headUiRenderDistance = row.headUiRenderDistance;
}
}
