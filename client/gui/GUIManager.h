#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/resource/StringHashMap.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"

#include <CEGUI/Event.h>
#include <CEGUI/Size.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace CEGUI
{
class DefaultResourceProvider;
class Editbox;
class EventArgs;
class GUIContext;
class ImageCodec;
class MultiLineEditbox;
class Window;
class WindowEventArgs;
class XMLParser;
}

namespace ZEPH
{
class Camera;
struct Touch;
}

namespace GUI
{
class GUIEditBoxWindows;
class GUILogger;
class ImageManagerClient;
class GUIManager;
class RegisteredSceneUI;
class SceneWindow;
struct SceneWindowView;

// The "UI" render queue's listener while the library runs: the engine GUI, then the library.
class GUIManualRender final : public ZEPH::ManualRenderListener
{
public:
    explicit GUIManualRender(GUIManager& owner) : m_owner(owner) {}
    void onRender(bool flag) override;

private:
    GUIManager& m_owner;
};

// A script's subscription to one of the library's events, with the script's charge for it.
struct ScriptSubscription
{
    CEGUI::Event::Connection connection;
    LUA_REGISTER::NativeCharge charge;
};

// The client's owner of the user-interface library. A game that has not opted into it
// ("useNewUI" false) never creates the library: every operation then does nothing and answers
// false, null or empty, and the conversions are the engine GUI's. Main thread only.
class GUIManager : public ZEPH::Singleton<GUIManager>
{
public:
    static constexpr int LibraryAbi = 208;
    static constexpr float DesignWidth = 1280.0f;
    static constexpr float DesignHeight = 720.0f;

    // Creates nothing of the library.
    GUIManager(bool useNewUI, bool useNewUIPool);
    // Frees the edit boxes' text inputs; the scene windows and connections it holds are not its own.
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    bool isEnabled() const { return m_bUseNewUI; }
    bool isUseUIPool() const { return m_bUseNewUIPool; }
    bool isUseNewUI() const { return m_bUseNewUI; }
    bool isUseNewUIPool() const { return m_bUseNewUIPool; }

    // The application's debugging switch, read by the library's logger for its warnings. Set
    // before initialize; without one the warnings are dropped.
    void setDebugingSwitch(std::function<bool()> isDebuging) { m_isDebuging = std::move(isDebuging); }

    // Starts the library over the engine; throws CEGUI::InvalidRequestException when it already
    // runs and the library's exception for a wrong abi.
    void initialize(int width, int height, const int abi);
    // Milliseconds of the frame into every GUI context of the library.
    void injectTimePulse(float elapsed);
    // The main tick's name for the pulse.
    void timePulse(float milliseconds) { injectTimePulse(milliseconds); }
    // The window's new size: the UI target's size, the logical size, the UI camera.
    void onSize(int width, int height);
    // The "UI" queue's render: the engine GUI first, then every GUI context of the library.
    void renderGUI();
    void requestRedraw() { m_bRedrawRequested = true; }
    void flushRedrawRequest();
    // Takes the library down, and the scene windows with it; throws
    // CEGUI::InvalidRequestException when it does not run.
    void destroy();

    // Logical UI points to screen pixels and back; with the library off, the engine GUI's.
    static ZEPH::Vector2 logicPosToScreenPos(const ZEPH::Vector2& logic);
    static ZEPH::Vector2 adaptPos(const ZEPH::Vector2& screen);
    static ZEPH::Rect logicRectToScreenRect(const ZEPH::Rect& logic);
    static ZEPH::Rect adaptRect(const ZEPH::Rect& screen);

    // A finger's press, moves, release and cancel as left-button mouse input on its GUI-library
    // window's context at its current point, a scrolling ancestor getting the same drag first.
    // Each answers whether the library handled its last injection; false with the library off,
    // for a touch without a window or with one the library no longer has.
    bool injectTouchBegin(ZEPH::Touch* touch);
    bool injectTouchMove(ZEPH::Touch* touch);
    // The same for a caller that has just found the touch's window alive while the manager runs
    // the library: the window is the touch's own, and is not looked up again.
    bool injectTouchMoveOnLiveWindow(ZEPH::Touch& touch, CEGUI::Window& window);
    bool injectTouchEnd(ZEPH::Touch* touch);
    // Releases the right button, so that no click results.
    bool injectTouchCancel(ZEPH::Touch* touch);
    // Exactly two fingers moved on one window become "TouchPinch" and "TouchRotate"; any other
    // count does nothing.
    bool injectMultiTouchMove(std::vector<ZEPH::Touch*> touches);
    // The window the context routes input at the point to; null when its root is not shown.
    static CEGUI::Window* targetWindow(const CEGUI::GUIContext& context, const ZEPH::Vector2& point,
                                       bool allowDisabled);
    // The last injected position of each touch between its press and its release.
    const std::map<ZEPH::Touch*, ZEPH::Vector2>& getTouchPositions() const { return m_touchPositions; }
    // Whether the window was dragged by the touch pressed on it (its touch-moved flag).
    bool isTouchMoved(const CEGUI::Window* window) const { return m_touchMovedWindows.contains(window); }

