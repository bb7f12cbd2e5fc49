#pragma once

#include "client/blockrender/TessTimings.h"
#include "client/blockrender/VolumetricCloudLayerInfo.h"
#include "client/world/MouseOverInfo.h"
#include "client/world/QuadronEditorLink.h"
#include "client/world/ScreenRayTestResult.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <utility>
#include <vector>

struct lua_State;

namespace CEGUI
{
class Window;
}

namespace GUI
{
class GUIRenderEffect;
}

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace ZEPH
{
class GUIWindow;
}

namespace QUADRON
{
class CameraIndicator;
class ControlBase;
class DropItem;
class Entity;
class Instance;
class EntityClient;
class EntityClientMainPlayer;
class GameSettings;
class MapInstanceClient;
class RenderGlobalInterface;
class RenderWorldFrame;
class VisualTessThread;
class WorldClient;

// The client's top game object: the client world, the map shown, the render world and render
// global, the game settings, the visual tessellation thread, the local player and its control,
// the viewer (free camera) and the logic tick that runs the world in fixed steps against the
// world's clock. The application creates it once a game start (replacing a previous one),
// initialises it, builds the world when the map package is ready, ticks it once a frame and
// deletes it at tear-down. Main thread, except the tessellation thread it drives.
class Quadron : public ZEPH::Singleton<Quadron>
{
public:
    // Position, then yaw, pitch (degrees) and distance.
    struct ViewerState
    {
        ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
        float yaw = 0.0f;
        float pitch = 0.0f;
        float distance = 2.0f;
    };
    enum class ViewerComponent
    {
        Yaw,
        Pitch,
        Distance,
    };
    using TessTimings = QUADRON::TessTimings;
    using MouseOverInfo = QUADRON::MouseOverInfo;
    using ScreenRayTestResult = QUADRON::ScreenRayTestResult;
    // What the object asks of the application above it; each is optional.
    struct ApplicationHooks
    {
        // The application's suspension, which also stops its own logic tick.
        std::function<bool()> isSuspended;
        // An event for the shell's reports.
        std::function<void(const ZEPH::String& event)> reportGameEvent;
        // The shell's platform script modules for a new Lua state of the world.
        std::function<void(lua_State* L)> openShellLua;
        // The application's mouse state: 1 shown, 2 hidden and centred.
        std::function<std::int32_t()> mouseState;
        // The platform account of the start parameters.
        std::function<ZEPH::String()> platformUserName;
        std::function<std::uint64_t()> platformUserId;
        // The application's player-created callbacks, run for a new main player.
        std::function<void(EntityClientMainPlayer& player)> playerCreated;
        // The last click or touch position in window pixels.
        std::function<ZEPH::Vector2()> clickPos;
        // The input state recorder's state of a mouse button.
        std::function<bool(std::int32_t button)> isMouseButtonDown;
        // The shell's clipboard.
        std::function<void(const ZEPH::String& text)> setClipboard;
        // The render world of a new world; the object owns it. Without it there is none, and
        // the frame draws nothing.
        std::function<RenderWorldFrame*(Quadron& owner)> createRenderWorld;
        // The render global, made in the object's initialisation; the object owns it. Without
        // it there is none.
        std::function<RenderGlobalInterface*(Quadron& owner)> createRenderGlobal;
        // Called with true right after the object render manager is made and with false just
        // before it goes: the block pictures live as long as it does.
        std::function<void(bool made)> objectRenderManagerLife;
    };

    static constexpr const char* DefaultWorldName = "newWorld1";
    static constexpr float MaxFrameSeconds = 0.4f;
    // Frames after the world is built before logic steps run.
    static constexpr std::uint32_t WarmUpFrames = 3;
    // Frames in the average frame rate that limits catch-up.
    static constexpr std::size_t FrameRateWindow = 20;

    explicit Quadron(float tickRate);
    // unInit, then the player control and the cloud layer lists.
    ~Quadron();
    Quadron(const Quadron&) = delete;
    Quadron& operator=(const Quadron&) = delete;

    // The client's global render objects around the object's life, in a fixed order.
    static void createGlobalObjects();
    static void destroyGlobalObjects();

