#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "logic/world/QualityLevelData.h"
#include "logic/world/ViewModeConfig.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

struct lua_State;

namespace ZEPH
{
class RenderSettings;
}

namespace QUADRON
{
class KeyBinding;

// The player-facing and presentation settings of one client run: key bindings, the camera of
// each view mode, the mouse samples of a drag, render ranges and quality levels, the custom
// fog and the plain values that the camera, the input handlers, the renderer and the scripts
// read and write. Nothing is saved: every run starts from the defaults below. The client's top
// object owns the one instance; the fields are public because that is how the client reads
// them. Main thread only.
class GameSettings
{
public:
    // One pointer sample; time in milliseconds of the engine root's timer.
    struct MouseInfo
    {
        float x = 0.0f;
        float y = 0.0f;
        std::uint32_t time = 0;
    };

    using KeyBindingList = std::vector<KeyBinding*, ZEPH::SA<KeyBinding*>>;
    using KeySettingMap =
        std::map<std::int32_t, std::int32_t, std::less<std::int32_t>, ZEPH::SA<std::pair<const std::int32_t, std::int32_t>>>;
    using QualityLevelList = std::vector<QualityLevelData, ZEPH::SA<QualityLevelData>>;

    // The window of getMouseMoveDelta.
    static constexpr std::uint32_t MouseMoveWindowMs = 80;

    // Creates the bindings (filling the key registries) and applies quality level 0 to the
    // engine root when there is one.
    GameSettings();
    // Deletes the bindings, which leaves the key registries empty.
    ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    // Script accessors of the object's own fields.
    float getFovSetting() const { return fovSetting; }
    void setFovSetting(float value) { fovSetting = value; }
    float getCameraSensitive() const { return cameraSensitive; }
    void setCameraSensitive(float value) { cameraSensitive = value; }
    float getEditorModeCameraSensitive() const { return editorModeCameraSensitive; }
    void setEditorModeCameraSensitive(float value) { editorModeCameraSensitive = value; }
    float getMainGuiWidth() const { return mainGuiWidthRatio * playerActivityGuiSize; }
    float getMainGuiHeight() const { return mainGuiHeightRatio * playerActivityGuiSize; }
    // A range past MaxRenderRange is logged and left unset.
    void setSpecifiedRenderRange(std::int32_t blocks);
    void setCustomFog(float start, float end, float density, ZEPH::Vector3 colour, std::int32_t type, float minColor);
    ZEPH::Vector2 getDeadZone() const { return deadZone; }
    void setDeadZone(ZEPH::Vector2 value) { deadZone = value; }
    ZEPH::Vector3 getViewRotateBobbingVec() const { return viewRotateBobbingVec; }
    void setViewRotateBobbingVec(ZEPH::Vector3 value) { viewRotateBobbingVec = value; }
    void setExtraCameraDistance(float value) { extraCameraDistance = value; }
    void setCarPullBackTime(float value) { carPullBackTime = value; }
    void setCarPullBackSpeed(float value) { carPullBackSpeed = value; }
    void setLoginWaitingTs(std::int32_t value) { loginWaitingTs = value; }
    void setBlockSectionDealwithDirtyRadiusToView(float value) { blockSectionDealwithDirtyRadiusToView = value; }
    bool getEnableEntityTick() const { return enableEntityTick; }
    void setEnableEntityTick(bool value) { enableEntityTick = value; }
    bool isUseNewFirstViewer() const { return useNewFirstViewer; }
    void setUseNewFirstViewer(bool value) { useNewFirstViewer = value; }
    // Kept for old scripts: changes nothing and says so once a process.
    void setEnableBlockForceRenderInOneTick(bool on);

    // The farthest render range in blocks. The client's maps hold a window of 64 chunks around
    // the viewer, which a range of 1024 covers: a range past it draws nothing more, while the
    // largest range sizes the renderers' section grid, a cube of range / 16 + 1 sections a side.
    static constexpr std::int32_t MaxRenderRange = 1024;
    // False, with an error naming the function logged, for a range past MaxRenderRange.
    static bool isRenderRangeAllowed(std::int32_t blocks, const char* function);
    // Render ranges: the specified range when above 0, else the range of the index; the
    // largest is the global maximum when above 0, else the range of index 2.
    std::int32_t getRenderRange() const;
    std::int32_t getRenderRangeInChunks() const { return getRenderRange() / 16; }
    std::int32_t getMaxRenderRange() const;
    std::int32_t getMaxRenderRangeInChunks() const { return getMaxRenderRange() / 16; }