    // A scene window or scene UI under a screen point: its GUI context and the point in its
    // layout window's pixels.
    struct PickHit
    {
        float distance = 0.0f;
        CEGUI::GUIContext* context = nullptr;
        ZEPH::Vector2 point{0.0f, 0.0f};
    };
    using PickList = std::vector<PickHit>;
    // The main camera's ray through the screen point meets the object nearer than best and
    // within its size: point is the hit in its layout window's pixels, best the distance when
    // update is set.
    bool hitSceneWindow(const SceneWindow& window, const ZEPH::Vector2& screen, float& best, ZEPH::Vector2& point,
                        bool update) const;
    bool hitSceneUI(const RegisteredSceneUI& sceneUI, const ZEPH::Vector2& screen, float& best, ZEPH::Vector2& point,
                    bool update) const;
    // The screen point in the pixels of the scene window or scene UI that shows the window's
    // top-level ancestor; (0, 0) when none is hit.
    ZEPH::Vector2 sceneWindowPoint(CEGUI::Window* window, const ZEPH::Vector2& screen) const;
    // Appends every hit under the screen point, then sorts the list nearest first.
    void pickSceneUIs(PickList& hits, const ZEPH::Vector2& screen) const;
    void pickSceneWindows(PickList& hits, const ZEPH::Vector2& screen) const;

    const CEGUI::Sizef& getScreenSize() const { return m_screenSize; }
    const CEGUI::Sizef& getUILogicSize() const { return m_logicSize; }
    const CEGUI::Sizef& getUIRenderTargetSize() const { return m_uiTargetSize; }
    const CEGUI::Sizef& getDesignSize() const { return m_designSize; }
    std::int32_t getWidth() const { return std::int32_t(m_screenSize.d_width); }
    std::int32_t getHeight() const { return std::int32_t(m_screenSize.d_height); }
    bool isRedrawRequested() const { return m_bRedrawRequested; }
    // The UI camera of a logical size: from (w/2, h/2, -d) towards +z with y down, vertical field
    // 30 degrees, so that z = 0 is drawn one logical point a unit; view times projection.
    static ZEPH::Matrix4 uiViewProjection(float logicWidth, float logicHeight);

    // Layouts, schemes, fonts and resource directories for scripts. Without the library they
    // answer nil, false, "" or nothing.
    CEGUI::Window* loadLayoutFile(const ZEPH::String& file, const ZEPH::String& group);
    bool findLayoutFile(const ZEPH::String& file, const ZEPH::String& group) const;
    // The library's exceptions pass to the caller.
    bool loadSchemeFile(const ZEPH::String& file, const ZEPH::String& group);
    bool createFreeTypeFont(const ZEPH::String& name, float size, bool antiAliased, const ZEPH::String& file);
    bool createPixelmapFont(const ZEPH::String& name, const ZEPH::String& file);
    // The font's family as FreeType reads it from its file; the library's exception for a name
    // that is neither defined nor a loadable "<name>.font".
    ZEPH::String getFontFamilyName(const ZEPH::String& name) const;
    // Whether the font draws the digit zero.
    bool isValidFontFamilyName(const ZEPH::String& name) const;
    std::map<ZEPH::String, ZEPH::String> getWindowProperties(const CEGUI::Window* window) const;
    // Scripts of any game ask: a directory outside the folders scripts may reach (a relative one
    // that climbs out, an absolute one under none of the game, root and cache folders) is refused
    // with an error logged, and the group keeps its directory.
    void setResGroupDir(const ZEPH::String& group, const ZEPH::String& directory);
    ZEPH::String getResGroupDir(const ZEPH::String& group) const;
    CEGUI::Window* getRootWindow() const;
    const ZEPH::String& getLoadingLayoutPath() const { return m_loadingLayoutPath; }

    // Scripts hear the library's events through "window_event" and "ui_global_event". A window
    // has at most one subscription a name; a repeated subscription answers true and adds none.
    // A script's charge goes with the subscription it makes.
    bool subscribeEvent(CEGUI::Window* window, const ZEPH::String& name, LUA_REGISTER::NativeCharge charge = {});
    // False for a window or name without a subscription; the window's table goes once empty.
    bool unsubscribeEvent(CEGUI::Window* window, const ZEPH::String& name);
    // A name of the library's global event set ("Window/Clicked"); nothing in the editing mode.
    void subscribeGlobalEvent(const ZEPH::String& name, LUA_REGISTER::NativeCharge charge = {});
    // What a subscription of the name holds: its entry here, and the library's event of the name
    // (which the library makes for a name it did not know) with its connection.
    static std::size_t subscriptionBytes(const ZEPH::String& name)
    {
        return sizeof(ScriptSubscription) + sizeof(CEGUI::Event) + name.size() * (1 + sizeof(CEGUI::utf32));
    }
    void unsubscribeGlobalEvent(const ZEPH::String& name);
    // "ReloadLayout" with the layout window of every scene UI that shows the layout, in id order;
    // nothing is written.
    void saveLayout(const ZEPH::String& layoutName);