    // The root window, the settings, the render global, the object render manager and the
    // tessellation thread; answers the thread's start.
    bool init();
    // The world (running its entry script), the render world, the editor renderers, the effect
    // manager, then "on_init_game" when the entry script ran.
    void initWorld(const ZEPH::String& entryScript, std::shared_ptr<LUA_REGISTER::LuaEngine> luaEngine);
    // Stops the thread and deletes what init and initWorld made; safe to call twice.
    void unInit();
    // Hands a new Lua state of the world to the shell's platform script modules.
    static void registerShellLua(lua_State* L);
    // Inline: the frame asks for the suspension hook at every step.
    static ApplicationHooks& applicationHooks()
    {
        static ApplicationHooks s_hooks;
        return s_hooks;
    }

    // One frame: logic steps for the frame time, then the render world.
    void tick(float frameSeconds);
    // One logic step.
    void runTick();

    // Shows the map of the id (none when the world does not hold it) around the position. A
    // position where no chunk lies (NaN, infinite, past the int32 range) is logged and refused.
    void setCurMap(std::uint32_t mapId, const ZEPH::Vector3& position);
    std::shared_ptr<MapInstanceClient> getCurMapInstance() const;

    // The tessellation thread's handshake.
    void beginTessVisual_stage1(RenderWorldFrame* renderWorld, float partialTick, float frameTime, bool rebuild);
    void beginTessVisual_stage2(RenderWorldFrame* renderWorld, bool value);
    void beginTessVisual_stage5(RenderWorldFrame* renderWorld, float ignored, bool value);
    // End of the frame's rendering: waits for the thread's pass once a stage 1 was ever triggered.
    void finishAsync();
    // Before a restart: waits while the thread is inside a stage.
    void interruptVTThread();

    // Entity render modes by distance rank.
    void updateEntityRenderMode();
    // A negative count leaves its value as it is; every entity of the map goes back to mode 0.
    void resetEntityRenderMode(bool enable, std::int32_t nearCount, std::int32_t middleCount);
    // The pending layers (the default ones when none are pending) to the render global, sorted.
    void updateVolumetricCloudLayers();
    // Appends to the pending layers, or to the default ones; past MostCloudLayers in that list
    // the layer is refused with a logged error.
    void addVolumetricCloudLayer(const VolumetricCloudLayerInfo& layer, bool asDefault);
    // Layers a list holds: a script's loop of adds grew one without end, outside its memory
    // limit, and every update copied and sorted the whole default list again.
    static constexpr std::size_t MostCloudLayers = 64;

    // The viewer's render position and its interpolated angles and distance at partial p.
    ZEPH::Vector3 viewerRenderPos(float partialTick) const;
    float interpolateViewer(ViewerComponent component, float partialTick) const;
    ZEPH::Vector3 getViewerLook(float partialTick) const;
    void setViewerPosNow(const ZEPH::Vector3& position);

