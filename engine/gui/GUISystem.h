#pragma once

#include "engine/gui/GUIHitList.h"
#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/gui/GUIString.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace ZEPH
{
class GUIFontManager;
class GUIGlyphAtlas;
class GUIHyperlinkManager;
class GUIImagesetManager;
class GUIRenderManager;
class GUIRenderTargetManager;
class GUIWindow;
class GUIWindowManager;
class ManualRenderListener;
class ScriptModule;
struct Touch;

// What the GUI reads of the engine root, which lives above this module: the root's start-up
// installs it when it makes the system. Without one the GUI has no letter box, no UI-stage blend
// and a zero frame time.
class GUIRootLink
{
public:
    virtual ~GUIRootLink() = default;
    virtual bool isFixedAspect() const = 0;
    // The window's client height as last given to the root's resize.
    virtual std::uint32_t getRealHeight() const = 0;
    virtual bool getEnableUIRenderStageBlend() const = 0;
    // The last frame's duration in milliseconds.
    virtual std::uint32_t getFrameTime() const = 0;
};

// The root of the engine's own interface, made by the engine root. It owns the GUI managers,
// holds the root window, keeps the screen area (pixels) and the logic space windows are laid out
// in (one side the design size) and converts between them, updates the windows every frame and
// renders them in the "UI" render queue. The operations that need the managers and windows live
// in the guisystem module. Main thread only.
class GUISystem : public Singleton<GUISystem>
{
public:
    using RenderHitTextCallback = void (*)();
    // Told the name of each step of Initialize and Destroy as it is done.
    using StepObserver = std::function<void(const char* step)>;

    GUISystem() = default;
    GUISystem(const GUISystem&) = delete;
    GUISystem& operator=(const GUISystem&) = delete;

    // Life cycle: creates the managers, loads "GUIResConfig.json", listens on "UI" and "WorldUI"
    // and fits the sizes; Destroy deletes the managers in their fixed order.
    void Initialize(std::uint32_t width, std::uint32_t height);
    // A resource configuration's fonts; a missing or broken file is logged and makes nothing.
    void LoadGUIResource(const String& fileName);
    void Destroy();
    void SetStepObserver(StepObserver observer) { m_stepObserver = std::move(observer); }

    // Stores the screen size, fits the logic size, passes it to the render manager and tells the
    // window its parent changed size.
    void OnSized(std::uint32_t width, std::uint32_t height) { OnSized1(width, height, m_rootWindow); }
    void OnSized1(std::uint32_t width, std::uint32_t height, GUIWindow* window);
    // The logic size of a screen: one side the design size, the other following the screen's
    // shape; the logic size stays as it was where the fit would divide by zero.
    static void FitLogicSize(std::uint32_t width, std::uint32_t height, const Vector2& design,
                             std::uint32_t& logicWidth, std::uint32_t& logicHeight);

    std::uint32_t GetScreenWidth() const { return m_screenWidth; }
    std::uint32_t GetScreenHeight() const { return m_screenHeight; }
    std::uint32_t GetLogicWidth() const { return m_logicWidth; }
    std::uint32_t GetLogicHeight() const { return m_logicHeight; }
    // The GUI library bridge fits its own design size and writes the four sizes itself.
    void SetSizes(std::uint32_t screenWidth, std::uint32_t screenHeight, std::uint32_t logicWidth,
                  std::uint32_t logicHeight)
    {
        m_screenWidth = screenWidth;
        m_screenHeight = screenHeight;
        m_logicWidth = logicWidth;
        m_logicHeight = logicHeight;
    }
    // The design size the logic size keeps one side of. A size with a side outside 1 to
    // MaxDesignSide, or not a number, is refused with an error: the fit turns the sides into
    // integers and multiplies them by the screen's.
    static constexpr float MaxDesignSide = 16384.0f;
    void setStandardCoordinate(const Vector2& size);
    const Vector2& getStandardCoordinate() const { return m_standardCoordinate; }
    void setAdateSize(bool adapt) { m_bAdaptSize = adapt; }
    bool getAdateSize() const { return m_bAdaptSize; }
    float getHitTestOffset() const { return m_hitTestOffset; }
    void setHitTestOffset(float offset) { m_hitTestOffset = offset; }
    void setCurrentLanguage(const String& language) { m_currentLanguage = language; }
    const String& GetCurrentLanguage() const { return m_currentLanguage; }
    bool getEnableRender() const { return m_bEnableRender; }
    void setEnableRender(bool enable) { m_bEnableRender = enable; }
    void SetRootLink(const GUIRootLink* link) { m_rootLink = link; }
    // The last frame's milliseconds, 0 without a root link: what frame animations advance by.
    std::uint32_t GetLastFrameTime() const { return m_rootLink != nullptr ? m_rootLink->getFrameTime() : 0; }

    // Screen pixels to logic points, through the letter-box offset (AdaptPositionEx without it).
    // The forms with an out parameter leave it untouched while a size they divide by is 0; the
    // value forms then answer (0, 0).
    Vector2 AdaptPosition(const Vector2& screen) const;
    void AdaptPositionEx(const Vector2& screen, Vector2& logic) const;
    Vector2 ScreenPositionToLogicPosition(const Vector2& screen) const { return AdaptPosition(screen); }
    // Logic points to screen pixels, through the letter-box offset.
    void LogicPositinToScreenPosition(const Vector2& logic, Vector2& screen) const;
    Vector2 LogicPositionToScreenPosition(const Vector2& logic) const;
    // The corners converted, or the rectangle unchanged while the UI render stage blends.
    void LogicRectToScreenRect(const Rect& logic, Rect& screen) const;
    // A window size brought into 960 x 640 .. 1280 x 800 keeping its shape.
    static void AdaptSize(std::uint32_t width, std::uint32_t height, std::uint32_t& outWidth,
                          std::uint32_t& outHeight);
    // The world position projected through the current camera, as a logic point.
    Vector2 WorldPostionToScreen(const Vector3& position) const;
    // Pixels between the top of the drawn area and the top of the window's client area: half
    // the spare height of a taller window, or the (negative) cut of a wider one.
    std::int32_t GetLetterBoxOffset() const;

    // Windows.
    void SetRootWindow(GUIWindow* window);
    GUIWindow* GetRootWindow() const { return m_rootWindow; }
    void SetActiveEditBox(GUIWindow* window) { m_activeEditBox = window; }
    GUIWindow* GetActiveEditBox() const { return m_activeEditBox; }
    void SetDraggingWindow(GUIWindow* window) { m_draggingWindow = window; }
    GUIWindow* GetDraggingWindow() const { return m_draggingWindow; }
    // The window manager calls it for every window it destroys: nothing here points at it after.
    void NotifyWindowDestroy(const GUIWindow* window);

    // Frame: the windows' update, and the render callback of the "UI" queue.
    void UpdateGUI();
    void RenderGUI();
    // The render callback of the "WorldUI" queue: the world windows.
    void RenderWorldGUI();

    // Callbacks and shared look.
    void SetRenderHitTextCallback(RenderHitTextCallback callback) { m_renderHitTextCallback = callback; }
    RenderHitTextCallback GetRenderHitTextCallback() const { return m_renderHitTextCallback; }
    void SetScriptModule(ScriptModule* module) { m_scriptModule = module; }
    ScriptModule* GetScriptModule() const { return m_scriptModule; }
    const GUIString& GetFocusImage() const { return m_focusImage; }
    const GUIString& GetScrollThumbImage() const { return m_scrollThumbImage; }
    void setClipCustomRenderTaskByWindowSize(bool clip);

    // The managers Initialize made; null before it and after Destroy.
    GUIRenderManager* GetRenderManager() const { return m_renderManager; }
    GUIWindowManager* GetWindowManager() const { return m_windowManager; }
    GUIImagesetManager* GetImagesetManager() const { return m_imagesetManager; }
    GUIFontManager* GetFontManager() const { return m_fontManager; }
    GUIGlyphAtlas* GetGlyphAtlas() const { return m_glyphAtlas; }
    GUIRenderTargetManager* GetRenderTargetManager() const { return m_renderTargetManager; }
    // The render-queue indices of "Background" and "UI": RenderGUI empties the queues between.
    std::uint8_t GetFirstUIQueue() const { return m_firstUIQueue; }
    std::uint8_t GetEndUIQueue() const { return m_endUIQueue; }

    // Touch routing: the four handlers the input layer calls with a touch and its phase, and the
    // window under a logic point (engine/guisystem/GUISystemTouch.cpp); the state they share.
    static constexpr std::int32_t TouchPhaseDown = 1;
    static constexpr std::int32_t TouchPhaseUp = 2;
    static constexpr std::int32_t TouchPhaseMove = 3;
    static constexpr std::int32_t TouchPhaseCancel = 4;
    struct CurrentTouch
    {
        Touch* touch = nullptr;
        std::int32_t phase = 0;
    };
    void handleTouchDown(Touch* touch, std::int32_t phase);
    void handleTouchMove(Touch* touch, std::int32_t phase);
    void handleTouchUp(Touch* touch, std::int32_t phase);
    void handleTouchCancel(Touch* touch, std::int32_t phase);
    GUIWindow* GetTargetGUIWindow(const Vector2& logicPoint) const;
    // The flat search GetTargetGUIWindow keeps of the root's tree.
    const GUIHitList& GetHitList() const { return m_hitList; }
    // Valid only inside a touch handler.
    const CurrentTouch& GetCurrentTouch() const { return m_currentTouch; }
    // The touch being routed for the scope's life, however the scope is left. A handler that a
    // script calls from inside another hands the outer touch back when it ends.
    class RoutedTouchScope
    {
    public:
        // Out of line: inlined, GCC takes the system keeping the scope's address for a pointer
        // left dangling, not seeing that the destructor puts the outer scope back.
        RoutedTouchScope(GUISystem& system, Touch* touch, std::int32_t phase);
        ~RoutedTouchScope();
        RoutedTouchScope(const RoutedTouchScope&) = delete;
        RoutedTouchScope& operator=(const RoutedTouchScope&) = delete;

    private:
        friend class GUISystem;

        GUISystem& m_system;
        CurrentTouch m_outer;
        RoutedTouchScope* m_pOuterScope;
    };
    // From the touch manager as a record goes, which a handler may end mid-route: neither the
    // routed touch nor one that an enclosing route hands back is left pointing at it.
    void ForgetRoutedTouch(const Touch* touch);
    // False while another window holds the capture.
    bool SetDragCapture(GUIWindow* window)
    {
        if (m_dragCapture != nullptr && m_dragCapture != window)
            return false;
        m_dragCapture = window;
        return true;
    }
    void ClearDragCapture() { m_dragCapture = nullptr; }
    GUIWindow* GetDragCapture() const { return m_dragCapture; }
    // Rich text: the hyperlink underline image, a clicked link's colour and who hears a link touched.
    using HyperlinkCallback = void (*)(const GUIString& linkData, const Vector2& point, GUIWindow* window);
    void SetHyperlinkCallback(HyperlinkCallback callback) { m_hyperlinkCallback = callback; }
    HyperlinkCallback GetHyperlinkCallback() const { return m_hyperlinkCallback; }
    void SetUnderLineImageName(const GUIString& name) { m_underLineImageName = name; }
    const GUIString& GetUnderLineImageName() const { return m_underLineImageName; }
    void SetHyperLinkClickColor(const Color& colour) { m_hyperlinkClickColor = colour; }
    const Color& GetHyperLinkClickColor() const { return m_hyperlinkClickColor; }

    // Scene, head and world windows: window trees in render targets shown in the scene or above
    // entities, or drawn under a world matrix (engine/guisystem/GUISystemHeadWindows.cpp,
    // GUISystemSceneWindows.cpp, GUISystemWorldWindows.cpp, GUISystemScenePicking.cpp,
    // GUISystemSceneRender.cpp). The creations refuse a size that is negative, not a number or
    // beyond the device's largest texture, with an error and no record.
    bool CanCreateHeadWindow() const;
    bool CreateHeadWindow(std::int32_t id, GUIWindow* window, float width, float height, const Vector3& offset);
    // The head and scene removals give the target back under the renderer's frame mutex; from a
    // handler that the system's own drawing of these windows runs, inside the frame, once that
    // drawing ends.
    void RemoveHeadWindow(std::int32_t id);
    void SetHeadWindowOffset(std::int32_t id, const Vector3& offset);
    void SetHeadWindowSize(std::int32_t id, float width, float height);
    // Rotation in degrees; a boundId of 0 or more follows that object and position is its offset.
    bool CreateSceneWindow(const String& name, GUIWindow* window, float width, float height,
                           const Vector3& rotation, const Vector3& position, std::int32_t boundId);
    void RemoveSceneWindow(const String& name);
    // The same, keeping the window alive.
    void RemoveSceneWindowRender(const String& name);
    bool CreateWorldWindow(const String& name, GUIWindow* window, float width, float height,
                           const Vector3& rotation, const Vector3& position, std::int32_t boundId);
    bool CreateHeadWorldWindow(const String& name, std::int32_t id, GUIWindow* window, float width, float height,
                               const Vector3& offset);
    void RemoveWorldWindow(const String& name);
    void RemoveHeadWorldWindow(const String& name) { RemoveWorldWindow(name); }
    // Forgets the record, keeping the window.
    void UnbindWorldWindow(const String& name) { m_worldWindows.erase(name); }
    void SetHeadWorldWindowOffset(const String& name, const Vector3& offset);
    void SetHeadWorldWindowSize(const String& name, float width, float height);
    // The touchable, enabled window under a screen point among the scene windows, through the
    // active camera's ray; point receives the position in that scene window's pixels.
    GUIWindow* GetTargetSceneWindow(const Vector2& screenPoint, Vector2& point) const;
    // The largest float on both axes when no scene window of the window's tree is under the point.
    Vector2 ScreenToSceneWindowPosition(const GUIWindow* window, const Vector2& screenPoint) const;
    // Places and scales a 2-D window over the camera-facing rectangle of width x height world
    // units around the position.
    void set2DBillBoardPosition(GUIWindow* window, const Vector3& position, float width, float height);
    // The flagged scene and visible flagged head windows into their targets (the scene-UI
    // render stage's steps); the GUI size is the screen's again after each.
    void RenderSceneGUI();
    void RenderEntityGUI();
    std::map<String, GUISceneWindow>& GetSceneWindows() { return m_sceneWindows; }
    std::map<std::int32_t, GUIHeadWindow>& GetHeadWindows() { return m_headWindows; }
    std::map<String, WorldGUIWindow>& GetWorldWindows() { return m_worldWindows; }
    // The target size a scene, world or head-world root was registered with, scene windows
    // first; false, size untouched, for a window that is none of these.
    bool GetSceneRootSize(const GUIWindow* window, Vector2& size) const;

private:
    void notifyStep(const char* step) const
    {
        if (m_stepObserver)
            m_stepObserver(step);
    }
    void listenOnQueues();
    void stopListening();

    // The system's managers, listeners, root-window fields and sizes.
    bool m_bEnableRender = true;
    ManualRenderListener* m_manualRender = nullptr;
    ManualRenderListener* m_worldManualRender = nullptr;
    GUIRenderManager* m_renderManager = nullptr;
    GUIWindowManager* m_windowManager = nullptr;
    GUIImagesetManager* m_imagesetManager = nullptr;
    GUIFontManager* m_fontManager = nullptr;
    GUIGlyphAtlas* m_glyphAtlas = nullptr;
    GUIHyperlinkManager* m_hyperlinkManager = nullptr;
    ScriptModule* m_scriptModule = nullptr;
    GUIRenderTargetManager* m_renderTargetManager = nullptr;
    GUIWindow* m_rootWindow = nullptr;
    GUIWindow* m_activeEditBox = nullptr;
    RenderHitTextCallback m_renderHitTextCallback = nullptr;
    std::uint32_t m_screenWidth = 960;
    std::uint32_t m_screenHeight = 640;
    std::uint32_t m_logicWidth = 960;
    std::uint32_t m_logicHeight = 640;
    GUIString m_focusImage;
    GUIWindow* m_draggingWindow = nullptr;
    GUIString m_scrollThumbImage;
    std::uint8_t m_firstUIQueue = 0;
    std::uint8_t m_endUIQueue = 0;
    bool m_bAdaptSize = true;
    Vector2 m_standardCoordinate{960.0f, 540.0f};
    float m_hitTestOffset = 0.0f;
    String m_currentLanguage = "en_US";
    const GUIRootLink* m_rootLink = nullptr;
    StepObserver m_stepObserver;
    // Touch routing.
    CurrentTouch m_currentTouch;
    RoutedTouchScope* m_pRoutedScope = nullptr;
    GUIWindow* m_dragCapture = nullptr;
    // The root's search, flat, while the tree stays as it is (GetTargetGUIWindow).
    mutable GUIHitList m_hitList;
    // Rich text.
    HyperlinkCallback m_hyperlinkCallback = nullptr;
    GUIString m_underLineImageName;
    Color m_hyperlinkClickColor{1.0f, 1.0f, 0.0f, 1.0f};
    // Scene, head and world windows.
    void forgetSceneRecordWindow(const GUIWindow* window);
    void updateSceneRecordWindows(std::uint32_t elapsed);
    void forgetSceneRecords();
    // Gives back a record's target and quad: at once under the frame mutex, or, while the records
    // are drawn (inside the frame, whose target may be the one bound), when the draw ends.
    void releaseRecordTarget(StandardRenderable*& renderable, std::int32_t& renderTargetId);
    // Makes a record's target of the texture size and its quad of the kind. False, with an error
    // naming the operation and the record, when either was not made: what was made is given back,
    // and the caller drops the record, which would be updated every frame and never drawn.
    bool makeRecordTarget(const char* operation, const char* record, std::uint32_t textureWidth,
                          std::uint32_t textureHeight, std::int32_t quadKind, StandardRenderable*& renderable,
                          std::int32_t& renderTargetId);
    // Marks the records being drawn for its life. Their trees' events run scripts inside the
    // frame the drawing thread holds, which may remove records: those give their targets back
    // when the outermost draw ends.
    class RecordDrawScope
    {
    public:
        explicit RecordDrawScope(GUISystem& system);
        ~RecordDrawScope();
        RecordDrawScope(const RecordDrawScope&) = delete;
        RecordDrawScope& operator=(const RecordDrawScope&) = delete;

    private:
        GUISystem& m_system;
    };
    std::int32_t m_nRecordDraws = 0;
    std::vector<std::pair<StandardRenderable*, std::int32_t>> m_pendingTargetReleases;
    std::map<String, GUISceneWindow> m_sceneWindows;
    std::map<std::int32_t, GUIHeadWindow> m_headWindows;
    std::map<String, WorldGUIWindow> m_worldWindows;
};
}