    // The subscriptions' bodies: "window_event" in the game world's engine only, "ui_global_event"
    // in the engine scripts get events in. The answer is the slot's answer to the library.
    bool fireWindowEvent(CEGUI::Window* window, const ZEPH::String& name, const CEGUI::EventArgs& args);
    bool fireGlobalEvent(const ZEPH::String& name, const CEGUI::EventArgs& args);
    // The library's global handlers: every destroyed window is reported to scripts and then
    // forgotten; a left-button release on an editable edit box opens its text input.
    void onWindowOnDestroy(const CEGUI::EventArgs& args);
    void onGlobalMouseButtonUp(const CEGUI::EventArgs& args);
    // The window's text input, subscriptions and touches go.
    void forgetWindow(const CEGUI::WindowEventArgs& args);

    // The touch id the mouse events of the library carry (CeguiExt::MouseEventTouchId), set by
    // the touch injection before it injects a touch's press, move or release.
    void setCurrentTouchId(std::int64_t id) { m_nCurrentTouchId = id; }
    std::int64_t getCurrentTouchId() const { return m_nCurrentTouchId; }

    // Makes the text input of a tapped edit box (exactly one of the two is set); tests watch
    // the inputs through a kind of their own. An empty maker restores the platform's.
    using EditBoxMaker = std::function<GUIEditBoxWindows*(CEGUI::Editbox*, CEGUI::MultiLineEditbox*)>;
    void setEditBoxMaker(EditBoxMaker maker) { m_editBoxMaker = std::move(maker); }
    GUIEditBoxWindows* getEditBoxInput(CEGUI::Window* window) const;
    CEGUI::Window* getCurEditWindow() const { return m_curEditWindow; }
    bool hasWindowEvents(CEGUI::Window* window) const { return m_windowEvents.count(window) != 0; }

    // An image of the library: an engine texture, by name, shown whole at a size in pixels.
    struct TextureImage
    {
        ZEPH::String textureName;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ZEPH::String type;
    };
    // The library system exists once a game that uses it has initialised the manager.
    bool hasLibrarySystem() const;
    // Null for a name the image manager does not define.
    const TextureImage* findImage(const ZEPH::String& name) const;
    // False, nothing defined, without the library system or for a name already defined.
    bool defineTextureImage(const ZEPH::String& name, const TextureImage& image);

    // Library windows in the 3-D scene. A scene window is made from a window for scripts: null
    // with the library off, for a name in use, and for a window the screen shows (one with a
    // parent, or the screen's root: the quad would stay empty, or take the screen), whose
    // window stays as it was.
    SceneWindow* createSceneWindow(const ZEPH::String& name, CEGUI::Window* window, const ZEPH::Vector3& position,
                                   const ZEPH::Vector3& rotation, float width, float height, bool kind,
                                   std::int32_t entityId, std::int32_t flags);
    SceneWindow* getSceneWindow(const ZEPH::String& name) const;
    // A non-zero keepWindow leaves the library window alive; an unknown name does nothing. Inside
    // a scene walk the scene window leaves the list at once and is freed when the walk ends.
    void destroySceneWindow(const ZEPH::String& name, std::int32_t keepWindow);
    // Held while the library runs the contexts of the scene windows and scene UIs (their pulse,
    // their drawing): a script's handler may let go of the context that is running.
    class SceneWalk
    {
    public:
        explicit SceneWalk(GUIManager& manager);
        ~SceneWalk();
        SceneWalk(const SceneWalk&) = delete;
        SceneWalk& operator=(const SceneWalk&) = delete;

    private:
        GUIManager& m_manager;
    };
    // Runs the release at once outside a scene walk, else when the outermost walk ends: the
    // freeing of a context the library may be running (a scene window, a scene UI's context).
    void releaseAfterSceneWalk(std::function<void()> release);
    // The world pass: every scene window's quad, by name.
    void renderSceneWindows(const SceneWindowView& view);
    const std::map<ZEPH::String, SceneWindow*>& getSceneWindows() const { return m_sceneWindows; }