    // Camera and viewer control (QuadronViewer.cpp). Angles in degrees, durations in world ticks.
    float viewerRenderYaw(float partialTick) const { return interpolateViewer(ViewerComponent::Yaw, partialTick); }
    float viewerRenderPitch(float partialTick) const { return interpolateViewer(ViewerComponent::Pitch, partialTick); }
    float viewerRenderDistance(float partialTick) const
    {
        return interpolateViewer(ViewerComponent::Distance, partialTick);
    }
    // The weight of viewerFrom at world tick tickCount plus partial: 0 without a transition.
    float viewerFromShareAt(std::int32_t tickCount, float partial) const;
    // From where the viewer is now to the target over the duration, turning the short way; the
    // editor's shadow centre follows. Nothing without a world.
    void setViewerPos(const ZEPH::Vector3& position, float yaw, float pitch, float duration);
    // As setViewerPos, holding the viewer still for the first tick.
    void setViewerPosForLuaTick(const ZEPH::Vector3& position, float yaw, float pitch, float ticks);
    void clearViewerPos();
    void setViewerYaw(float yaw);
    void setViewerLookAt(const ZEPH::Vector3& point);
    const ZEPH::Vector3& getViewerPos() const { return viewerTo.position; }
    float getViewerYaw() const { return viewerTo.yaw; }
    float getViewerPitch() const { return viewerTo.pitch; }
    // A distance not above 0 keeps the target distance.
    void changeCameraView(const ZEPH::Vector3& position, float yaw, float pitch, float distance, float duration);
    // Closer by a tenth (step 0 or more) or farther (negative) within the settings' bounds.
    void changeCameraDistance(float step);
    // The distance plus the step within the bounds.
    void addCameraDistance(float step);
    void setCameraViewDistanceMin(float distance);
    void setCameraViewDistanceMax(float distance);
    // The mouse or touch slide of a frame.
    void setAngles(float yawInput, float pitchInput);
    void setPersonView(std::int32_t view);
    std::int32_t getCurrPersonView() const { return getPersonView(); }
    void switchPersonView();
    void setCanSwitchView(bool canSwitch);
    bool getCanSwitchView() const;
    // The table at idx into the view configuration of index, or of every view for -1.
    void changeCameraCfg(lua_State* L, int idx, std::int32_t index);
    // Pushes the camera table of the view of index (the current one when negative).
    void getCameraInfo(lua_State* L, std::int32_t index);
    void setViewFovAngle(std::int32_t degrees);
    std::int32_t getViewFovAngle() const;
    // False, with nothing running, when the push would never reach its target.
    bool setCameraPullAndPush(float targetOffset, float pushSpeed, float pullSpeed, std::int32_t holdTime,
                              bool restart, bool resetHold);
    void stopCameraPullAndPush();
    // The render world's mouse look starts again from the settings' current mouse position.
    void resetPrevMousePos();
    void addCameraShake(float amplitude, float duration, std::int32_t repeatCount, std::int32_t type);
    void addCameraShakeExtend(const ZEPH::Vector3& amplitude, float duration, std::int32_t repeatCount);
    void stopCameraShake();
    // 0 uses the viewport height.
    void setOrthoMainCamera(float size);
    ZEPH::Vector3 getCameraPos() const;
    void setLockVisionState(bool locked) { lockVisionState = locked; }
    void setFakeFirstPersonViewMode(bool on) { fakeFirstPersonViewMode = on; }
    // 0 leaves the reach to the view entity or the default (getReachDistance).
    void setReachDistance(float distance) { reachDistance = distance; }
    void setRayTraceMesh(bool on) { rayTraceMesh = on; }
    void setRayTestPartAutoRotate(bool on) { rayTestPartAutoRotate = on; }
    void setHorizonSlide(float slide) { horizonSlide = slide; }
    float getHorizonSlide() const { return horizonSlide; }
    void setVerticalSlide(float slide) { verticalSlide = slide; }
    float getVerticalSlide() const { return verticalSlide; }

    // The engine root's timer in ms, 0 without one.
    static std::uint32_t getTimerMilliseconds();
    // The renderers' quads of the frame being drawn; the tick keeps the previous frame's.
    static void addBlockQuads(std::int32_t count);
    static std::int32_t getPrevFrameBlockQuads();
    // Every frame from the render global: the virtual lights' labels, while asked for.
    static void drawLightLabels();
    static void requestLightLabels();

    // Script events: "client_event" in the world's engine, nothing without a world.
    void emitLuaEvent(const ZEPH::String& name, const ZEPH::String& data);
    void onHttpResponse(std::int32_t id, const ZEPH::String& body);
    // Main thread: hands an answer to onHttpResponse of the object standing when it runs, only
    // while that is still this object (a restarted game never hears the old game's answers).
    std::function<void(std::int32_t id, const ZEPH::String& body)> httpResponseReceiver() const;
    void emitNumberEvent(const char* name, float value);
    // The signed analytics request; its reply comes back as "http_response" in a later frame,
    // through the client's installed HTTP answers.
    void postGameAnalyticsRequest(lua_State* L, std::int32_t id, const ZEPH::String& address,
                                  const ZEPH::String& body, bool compress, const ZEPH::String& forwardedFor);
    static void initGameAnalyticsSecretKey(const ZEPH::String& key);