    // Key settings: binding key code -> device key code.
    void setKeySettingMapByKeyCode(std::int32_t key, std::int32_t value) { keySettingMap[key] = value; }
    // The smallest binding key code mapped to the device key.
    std::optional<std::int32_t> findKeyCodeByDeviceKey(std::int32_t deviceKey) const;

    // View modes.
    void setViewMode(std::int32_t mode) { viewModeConfig.setViewMode(mode); }
    std::int32_t nextEnabledViewMode() const { return viewModeConfig.nextEnabledViewMode(); }
    void readViewModeTable(lua_State* L, int idx, std::int32_t mode) { viewModeConfig.readViewModeTable(L, idx, mode); }
    void loadViewModeConfig(lua_State* L, int idx) { viewModeConfig.loadViewModeConfig(L, idx); }
    void writeViewModeTable(std::int32_t mode, lua_State* L, int idx) const
    {
        viewModeConfig.writeViewModeTable(mode, L, idx);
    }
    bool isHorizontalFollow() const { return viewModeConfig.current().horizontalFollow; }
    void setHorizontalFollow(bool on) { viewModeConfig.current().horizontalFollow = on; }
    std::int32_t getCameraHorizontalFollowWaitTime() const
    {
        return viewModeConfig.current().cameraHorizontalFollowWaitTime;
    }
    void setCameraHorizontalFollowWaitTime(std::int32_t ms) { viewModeConfig.current().cameraHorizontalFollowWaitTime = ms; }
    void setLockViewPos(bool on) { viewModeConfig.current().lockViewPos = on; }
    void setViewFovAngle(std::int32_t degrees) { viewModeConfig.current().viewFovAngle = degrees; }
    void setLiftMinHeight(float height) { viewModeConfig.current().liftMinHeight = height; }
    bool isLockBodyRotation() const { return viewModeConfig.current().lockBodyRotation; }
    void setLockBodyRotation(bool on) { viewModeConfig.current().lockBodyRotation = on; }
    bool isLockSlideScreen() const { return viewModeConfig.current().lockSlideScreen; }
    void setLockSlideScreen(bool on) { viewModeConfig.current().lockSlideScreen = on; }
    float getMinPitch() const { return viewModeConfig.current().minPitch; }
    float getMaxPitch() const { return viewModeConfig.current().maxPitch; }

    // Mouse samples: recorded only during a drag, trimmed to the window plus one older sample.
    void beginMouseMove(float x, float y);
    void endMouseMove() { mouseMoving = false; }
    void setMouseMoveState(bool moving) { mouseMoving = moving; }
    bool isMouseMoving() const { return mouseMoving; }
    void clearMousePos() { mouseSamples.clear(); }
    void setMousePos(float x, float y, bool clearFirst);
    // The time-weighted average position over the last 80 ms: each sample counts until the
    // next one (the newest until now), and the oldest also fills the start of the window.
    ZEPH::Vector2 getMouseMoveDelta() const;
    void setLastMousePos(float x, float y) { lastMousePos = ZEPH::Vector2(x, y); }
    ZEPH::Vector2 getMousePos() const { return lastMousePos; }

    // The engine root's effect distortion switch.
    void setEnableDistortionRender(bool enable);
    bool getEnableDistortionRender() const;

    // Quality levels. The current level is the engine root's.
    void setCurQualityLevel(std::int32_t level);
    std::uint32_t getCurQualityLevel() const;
    // False for a level without a row and for a value equal to the stored one; otherwise
    // stores it, re-applies the current level and answers true.
    bool setQualityLevelData(std::int32_t level, std::int32_t type, float value);
    // Only after an edit: the default rows again, applied.
    void resetQualityLevelData();
    void buildDefaultQualityLevels();
    // The row of the current level into the root's render settings, then "on_quality_level_change".
    void applyQualityLevel();