    // The client's scene UIs register for their lifetime (a later one of an id replaces the
    // earlier); unregistering drops the layout window from the touches. Not owned.
    void registerSceneUI(std::int64_t runtimeId, RegisteredSceneUI* sceneUI);
    void unregisterSceneUI(std::int64_t runtimeId);
    const std::map<std::int64_t, RegisteredSceneUI*>& getSceneUIs() const { return m_sceneUIs; }
    // For scripts, whether or not the library runs: false or null for an id not registered.
    bool setSceneUILayoutWindow(std::int64_t runtimeId, CEGUI::Window* window);
    bool clearSceneUILayoutWindow(std::int64_t runtimeId);
    CEGUI::Window* getSceneUILayoutWindow(std::int64_t runtimeId) const;
    // The scripts load and drop a scene UI's layout: "scene_ui_load_layout" (file, id) and
    // "scene_ui_unload_layout" (id), the id as decimal text, in the client's event engine.
    void notifySceneUILayoutLoad(std::int64_t runtimeId, const ZEPH::String& file);
    void notifySceneUILayoutUnload(std::int64_t runtimeId);
    void notifySceneUILayoutReload(std::int64_t runtimeId, const ZEPH::String& file);
    // A scene UI's layout file changed: load, unload, reload or nothing, by which side is empty.
    void notifySceneUILayoutChange(std::int64_t runtimeId, const ZEPH::String& oldFile, const ZEPH::String& newFile);
    // The scene UIs to draw this frame, in drawing order: the visible ones by id, then the
    // top-most ones farthest first (by id without a camera).
    void collectVisibleSceneUIs(std::vector<RegisteredSceneUI*>& list, ZEPH::Camera* camera) const;

private:
    // The library's provider as the default provider it derives from; null without the library.
    static CEGUI::DefaultResourceProvider* defaultResourceProvider();
    // The library's set-up once its system exists: groups, default font, root window, events.
    void startLibrary();
    void initResourceGroups(const ZEPH::String& root);
    void detachRenderListener();
    // The text inputs go; the connections are released (the library's events are gone).
    void releaseEventState();
    // The time pulse's step: touches held long enough become long touches.
    void checkLongTouches();
    // A touch's entry goes with its record.
    void listenToTouchRecords();

    bool m_bUseNewUI;
    bool m_bUseNewUIPool;
    GUIManualRender m_manualRender;
    std::map<ZEPH::Touch*, ZEPH::Vector2> m_touchPositions;
    // The windows whose touch-moved flag is set.
    std::set<const CEGUI::Window*> m_touchMovedWindows;
    ZEPH::StringHashMap<ScriptSubscription> m_globalEvents;
    std::map<CEGUI::Window*, ZEPH::StringHashMap<ScriptSubscription>> m_windowEvents;
    std::map<CEGUI::Window*, GUIEditBoxWindows*> m_editBoxes;
    CEGUI::Window* m_curEditWindow = nullptr;
    EditBoxMaker m_editBoxMaker;
    std::int64_t m_nCurrentTouchId = 0;
    std::map<ZEPH::String, SceneWindow*> m_sceneWindows;
    std::int32_t m_nSceneWalks = 0;
    // Asked for inside a scene walk, run when it ends.
    std::vector<std::function<void()>> m_afterSceneWalk;
    std::map<std::int64_t, RegisteredSceneUI*> m_sceneUIs;
    // Visits the scene UIs registered when it starts that are still registered when their turn
    // comes: the visit may run scripts, which may delete scene UIs (a released scene's) or make some.
    void forEachSceneUI(const std::function<void(RegisteredSceneUI&)>& visit);
    bool m_bRedrawRequested = false;
    CEGUI::Sizef m_designSize{0.0f, 0.0f};
    CEGUI::Sizef m_logicSize{0.0f, 0.0f};
    CEGUI::Sizef m_uiTargetSize{0.0f, 0.0f};
    CEGUI::Sizef m_screenSize{0.0f, 0.0f};

public:
    // Logical UI coordinates to render-target pixels; the geometry buffers map their clip bounds
    // through it while the main target is drawn, the render effect draws through it.
    ZEPH::Matrix4 m_uiMatrix = ZEPH::Matrix4::IDENTITY;
    // False while a GUI texture target is drawn into: bounds then stay in the target's pixels.
    bool m_bMainTargetActive = true;

private:
    // 0 the target's size, 1 fixed width, 2 fixed height, 3 fit; the client keeps 3.
    int m_uiScaleMode = 3;
    ZEPH::String m_loadingLayoutPath;

    // What initialize made beside the library's system, which does not own them.
    std::function<bool()> m_isDebuging;
    std::unique_ptr<GUILogger> m_logger;
    // The library's image source while the library runs.
    std::unique_ptr<ImageManagerClient> m_imageManagerClient;
    std::unique_ptr<CEGUI::XMLParser> m_xmlParser;
    std::unique_ptr<CEGUI::ImageCodec> m_imageCodec;
    std::map<ZEPH::String, TextureImage> m_images;
};
}