    // Mouse-over picking and ray tests (QuadronMouseOver.cpp). Screen positions in pixels.
    // The reach of the view entity, else the one set by script (6.5 while 0); at least 1.
    float getReachDistance() const;
    // The record, refreshed first when the world ticked since the last pick.
    MouseOverInfo& getMouseOver();
    // A distance not above 0 is twice the reach. Ids are object ids of entities and runtime ids
    // of instances; names are script class names.
    ScreenRayTestResult rayTestOnScreen(const ZEPH::Vector2& screenPos, float distance,
                                        const std::vector<std::int32_t>& excludedEntityIds,
                                        const ZEPH::String& meshFilter,
                                        const std::vector<ZEPH::String>& excludedScriptNames,
                                        const std::vector<std::int64_t>& excludedRuntimeIds);
    // The editing mode's chain: actors, then selectable scene nodes, then blocks.
    ScreenRayTestResult rayTestOnScreenInEditor(const ZEPH::Vector2& screenPos, float distance);
    // Empties the record when it holds the entity or item of that object id, until the next tick.
    void resetMouseOverInfo(std::int32_t objectId);
    // What the record names, looked up again; null when gone.
    Entity* getMouseOverEntity() const;
    DropItem* getMouseOverItem() const;
    QUADRON::Instance* getMouseOverPart() const;
    // The current person view of the settings; 0 without them.
    std::int32_t getPersonView() const;

    // The script answers of the picking (QuadronRayTables.cpp): each pushes one fresh table.
    void getHitInfo(lua_State* L);
    void getRayTraceResult(lua_State* L, const ZEPH::Vector2& screenPos, float distance, bool convert, bool wantYaw,
                           bool wantTrajectory, const std::vector<std::int32_t>& excludedEntityIds);
    void getRayTraceResultAtInstance(lua_State* L, const ZEPH::Vector2& screenPos, float distance, bool convert,
                                     bool wantYaw, bool wantTrajectory,
                                     const std::vector<std::int32_t>& excludedEntityIds,
                                     const ZEPH::String& meshFilter,
                                     const std::vector<ZEPH::String>& excludedScriptNames,
                                     const std::vector<std::int64_t>& excludedRuntimeIds);
    void getClosestRayTraceResult(lua_State* L, const ZEPH::Vector3& from, const ZEPH::Vector3& to, float distance);
    void getRayResultBetweenPosAndScreen(lua_State* L, const ZEPH::Vector3& position, const ZEPH::Vector2& screenPos,
                                         float distance);
    static void getAiRayResult(lua_State* L, const ZEPH::Vector3& from, const ZEPH::Vector3& to);
    void getRaycastDirection(lua_State* L, const ZEPH::Vector2& position);
    // The number argument of the script form is not read.
    bool isRayTraceMeshInTheSameBodyPart(const ZEPH::Vector2& screenPos, const ZEPH::String& bodyPartName,
                                         const ZEPH::String& meshName, std::int32_t objectId, bool convert);

    // Small script methods.
    std::int32_t getWheelStep() const;
    void cleanWheelStep();
    void setAutoSetMaxFps(bool on);
    bool isAutoSetMaxFps() const;
    // 0 or more, up to GameSettings::MaxRenderRange.
    void setGlobalMaxViewRange(std::int32_t range);
    void resetQualityLevelData();
    void setMainPlayer(EntityClientMainPlayer* entity);
    void delGuideLine(std::int32_t id);
    void destoryAllGuideLine();
    void clearBlockRenderBoxs();
    void reloadfirstPRVAnimationMap();
    void setVolumetricCloud(bool on);

    // Objects, players and start-up (QuadronPlayerScript.cpp). Nothing without a world.
    // Replaces the player (taken out of its map and the world) with a new one of the entity
    // configuration, which becomes the view entity and the control's player; null without a world.
    EntityClientMainPlayer* createMainPlayer(std::int32_t configId, std::int32_t objectId, const ZEPH::String& name);
    // The first player passed stays.
    void saveMainPlayer(EntityClient* entity);
    EntityClient* getEditorPlayer() const { return savedMainPlayer; }
    void setViewEntity(EntityClient* entity) { viewEntity = entity; }
    EntityClient* getViewEntity() const { return viewEntity; }
    // The entity is being deleted: it is no longer the player, the view entity or the saved player.
    void forgetEntity(const EntityClient& entity);
    ControlBase* control() const { return playerControl; }
    void onGameReady();
    void onSetClipboard(const ZEPH::String& text);
    // The client's network id; the player's collider takes the colour of its low 32 bits.
    void setRakssid(std::int64_t id);
    // The strings of the table at idx up to its first nil join the resource prefetch queue.
    static void downloadResources(lua_State* L, int idx);