    // Fields in the order the client knows them.
    std::deque<MouseInfo, ZEPH::SA<MouseInfo>> mouseSamples;
    bool mouseMoving = false;
    float musicVolume = 1.0f;
    bool viewBobbing = false;
    bool viewRotateBobbing = false;
    bool bobbingCameraEffect = true;
    bool hurtCemaraEffect = false;
    KeyBinding* keyExit = nullptr;
    KeyBinding* keyAndroidBack = nullptr;
    KeyBindingList keyBindings;
    KeyBindingList extraKeyBindings;
    float gammaSetting = 1.0f;
    float playerActivityGuiSize = 1.0f;
    float mainGuiHeightRatio = 5.0f / 12.0f;
    float mainGuiWidthRatio = 0.234375f;
    std::int32_t usePole = 1;
    std::int32_t dropBubble = 0;
    float poleForward = 0.0f;
    float poleStrafe = 0.0f;
    std::int32_t isJumpSneakDefault = 1;
    std::int32_t isRemind = 0;
    std::int32_t isPathRemind = 0;
    std::int32_t isAreaRemind = 0;
    bool cameraFollowBodyYaw = false;
    bool cameraFollowBodyPitch = false;
    std::int32_t m_remindState = 10;
    float cameraPitchCompensate = 30.0f;
    float extraCameraDistance = 0.0f;
    std::int32_t wheelStep = 0;
    bool hideCloud = false;
    bool hideFog = false;
    bool forcePickBlock = false;
    bool isPopWindow = false;
    // The driving camera's wait after a touch (seconds) and its turn speed (degrees a second).
    static constexpr float DefaultCarPullBackTime = 1.0f;
    static constexpr float DefaultCarPullBackSpeed = 180.0f;
    float carPullBackTime = DefaultCarPullBackTime;
    float carPullBackSpeed = DefaultCarPullBackSpeed;
    std::int32_t loginWaitingTs = 15;
    ZEPH::Vector2 lastMousePos{0.0f, 0.0f};
    bool transformGizmoDragging = false;
    ZEPH::Vector3 viewRotateBobbingVec{0.0f, 0.0f, 0.0f};
    std::int32_t renderRanges[3] = {144, 192, 256};
    std::int32_t renderRangeIndex = 2; // only 0, 1 or 2
    // While set, the main loop's frame limit follows renderRangeIndex.
    bool autoSetMaxFps = true;
    std::int32_t specifiedRenderRange = 0;
    // The world frame's time stamps: 0 none, 1 at 120, 2 at 35, others at 200 frames a second.
    std::int32_t frameLimit = 0;
    std::int32_t globalMaxViewRange = 0;
    float cameraSensitive = 0.5f;
    float editorModeCameraSensitive = 0.65f;
    float fovSetting = 0.7f;
    bool useNewFirstViewer = false;
    float cameraViewDistanceMin = 0.2f;
    float cameraViewDistanceMax = 200.0f;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    float fogDensity = 0.0f;
    float fogMinColor = 0.0f;
    ZEPH::Vector3 fogColor{0.0f, 0.0f, 0.0f};
    std::int32_t fogType = 0; // 0 classic fog, 1 newer fog
    ViewModeConfig viewModeConfig;
    KeySettingMap keySettingMap;
    // The last user action (1 click, 2 touch begin, 3 touch end) and its parameter.
    std::int32_t userAction = 0;
    std::int32_t userActionParam = 0;
    std::int32_t sceneTouchState = 0;
    std::int32_t sceneTouchId = 0;
    QualityLevelList qualityLevels;
    bool qualityLevelsChanged = false;
    float blockSectionDealwithDirtyRadiusToView = 20.0f;
    bool enableEntityTick = true;
    ZEPH::Vector2 deadZone{2.0f, 2.0f};
    // Camera switches: mouse deltas spread over the frames of a tick, the vertical mouse
    // inverted, the mouse turning the camera (off while the window has no mouse focus), and the
    // free debug camera that flies without a view rotation.
    bool smoothCamera = false;
    bool invertMouse = false;
    bool mouseLookFocus = false;
    bool freeDebugCamera = false;
    // No box over the block under the mouse.
    bool hideSelectionBox = false;
    // Grounded entities keep their base action instead of choosing one from how they move.
    bool freezeGroundedAction = false;

private:
    void createKeyBindings();
    void applyQualityRow(const QualityLevelData& row, ZEPH::RenderSettings& settings);
};
}