    // Mouse, keys, touch and screen (QuadronInputScript.cpp). Logic positions are in the GUI's
    // design resolution, screen positions in window pixels.
    ZEPH::Vector2 getMousePos() const;
    bool isMouseBtnDown(std::int32_t button) const;
    static bool isKeyPressing(const ZEPH::String& name);
    static void setKeyPressing(const ZEPH::String& name, bool pressing);
    // Each pushes one fresh table.
    static void getAllPressingKey(lua_State* L);
    // Reading a click consumes it.
    void getUserAction(lua_State* L);
    static void getClickPos(lua_State* L);
    static ZEPH::Vector2 toScreenClickPos(const ZEPH::Vector2& position);
    // The engine GUI's window tree is not built yet: no window is ever under the point.
    static ZEPH::GUIWindow* getTouchPointUI(const ZEPH::Vector2& position);
    static void getScreenSize(lua_State* L);

    // Screen projection (QuadronScreenScript.cpp).
    static void getScreenPos(lua_State* L, const ZEPH::Vector3& position);
    ZEPH::Vector3 getScreenToScenePos(const ZEPH::Vector2& screenPos, float distance) const;
    void getScreenToPos(lua_State* L, const ZEPH::Vector2& screenPos, float distance) const;
    void getScreenIntersectPlane(lua_State* L, const ZEPH::Vector2& logicPos, const ZEPH::Vector3& normal,
                                 const ZEPH::Vector3& point) const;

    // HTTP requests (QuadronHttpScript.cpp); answers come back as "http_response" events.
    using HttpPairs = std::vector<std::vector<ZEPH::String>>;
    using HttpPathArgs = std::vector<ZEPH::String>;
    static ZEPH::String getClientHttpHost();
    static void httpAsyncGet(lua_State* L, std::int32_t id, const ZEPH::String& url, const HttpPairs& params);
    static void httpAsyncPost(lua_State* L, std::int32_t id, const ZEPH::String& url, const ZEPH::String& body,
                              const HttpPairs& params);
    static void httpAsyncPut(lua_State* L, std::int32_t id, const ZEPH::String& url, const HttpPairs& headers,
                             const ZEPH::String& body, const HttpPairs& params);
    static void httpAsyncDelete(lua_State* L, std::int32_t id, const ZEPH::String& url, const HttpPairs& params);
    static void httpAsyncUpload(lua_State* L, std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                                const HttpPairs& params);
    static void httpAsyncDownload(lua_State* L, std::int32_t id, const ZEPH::String& url, const ZEPH::String& filePath,
                                  const HttpPairs& params);
    // An empty key sends nothing.
    static void httpGetByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                             const HttpPairs& params);
    static void httpPostByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                              const ZEPH::String& body, const HttpPairs& params);
    static void httpPutByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                             const HttpPairs& headers, const ZEPH::String& body, const HttpPairs& params);
    static void httpDeleteByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                                const HttpPairs& params);
    static void httpUploadByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                                const ZEPH::String& filePath, const HttpPairs& params);
    static void httpDownloadByKey(lua_State* L, const ZEPH::String& key, const HttpPathArgs& args, std::int32_t id,
                                  const ZEPH::String& filePath, const HttpPairs& params);

    // Effects, guide lines, follow windows and tweens (QuadronEffectScript.cpp).
    // Nothing when the current map limits effects to a distance the main camera is beyond.
    void playPluginEffectByPos(const ZEPH::String& name, const ZEPH::Vector3& position, float value, float number,
                               std::int32_t integer, const ZEPH::Vector3& scale, const ZEPH::String& effectName);
    void playEffectByPos(const ZEPH::String& name, const ZEPH::Vector3& position, float number, std::int32_t integer,
                         const ZEPH::Vector3& scale, const ZEPH::String& effectName)
    {
        playPluginEffectByPos(name, position, 1.0f, number, integer, scale, effectName);
    }
    static void addBetweenEffect(const ZEPH::String& templateName, const ZEPH::Vector3& start,
                                 const ZEPH::Vector3& end, std::int32_t duration, const ZEPH::String& effectName);
    static void delEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position,
                          const ZEPH::String& effectName);
    // Angles a, b, c in degrees about x, y and z.
    static void trajectoryEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position, float a, float b,
                                 float c, std::int32_t duration, const ZEPH::String& effectName);
    // -1 when the lines cannot be kept.
    static std::int32_t addGuideLine(const ZEPH::Vector3& start, const ZEPH::Vector3& end);
    // The library window's render effect playing the effect file, its automatic rendering
    // surface switched on when it has none; null (nil to scripts) for no window or a surface
    // that is not a rendering window.
    static ::GUI::GUIRenderEffect* playUiEffect(const ZEPH::String& effectName, CEGUI::Window* window);
    // Takes the window's render effect off its rendering surface and destroys it.
    static void delUiEffect(CEGUI::Window* window);
    // The window's render effect's length in seconds; 0 without one.
    static float getUiEffectTimeLength(CEGUI::Window* window);
    // Engine GUI windows over entities or world points, and their property tweens; mode is the
    // length in game ticks.
    static void createFollowObjectWindow(std::int32_t objectId, ZEPH::GUIWindow* window, lua_State* L, int idx);
    static void createFollowPosWindow(const ZEPH::Vector3& position, ZEPH::GUIWindow* window, lua_State* L, int idx);
    static void setFollowWindowOffset(ZEPH::GUIWindow* window, const ZEPH::Vector3& offset, std::int32_t mode);
    static void removeFollowWindow(ZEPH::GUIWindow* window);
    static void uiTweenTo(ZEPH::GUIWindow* window, lua_State* L, int idx, std::int32_t mode);

    // World and rendering switches (QuadronRenderSwitches.cpp).
    // Every loaded block section is rebuilt; nothing without a render world.
    void refreshBlocks();
    // Only ranges above 0, up to GameSettings::MaxRenderRange, at index 0 to 2.
    void setViewRange(std::int32_t range, std::int32_t index);
    // A changed item 6 or 19 rebuilds the block sections.
    void setQualityLevelData(std::int32_t level, std::int32_t type, float value);
    void setEnableUseBlockLodCull(bool enable);
    static void setBlockLodColor(const ZEPH::Vector3& colour);
    // Null until a colour was set.
    static const ZEPH::Vector3* getBlockLodColor();
    void setBlockRenderBox(const ZEPH::Vector3& from, const ZEPH::Vector3& to, const ZEPH::Color& colour);
    void eraseBlockRenderBox(const ZEPH::Vector3& from, const ZEPH::Vector3& to);
    // Debug drawing on, with only the selected collider's box among the first eight switches.
    static void setRenderBoxEnable(bool ignored);
    // Shows (true) or hides (false) the current map's terrain collider in debug drawing.
    void setRenderTerrainColliderEnable(bool enable);

    // The developer overlay's texts (QuadronDebugInfo.cpp), built during the render tick on the
    // main thread. Each reads state and changes nothing, except that the render text has the
    // render world recompute its data statistics and the two mouse-over texts run the pick.
    ZEPH::String getShadowDebugInfo() const;
    ZEPH::String getTessBatchDebugInfo() const;
    ZEPH::String getLightDebugInfo() const;
    ZEPH::String getRenderDebugInfo() const;
    ZEPH::String getThreadDebugInfo() const;
    // The render-position text without a player.
    ZEPH::String getPlayerDebugInfo() const;
    ZEPH::String getMouseOverBlockInfo();
    ZEPH::String getRayTraceDebugInfo();
    // Empty without a player.
    ZEPH::String getRenderPosDebugInfo() const;

    // The block-list export (QuadronBlockListExport.cpp): for every folder under the game's
    // "map" folder, "<folder>_out.csv" with the count of each block id its stored chunks hold,
    // and "out_total.csv" beside them with the sums. Synchronous; reads every stored chunk.
    using BlockCounts = std::map<std::int32_t, std::int64_t>;
    void exportMapBlockList();
    // One "id,name,count" line per id, ascending; names from the block configurations.
    void writeBlockCounts(std::ostream& out, const BlockCounts& counts) const;

    // Test seams: the average frame rate (the object's own record of frame times unless set).
    void setAverageFpsSource(std::function<float()> source) { m_averageFps = std::move(source); }
    float averageFps() const;
    // Which object this is, across replacements: replies queued for an earlier one are dropped.
    std::uint64_t getGeneration() const { return m_nGeneration; }

    float tickRate;
    float tickLength;
    CameraIndicator* cameraIndicator = nullptr;
    WorldClient* world = nullptr;
    MapInstanceClient* curMap = nullptr;
    RenderGlobalInterface* renderGlobal = nullptr;
    GameSettings* gameSettings = nullptr;
    VisualTessThread* visualTessThread = nullptr;
    ZEPH::String worldName = DefaultWorldName;
    EntityClientMainPlayer* player = nullptr;
    EntityClient* savedMainPlayer = nullptr;
    ControlBase* playerControl = nullptr;
    ZEPH::GUIWindow* rootWindow = nullptr;
    float tickTimeLeft = 0.0f;
    float partialTick = 0.0f;
    std::int64_t tickCount = 0;
    RenderWorldFrame* renderWorld = nullptr;
    bool singleGame = false;
    bool isEditorFirstView = false;
    TessTimings tessTimings;
    MouseOverInfo mouseOverInfo;
    bool gameReady = false;
    EntityClient* viewEntity = nullptr;
    float reachDistance = 0.0f;
    ViewerState viewerFrom;
    ViewerState viewerTo;
    float viewerTransitionTicks = 0.0f;
    // A double: late in a long session a float of the tick count has no room for the partial tick.
    double viewerTransitionEnd = -1.0;
    bool lockVisionState = false;
    float horizonSlide = 0.0f;
    float verticalSlide = 0.0f;
    std::vector<VolumetricCloudLayerInfo> pendingCloudLayers;
    std::vector<VolumetricCloudLayerInfo> defaultCloudLayers;
    bool rayTraceMesh = false;
    // The game's "useVoxelTerrain" setting: the picks walk no blocks.
    bool useVoxelTerrain = false;
    bool autoChangeEntityRenderMode = false;
    std::int32_t entityRenderModeNear = 50;
    std::int32_t entityRenderModeMiddle = 50;
    bool rayTestPartAutoRotate = false;
    bool fakeFirstPersonViewMode = false;

    // Half the window size; the camera and the touch code turn around it.
    ZEPH::Vector2 screenCentre{0.0f, 0.0f};

private:
    // The player's control of the kind its "moveNodeMode" asks for (0 the walking control, 1 and
    // 2 the body-driven one), replacing the control of the other kind; attached to the player, or
    // to none for any other mode, which leaves it unmoved by the input.
    void attachPlayerControl(EntityClientMainPlayer& created);
    // Inline in QuadronTick.cpp, its only user: asked once a frame and again at every step.
    inline bool isHalted() const;
    // Deletes the world, letting go of what points into it (its players, the shown map).
    void deleteWorld();
    // The weight of viewerFrom in the viewer transition at partial p: 0 without one.
    float viewerFromShare(float partial) const;
    // The world clock's tick from tickCount.
    void syncWorldClock();
    // Step 6 of the tick: the pending steps against the world clock.
    void runPendingSteps();
    void recentreChunkCache(float partial);
    // The frame's part of the camera indicator: made on the first frame of editing mode 2 and
    // updated every frame from then on.
    void tickCameraIndicator();
    // Both camera distance steps: the adding form, or the multiplying one.
    void stepCameraDistance(float step, bool additive);
    // getMouseOver's work: the record cleared once a tick, and the timed pick where one can run.
    void refreshMouseOver();
    void pickUnderMouse(MouseOverInfo& record);
    void recordFrameTime(float frameSeconds);

    std::function<float()> m_averageFps;
    std::array<float, FrameRateWindow> m_frameTimes{};
    std::size_t m_nFrameTimeCount = 0;
    std::size_t m_nFrameTimeNext = 0;
    std::uint32_t m_nFramesSinceWorld = 0;
    std::uint64_t m_nGeneration;
    // The map curMap shows, held while shown: a script may close it or make another map under its
    // id, after which the world holds it no more, and the next map shown still empties its cache.
    std::shared_ptr<MapInstanceClient> m_pShownMap;
    // tickLength in whole milliseconds.
    std::int64_t m_nStepMs;
    // The ranking's list of squared distances and players, kept so a frame does not allocate.
    using RankedPlayer = std::pair<float, EntityClient*>;
    std::vector<RankedPlayer> m_rankedPlayers;
    // Installed in each world's scene manager.
    QuadronEditorLink m_editorLink{*this};
};
}
