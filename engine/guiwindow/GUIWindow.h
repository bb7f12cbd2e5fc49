#pragma once

#include "engine/gui/EventSet.h"
#include "engine/gui/GUIHitList.h"
#include "engine/gui/GUIString.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiimage/GUIImageWindow.h"
#include "engine/guiwindow/GUIWindowType.h"
#include "engine/guiwindow/HandleSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Rect.h"
#include "engine/math/URect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/Ref.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/rendercore/Material.h"
#include "engine/script/NativeCharge.h"

#include "rapidjson/fwd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace LUA_REGISTER
{
template <typename T>
struct RestrictedHandleTraits;
}

namespace ZEPH
{
class EffectSystem;
class GUIAction;
class GUIFont;
class GUIImage;
class GUIImageset;
class GUIWindowEffectEvent;
class SceneNode;
class Texture;
struct Touch;

// The base of every window of the engine GUI: a tree node with its children in insertion order
// and, separately, in draw order (descending level; within a level always-on-top last), an area
// relative to the parent, and named events. Made and destroyed only by the window manager.
// Scripts reach a window by its handle. Main thread only.
class alignas(64) GUIWindow : public EventSet, public AllocatedObject<>, public GUIImageWindow, public UseRestrictedHandle<GUIWindow>
{
public:
    enum HorizontalAlignment : std::int32_t { HA_LEFT = 0, HA_CENTRE = 1, HA_RIGHT = 2 };
    enum VerticalAlignment : std::int32_t { VA_TOP = 0, VA_CENTRE = 1, VA_BOTTOM = 2 };
    static constexpr std::int32_t DefaultLevel = 50;

    using WindowList = std::vector<GUIWindow*, SA<GUIWindow*>>;

    GUIWindow(const GUIWindowType& type, const GUIString& name);
    ~GUIWindow() override;

    // A window asks for at least AllocationSize bytes. Blocks of the allocator's 2048-byte class
    // lie at a power-of-two stride, where the few lines a layout reads of each window of a large
    // tree fall on 2 of the cache's 64 sets and evict one another; the next class's stride
    // spreads them.
    static constexpr std::size_t AllocationSize = 2049;
    using AllocatedObject<>::operator new;
    using AllocatedObject<>::operator delete;
    static void* operator new(std::size_t size, std::align_val_t alignment)
    {
        return AllocatedObject<>::operator new(std::max(size, AllocationSize), alignment);
    }
    static void operator delete(void* pointer, std::size_t size, std::align_val_t alignment) noexcept
    {
        AllocatedObject<>::operator delete(pointer, std::max(size, AllocationSize), alignment);
    }

    // The hooks widgets override, with the defaults they rely on.
    virtual void OnMoved();
    virtual void OnSized();
    virtual void OnParentSized();
    virtual void OnTextChanged();
    virtual void OnFontChanged() {}
    virtual void OnBeforeDraw() {}
    virtual void OnEndDraw();
    virtual void OnChildAdd() {}
    virtual void OnChildRemove() {}
    virtual void CleanupChildren();
    virtual void OnDestroy();
    virtual void DrawSelf() {}
    virtual void OnVisibilityChanged();
    // Index -1, or past the end, appends.
    virtual void AddChild(GUIWindow* child, std::int32_t index);
    virtual void RemoveChild(GUIWindow* child);
    // With "AutoShrinkFont": the largest font from the configured one down to the minimum that
    // keeps the text on one line at the pixel width divided by scale (GUIWindowFontFit.cpp).
    virtual void AutoFitFont(float scale, bool force);
    // Frame operations: an invisible or fontless window, or one scrolled out of its scroll
    // container, is skipped with its subtree (GUIWindowUpdate.cpp, GUIWindowRender.cpp).
    virtual void Update(std::uint32_t elapsed);
    virtual void UpdateSelf(std::uint32_t elapsed);
    virtual void Render();

    // Tree. Null, this window, any window it lies below and destroyed windows are refused as
    // children; true when the child is in the list.
    bool AddChildWindow(GUIWindow* child, const GUIString& newName, std::int32_t index);
    void RemoveChildWindow(const GUIString& name);
    void RemoveChildWindow1(GUIWindow* child);
    // Only this window's own children, each once; a refused window is logged.
    void AddWindowToDrawList(GUIWindow* child, bool atFront);
    void RemoveWindowFromDrawList(GUIWindow* child);
    // Null outside the list.
    GUIWindow* GetChildByIndex(std::int32_t index) const;
    GUIWindow* GetChildByIndexInDrawlist(std::int32_t index) const;
    std::int32_t GetChildCount() const { return static_cast<std::int32_t>(m_children.size()); }
    std::int32_t GetDrawlistCount() const { return static_cast<std::int32_t>(m_drawList.size()); }
    const WindowList& GetChildren() const { return m_children; }
    const WindowList& GetDrawList() const { return m_drawList; }
    GUIWindow* GetChildByName(const GUIString& name) const;
    // Depth first, children in order.
    GUIWindow* child(const GUIString& name) const;
    GUIWindow* GetParent() const { return m_parent; }
    // The pointer only; the lists stay as they are. A parent inside the window's own subtree is
    // refused: the loop would make every walk up the tree, and every draw list it reaches, endless.
    // A parent that does not list the window is forgotten when it is destroyed.
    void SetParent(GUIWindow* parent);
    // Whether window is a strict ancestor.
    bool IsAncestor(const GUIWindow* window) const;
    // Whether window lies above this one through either parent: the one a script named and the
    // one whose child list holds it. The lists walked down from a window follow both, so every
    // new link is refused where this says it would close a loop.
    bool LiesBelow(const GUIWindow* window) const;
    GUIWindow* GetTouchableParent();
    GUIWindow* getAncestor();
    GUIString GetOwnerDialogName();
    void SetThisWindowDialog() { m_bIsDialog = true; }
    void MoveBack();
    void MoveFront();
    void ShowOnTop();
    void SetLevel(std::int32_t level);
    std::int32_t GetLevel() const { return m_level; }
    void SetAlwaysOnTop(bool onTop);
    bool IsAlwaysOnTop() const { return m_bAlwaysOnTop; }
    bool IsBelongWhitelist() const;
    void setBelongWhitelist(bool belongs) { m_bBelongWhitelist = belongs; }

    // Accessors.
    const GUIString& GetName() const { return m_name; }
    void SetName(const GUIString& name) { ReplaceHeldText(m_name, name); }
    const GUIString& GetText() const { return m_text; }
    // A change fires "WindowTextChanged" and marks the window for redraw.
    void SetText(const GUIString& text);
    const GUIWindowType& GetType() const { return m_type; }
    String GetTypeStr() const { return String(m_type.name); }
    GUIString GetTypeString() const { return GUIString(m_type.name); }
    GUIFont* GetFont();
    void SetFont(GUIFont* font);
    // Once the font manager has destroyed its fonts: the window holds none, and finds its font
    // again by name when next asked, telling its widget then (OnFontChanged).
    void ForgetFonts();
    void SetFontSize(const GUIString& fontName);
    bool IsEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled)
    {
        m_bEnabled = enabled;
        MarkHitTreeChanged();
    }
    bool IsVisible() const { return m_bVisible; }
    void SetVisible(bool visible);
    bool IsTouchable() const { return m_bTouchable; }
    void SetTouchable(bool touchable)
    {
        m_bTouchable = touchable;
        MarkHitTreeChanged();
    }
    bool IsTouchPierce() const { return m_bTouchPierce; }
    void SetTouchPierce(bool pierce)
    {
        m_bTouchPierce = pierce;
        MarkHitTreeChanged();
    }
    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsAutoSize() const { return m_bAutoSize; }
    void SetAutoSize(bool autoSize) { m_bAutoSize = autoSize; }
    bool IsClipChild() const { return m_bClipChild; }
    void SetClipChild(bool clip)
    {
        m_bClipChild = clip;
        MarkHitTreeChanged();
    }
    bool IsMultiClicked() const { return m_bMultiClick; }
    void SetMultiClicked(bool multiClick) { m_bMultiClick = multiClick; }
    std::int32_t GetUserData() const { return m_userData; }
    void SetUserData(std::int32_t data) { m_userData = data; }
    std::int32_t GetUserData2() const { return m_userData2; }
    void SetUserData2(std::int32_t data) { m_userData2 = data; }
    const GUIString& getStringUserData() const { return m_stringUserData; }
    void setStringUserData(const GUIString& data) { ReplaceHeldText(m_stringUserData, data); }
    bool IsOutputLuaVariables() const { return m_bOutputLuaVariable; }
    const GUIString& GetLuaEventList() const { return m_outputLuaEvent; }
    std::int32_t getId() const { return m_id; }
    bool IsDestroy() const { return m_bDestroyed; }
    bool IsDirty() const { return m_bDirty; }
    void SetSoundEnable(bool enable) { m_bSoundEnable = enable; }
    void SetParentTouch(bool parentTouch) { m_bParentTouch = parentTouch; }
    void setScrollClick(bool scrollClick) { m_bScrollClick = scrollClick; }
    void setEnableSilpOutOfBounds(bool enable) { m_bEnableSlipOutOfBounds = enable; }
    const Color& GetDrawColor() const { return m_drawColor; }
    void SetDrawColor(const Color& colour);
    const Color& GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const Color& colour);
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    float GetRotate() const { return m_rotate; }
    void SetRotate(float angle);
    float GetRotateX() const { return m_rotateX; }
    void SetRotateX(float angle);
    float GetRotateY() const { return m_rotateY; }
    void SetRotateY(float angle);
    GUIString GetImageName() const { return GUIString(); }
    // The four values of the "StretchOffset" property, in its order.
    void SetStretchOffset(float first, float second, float third, float fourth) { m_stretchOffset = {first, second, third, fourth}; }
    void Invalidate() { m_bDirty = true; }
    void Invalidate1(bool recursive);
    GUIImageset* GetMaterialImageset() const { return m_materialImageset; }
    void SetMinSize(std::int32_t width, std::int32_t height) { m_minWidth = width; m_minHeight = height; }
    void SetMaxSize(std::int32_t width, std::int32_t height) { m_maxWidth = width; m_maxHeight = height; }
    void SetMiddleLayoutChild(bool middle) { m_bMiddleLayoutChild = middle; }
    // A root's kind decides the extent it is placed in: the rectangles below it move with it.
    void SetSceneRootKind(std::int32_t kind)
    {
        m_sceneRootKind = kind;
        InvalidateSubtreeRects();
    }
    // The GUI system's size fit: a scene root of kind 1 keeps its screen size as its logic size.
    std::int32_t GetSceneRootKind() const { return m_sceneRootKind; }

    // Area, alignment and rectangles (GUIWindowArea.cpp).
    void SetArea(const UDim& x, const UDim& y, const UDim& width, const UDim& height);
    void SetArea1(const UVector2& position, const UVector2& size);
    void SetArea2(const URect& area);
    void SetPosition(const UVector2& position);
    void SetXPosition(const UDim& x);
    void SetYPosition(const UDim& y);
    void SetSize(const UVector2& size);
    void SetWidth(const UDim& width);
    void SetHeight(const UDim& height);
    const URect& GetArea() const { return m_area; }
    UVector2 GetPosition() const { return m_area.min; }
    UDim GetXPosition() const { return m_area.min.x; }
    UDim GetYPosition() const { return m_area.min.y; }
    UDim GetWidth() const { return m_area.getWidth(); }
    UDim GetHeight() const { return m_area.getHeight(); }
    Vector2 GetPixelSize() const { return m_pixelSize; }
    void SetHorizontalAlignment(std::int32_t alignment);
    void SetVerticalAlignment(std::int32_t alignment);
    std::int32_t GetHorizontalAlignment() const { return m_horzAlign; }
    std::int32_t GetVerticalAlignment() const { return m_vertAlign; }
    const Rect& GetUnclippedOuterRect() const
    {
        if (!m_bUnclippedRectValid)
            ComputeUnclippedOuterRect();
        return m_unclippedRect;
    }
    const Rect& GetRenderArea() const { return GetUnclippedOuterRect(); }
    const Rect& GetClippedOuterRect() const;
    Rect GetHitTestRect() const;
    GUIWindow* GetInScroll() const
    {
        // Asked twice a frame of every window: the kept answer comes without a call. A window
        // taken out of its tree lies in none.
        if (m_parent == nullptr)
            return nullptr;
        if (m_bUnclippedRectValid && m_bInScrollValid)
            return m_pInScroll;
        return FindInScroll();
    }
    // The types whose windows scroll their children: "List", "Slider" and the like.
    static bool IsScrollWindowType(const GUIWindowType& type);
    Rect GetScreenRenderArea() const;
    void NotifyScreenAreaChanged(bool recursive);
    void ToAbsolute();
    void ToReletive();
    void ChangeAllChildToAbsolute();
    void ChangeAllChildToReletive();
    void LayoutMiddleChildren();
    // The screen position of the window's top-left corner.
    Vector2 GetBasePosition() const;

    // What the image renderers read.
    const Matrix4& GetActionMatrix() const override
    {
        return m_bUseActionMatrix ? m_actionMatrix : Matrix4::IDENTITY;
    }
    const Ref<Material>& GetRenderMaterial() const override { return m_material; }
    Texture* GetMaskTexture() const override { return m_maskTexture; }
    Vector2 WindowToScreen(const Vector2& point) const override;

    // Input and hit testing (GUIWindowInput.cpp): touches fire the window's events, most climb
    // to the parent while m_bParentTouch is set; long touches and releases always climb. Each
    // answers true in the base.
    virtual bool IsHit(const Vector2& position) const;
    virtual bool TouchDown(const Vector2& position, std::uint64_t touchId);
    virtual bool TouchUp(const Vector2& position, std::uint64_t touchId);
    virtual bool TouchMove(const Vector2& position, std::uint64_t touchId);
    virtual bool onDragging(Touch* touch);
    virtual bool onDragEnd(Touch* touch);
    virtual bool MotionRelease(std::uint64_t touchId);
    virtual bool onLongTouchStart(Touch* touch);
    virtual bool onLongTouchEnd(Touch* touch);
    // The touch target below this window, front-most first; null when none.
    GUIWindow* GetTargetChildAtPosition(const Vector2& position) const;
    // The front-most visible descendant under the position, touchable or not.
    GUIWindow* GetChildAtPosition(const Vector2& position) const;
    void setPierceArea(const Rect& area)
    {
        m_pierceArea = area;
        MarkHitTreeChanged();
    }
    const Rect& getPierceArea() const { return m_pierceArea; }
    void setEnableDrag(bool enable) { m_bEnableDrag = enable; }
    bool isEnableDrag() const { return m_bEnableDrag; }
    void setDragging(bool dragging) { m_bDragging = dragging; }
    bool isDragging() const { return m_bDragging; }
    void setEnableLongTouch(bool enable) { m_bEnableLongTouch = enable; }
    bool isEnableLongTouch() const { return m_bEnableLongTouch; }
    bool IsLongTouching() const { return m_bLongTouching; }
    bool IsParentTouch() const { return m_bParentTouch; }
    bool IsScrollClick() const { return m_bScrollClick; }
    bool IsEnableSlipOutOfBounds() const { return m_bEnableSlipOutOfBounds; }
    // The sound type a touch-up plays; 0 plays nothing.
    void SetSoundId(std::int32_t soundId) { m_soundId = soundId; }
    std::int32_t GetSoundId() const { return m_soundId; }
    std::int32_t GetClickState() const { return m_clickState; }
    // Named properties with text values, and the window's layout records (GUIWindowProperty*.cpp,
    // GUIWindowLayout*.cpp). A name no window type knows is kept as a user property.
    virtual bool SetProperty(const GUIString& name, const GUIString& value);
    // False for an id the window does not handle.
    virtual bool SetPropertyById(std::int32_t id, const GUIString& value);
    // False, value untouched, for a name neither known nor stored.
    virtual bool GetProperty(const GUIString& name, GUIString& value) const;
    // "nil" where GetProperty fails.
    virtual GUIString GetPropertyString(const GUIString& name) const;
    // Appends the names the list does not hold yet.
    virtual void GetPropertyList(std::vector<GUIString>& names) const;
    virtual bool GetPropertyType(const GUIString& name, std::int32_t& code) const;
    std::map<String, String> GetAllProperties() const;
    // The bytes of the texts the window holds: its names, text, user data, properties and shader
    // parameter names. Kept by the setters of those texts, so a script's charge of them per call
    // reads one number.
    std::size_t HeldTextBytes() const { return m_heldTextBytes; }
    // The same bytes counted over the texts themselves.
    std::size_t CountHeldTextBytes() const;
    // What a script's calls keep through the window, which its text charge follows: the held
    // texts, and what a kind keeps beyond them (an actor window's queued calls). Every charged
    // text call reads it twice, so a window that keeps only its texts answers without a call.
    std::size_t ScriptHeldBytes() const
    {
        return m_bKeepsBeyondTexts ? HeldTextBytes() + ScriptKeptBeyondTexts() : HeldTextBytes();
    }
    // What scripts hold through the window, charged to a script's state until the window goes: the
    // window itself when a script had it made, and the texts scripts gave it.
    LUA_REGISTER::NativeCharge& ScriptMadeCharge() { return m_scriptMadeCharge; }
    LUA_REGISTER::NativeCharge& ScriptTextCharge() { return m_scriptTextCharge; }
    // On a fresh window of the source's type: its properties, its pixel size, and clones of its
    // children named prefix + child name. An ancestor of the window is refused with an error.
    virtual void Clone(const GUIString& namePrefix, const GUIWindow& source);
    // The window's record: properties away from the window manager's defaults, and children.
    void ExportJSONData(rapidjson::Document& document, rapidjson::Value& value) const;
    // False, leaving what was made so far, for a record nested past the layout depth limit.
    bool ImportJSONData(const rapidjson::Value& value);
    // Every window below is named prefix + "_" + its record's name.
    bool ImportTemplateData(const GUIString& namePrefix, const rapidjson::Value& value);
    std::int32_t GetMaterialId() const { return m_materialId; }
    // Drawing, appearance, actions, effects, sounds and the rolling number (GUIWindowRender.cpp,
    // GUIWindowMaterial.cpp, GUIWindowAction.cpp, GUIWindowEffect.cpp, GUIWindowUpdate.cpp).
    void DrawBackground();
    void setMaterial(std::int32_t materialType);
    const Ref<Material>& getMaterial() const { return m_material; }
    void setMaskTextureName(const GUIString& name);
    const GUIString& getMaskTextureName() const { return m_maskTextureName; }
    Texture* getMaskTexture() const { return m_maskTexture; }
    // False, the material kept, for a program the program manager does not have.
    bool bindProgram(const String& programName);
    // The first value of a name is kept; the material reads it through a pointer.
    bool insertShaderParam1f(const String& name, float value);
    bool insertShaderParam4f(const String& name, const Vector4& value);
    // False for a name never inserted.
    bool modifyShaderParam1f(const String& name, float value);
    bool modifyShaderParam4f(const String& name, const Vector4& value);
    void SetTextWithJump(const GUIString& text, bool percent, std::int16_t steps, std::int16_t interval);
    bool IsJumping() const { return m_bJumping; }
    void playAction(GUIAction* action, bool endOnFinish);
    void endAction();
    GUIAction* getAction() const { return m_action.get(); }
    bool isPlayingAction() const { return m_bPlayingAction; }
    void setChildPlayAction(bool playing);
    const Matrix4& getActionMatrix() const { return m_actionMatrix; }
    // Around the centre: the window's own matrix scales about its centre; else it becomes
    // matrix. Either way the whole subtree shares it.
    void SetActionMatrixScale(const Vector3& scale, bool aroundCentre, const Matrix4& matrix);
    void SetScale(const Vector3& scale) { SetActionMatrixScale(scale, true, Matrix4::IDENTITY); }
    // Whether the window's quads go through its action matrix, switched for the whole subtree.
    void SetUseActionMatrix(bool use);
    bool IsUseActionMatrix() const { return m_bUseActionMatrix; }
    // The effect's time length, 0 when none was made.
    float PrepareEffect();
    float PlayEffect();
    float PlayEffect1(const GUIString& fileName);
    // Names of 7 characters or fewer are ignored.
    float SetEffectName(const GUIString& fileName);
    void UnprepareEffect();
    const GUIString& GetEffectName() const { return m_effectFileName; }
    const std::shared_ptr<EffectSystem>& GetEffect() const { return m_effect; }
    SceneNode* GetEffectNode() const { return m_effectNode; }
    void SetEffectRotate(float degrees) { m_effectRotate = degrees; }
    void SetEffectScale(const Vector2& scale) { m_effectScale = scale; }
    void SetEffectOffset(const Vector3& offset) { m_effectOffset = offset; }
    GUIWindowEffectEvent* GetPendingEffectEvent() const { return m_pendingEffectEvent; }
    void PlaySound(std::int32_t soundType);
    void PlaySoundForWndOpen();
    void PlaySoundForWndClose();
    void SetWndOpenSound(std::int32_t soundType) { m_wndOpenSound = soundType; }
    void SetWndCloseSound(std::int32_t soundType) { m_wndCloseSound = soundType; }
    // A widget defers its text-changed handling while a layout loads.
    void SetTextChangePending() { m_bTextChangePending = true; }

    // What the widgets read and set of the base (engine/guiwidget).
    const Color& GetWindowTextColor() const { return m_textColor; }
    void SetWindowTextColor(const Color& colour)
    {
        m_textColor = colour;
        m_bDirty = true;
    }
    // The edit boxes: a text shown while typing, or a script's, without OnTextChanged.
    void ReplaceTextQuietly(const GUIString& text)
    {
        ReplaceHeldText(m_text, text);
        m_bDirty = true;
    }
    std::int32_t GetStretchType() const { return m_stretchType; }
    StretchOffset GetStretchInsets() const
    {
        return {m_stretchOffset[0], m_stretchOffset[1], m_stretchOffset[2], m_stretchOffset[3]};
    }
    bool IsSoundEnable() const { return m_bSoundEnable; }
    // The window and all its ancestors shown.
    bool IsEffectivelyVisible() const
    {
        for (const GUIWindow* each = this; each != nullptr; each = each->m_parent)
            if (!each->m_bVisible)
                return false;
        return true;
    }

    // The GUI system's flat hit list (GUIWindowHitList.cpp). Every change the touch-target search
    // could see (visibility, touchability, clipping, pierce areas, rectangles, parents, draw
    // lists, windows destroyed) counts in the tree version: a list stays valid while it does not
    // move.
    static std::uint64_t GetHitTreeVersion() { return s_hitTreeVersion; }
    // The margin IsHit grows a window's rectangle by.
    static float GetHitTestMargin();
    GUIHitList::Source GetHitListSource() const { return {this, s_hitTreeVersion, GetHitTestMargin()}; }
    // The search GetTargetChildAtPosition makes below this window, as the list's entries.
    void BuildHitList(GUIHitList& list) const;
    // A window class that keeps the base's IsHit says so, and the list tests its windows' areas
    // itself. The windows of any other class, a class derived from it included, keep the call.
    template <typename T>
    static void DeclareRectangleHit()
    {
        static_assert(std::is_same_v<decltype(&T::IsHit), decltype(&GUIWindow::IsHit)>,
                      "a class that overrides IsHit keeps the call");
        DeclareRectangleHitClass(typeid(T));
    }

protected:
    void SetAreaInternal(const UVector2& position, const UVector2& size, bool notify);
    // A kind that keeps more than its texts for scripts' calls says so when made, and counts it in
    // ScriptKeptBeyondTexts.
    void KeepBeyondTextsForScripts() { m_bKeepsBeyondTexts = true; }
    virtual std::size_t ScriptKeptBeyondTexts() const { return 0; }

private:
    // Every change of a text HeldTextBytes covers goes through here, or adds to the count itself:
    // a new map entry its node and name.
    void ReplaceHeldText(GUIString& held, const GUIString& value);
    static std::size_t TextBytes(const GUIString& text) { return text.length() * sizeof(GUIString::value_type); }
    static constexpr std::size_t UserPropertyEntryBytes = sizeof(std::pair<const GUIString, GUIString>);
    static constexpr std::size_t ShaderParam1fEntryBytes = sizeof(std::pair<const String, float>);
    static constexpr std::size_t ShaderParam4fEntryBytes = sizeof(std::pair<const String, Vector4>);
    // The extent that relative areas and the base position refer to.
    Rect GetParentExtent() const { return m_parent != nullptr ? m_parent->GetUnclippedOuterRect() : GetRootExtent(); }
    Rect GetRootExtent() const;
    // The size the relative and absolute conversions refer to.
    Vector2 GetRelativeBase() const;
    void ComputeUnclippedOuterRect() const;
    GUIWindow* FindInScroll() const;
    void InvalidateRects() const
    {
        m_bUnclippedRectValid = false;
        m_bClippedRectValid = false;
        m_bInScrollValid = false;
        MarkHitTreeChanged();
    }
    // A resize cascade invalidates each subtree several times over; once is enough until
    // something in it is computed again.
    void InvalidateRectsBelow() const
    {
        if (m_bRectsInvalidBelow)
            return;
        // Most windows of a large tree are leaves: they need no walk.
        if (m_children.empty())
        {
            InvalidateRects();
            m_bRectsInvalidBelow = true;
        }
        else
            InvalidateSubtreeRects();
    }
    void InvalidateSubtreeRects() const;
    void MarkDirtyBelow();
    // The draw-list insertion without the membership test.
    void InsertIntoDrawList(GUIWindow* child, bool atFront);
    // The font by name (null for none), as a window without one looks it up.
    GUIFont* FindFontAgain();
    static bool EraseFrom(WindowList& list, GUIWindow* window);
    void VisitChildrenThroughHandlers(void (*visit)(GUIWindow&));
    static void SwapWithNeighbour(WindowList& list, GUIWindow* window, int step);
    // Logged: this window or the child is destroyed and waits in the dead pool.
    bool RefusedAsDestroyed(const GUIWindow& child) const;
    // IsHit past its quick miss.
    bool IsHitInOwnRect(const Vector2& position, float margin) const;

    // What laying out and reading the rectangles touch, packed into the two cache lines after
    // the event set (the window is line-aligned): a pass over a large tree reads three lines of
    // each window, the rectangle and its flags in one. The rest of the window follows.
    std::int32_t m_vertAlign = VA_TOP;
    WindowList m_children;
    GUIWindow* m_parent = nullptr;
    std::int32_t m_horzAlign = HA_LEFT;
    std::int32_t m_maxWidth = 0;
    std::int32_t m_minWidth = 0;
    std::int32_t m_maxHeight = 0;
    std::int32_t m_minHeight = 0;
    mutable Rect m_unclippedRect;
    URect m_area;
    Vector2 m_pixelSize{0.0f, 0.0f};
    // The caches' marks share a byte, so that the window's layout fits the lines above.
    mutable bool m_bUnclippedRectValid : 1 = false;
    mutable bool m_bClippedRectValid : 1 = false;
    // Valid only while the rectangle is: both are found in the same tree.
    mutable bool m_bInScrollValid : 1 = false;
    // Set while this window and every window below it have both rectangles invalid. Computing a
    // rectangle computes the parent's first, so it clears the mark up the whole chain.
    mutable bool m_bRectsInvalidBelow : 1 = false;
    // Whether the window is of this class itself, found when it joins a parent: a resize then
    // calls its hooks directly, and a leaf's, which only invalidate what its layout recomputes,
    // not at all.
    bool m_bBaseHooks : 1 = false;
    // Whether the type scrolls its children, found once.
    bool m_bScrollType = false;
    // Read by every size change (AutoFitFont).
    bool m_bAutoShrinkFont = false;
    // What the touch-target search reads besides the rectangle, in the rectangle's line: a
    // search over a large tree then reads two lines of each window.
    bool m_bVisible : 1 = true;
    bool m_bTouchPierce : 1 = false;
    bool m_bClipChild : 1 = false;
    bool m_bTouchable : 1 = true;
    bool m_bEnabled : 1 = true;
    // Whether the draw list holds a window, kept with every change of the list.
    bool m_bHasDrawList : 1 = false;
    std::int32_t m_sceneRootKind = 0;
    // The scroll container the window lies in (GetInScroll).
    mutable GUIWindow* m_pInScroll = nullptr;
    WindowList m_drawList;
    bool m_bAlwaysOnTop = false;
    bool m_bMiddleLayoutChild = false;
    std::int32_t m_level = DefaultLevel;
    mutable Rect m_clippedRect;
    // Drawing: what every frame reads of a window, after what laying out reads.
    bool m_bPlayingAction = false;
    bool m_bOwnsAction = false;
    bool m_bTextChangePending = false;
    bool m_bJumping = false;
    std::shared_ptr<EffectSystem> m_effect;
    GUIFont* m_font = nullptr;
    GUIImageset* m_materialImageset = nullptr;
    Texture* m_maskTexture = nullptr;
    Color m_backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_rotate = 0.0f;
    float m_rotateY = 0.0f;
    float m_rotateX = 0.0f;
    // What the last background quad was built from, and the quad (none when clipped away): a
    // frame draws thousands of unchanged backgrounds.
    struct BackgroundQuad
    {
        // The material imageset's "white_pixel", kept while the set's images stay as they are
        // and no "_china" variant could stand in for it.
        const GUIImage* whitePixel = nullptr;
        std::uint32_t whitePixelVersion = 0;
        bool whitePixelKept = false;
        const void* image = nullptr;
        Rect imageUV;
        Vector2 imageOffset;
        Rect area;
        Rect clip;
        Vector3 rotation;
        std::array<Vector3, 4> corners{};
        Rect uv;
        bool valid = false;
        bool drawn = false;
        bool clipped = false;
    };
    BackgroundQuad m_background;
    // The rest, widest first with the flags at the end: the window stays within the binned
    // allocator's 2304-byte class.
    GUIWindowType m_type;
    GUIString m_name;
    GUIString m_text;
    GUIString m_fontName{"HT16"};
    GUIString m_minFontName{"HT16"};
    GUIString m_stringUserData;
    GUIString m_outputLuaEvent;
    GUIString m_maskTextureName;
    GUIString m_effectFileName;
    GUIString m_jumpText;
    GUIFont* m_minFont = nullptr;
    Ref<Material> m_material;
    std::map<GUIString, GUIString> m_userProperties;
    std::unique_ptr<GUIAction> m_action;
    SceneNode* m_effectParentNode = nullptr;
    SceneNode* m_effectNode = nullptr;
    GUIWindowEffectEvent* m_pendingEffectEvent = nullptr;
    // Map nodes stay where they are: the material points at the values.
    std::map<String, float> m_shaderParams1f;
    std::map<String, Vector4> m_shaderParams4f;
    LUA_REGISTER::NativeCharge m_scriptMadeCharge;
    LUA_REGISTER::NativeCharge m_scriptTextCharge;
    std::size_t m_heldTextBytes = 0;
    bool m_bKeepsBeyondTexts = false;
    Matrix4 m_actionMatrix = Matrix4::IDENTITY;
    Color m_drawColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_textColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<Color, 4> m_textColorRect{Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1)};
    std::array<float, 4> m_stretchOffset{};
    Rect m_pierceArea;
    Rect m_savedScissor;
    Vector3 m_effectOffset{0.0f, 0.0f, 0.0f};
    Vector2 m_effectScale{1.0f, 1.0f};
    float m_effectRotate = 0.0f;
    float m_alpha = 1.0f;
    std::int32_t m_soundId = 0;
    std::int32_t m_stretchType = 0;
    std::int32_t m_wndCloseSound = 0;
    std::int32_t m_wndOpenSound = 0;
    std::int32_t m_userData = -1;
    std::int32_t m_userData2 = -1;
    std::int32_t m_id = 0;
    // Press state of the click machine (GUIWindowInput.cpp): 0 idle, 1 pressed, 2 clicked,
    // 3 pressed again; times are milliseconds of the game clock.
    std::uint32_t m_lastPressTime = 0xFFFFFFFFu;
    std::int32_t m_clickState = 0;
    // Properties: the selected GUI material.
    std::int32_t m_materialId = 1;
    // The rolling number.
    std::int32_t m_jumpValue = 0;
    std::int32_t m_jumpTarget = 0;
    std::int32_t m_jumpSteps = 0;
    std::int32_t m_jumpInterval = 200;
    std::int32_t m_jumpElapsed = 0;
    std::int32_t m_jumpStep = 0;
    std::int32_t m_jumpInsertPos = 0;
    bool m_bSoundEnable = true;
    bool m_bLongTouching = false;
    bool m_bActive = false;
    bool m_bAutoSize = false;
    bool m_bDirty = true;
    bool m_bDestroyed = false;
    // Its fonts were destroyed: the widget hears when the window finds one again.
    bool m_bFontsForgotten = false;
    bool m_bIsDialog = false;
    bool m_bMultiClick = false;
    bool m_bEnableTextColorRect = false;
    bool m_bEnableDrag = false;
    bool m_bDragging = false;
    bool m_bOutputLuaVariable = false;
    bool m_bEnableLongTouch = false;
    bool m_bParentTouch = true;
    bool m_bBelongWhitelist = false;
    bool m_bScrollClick = true;
    bool m_bEnableSlipOutOfBounds = false;
    bool m_bHadScissor = false;
    bool m_bEndActionOnFinish = true;
    bool m_bJumpPercent = false;
    bool m_bUseActionMatrix = true;

    // Drawing, actions, effects and the rolling number.
    friend class GUIWindowEffectEvent;
    friend class GUIMutualNonoverlappingGroup;
    // Whether the frame operations skip the window: invisible, fontless or scrolled out.
    bool IsSkippedInFrame()
    {
        if (!m_bVisible)
            return true;
        // Asked twice a frame of every window: a shown window outside any scroll container is
        // answered without a call.
        if (m_font != nullptr && GetInScroll() == nullptr)
            return false;
        return IsSkippedInFrameSlow();
    }
    // Past the quick answers: the font found late, the scroll container's cut.
    bool IsSkippedInFrameSlow();
    void UpdateAction(std::uint32_t elapsed);
    void UpdateJump(std::uint32_t elapsed);
    void RefreshJumpText();
    void UpdateEffectNode();
    void QueueEffect();
    void FinishAction();
    // Takes the window's values off the old material first.
    void ReplaceMaterial(const Ref<Material>& material);
    void ReleaseMaskTexture();
    const GUIImage* BackgroundImage();

    static inline std::int32_t s_windowCount = 0;

    // SetParent may name a parent that does not list the window, so the parent named and the one
    // listing the window are kept apart: the window leaves the list it is in, whatever it names,
    // and a parent named alone lends its pointer and takes it back when it goes, so that neither
    // a window nor a list ever holds a freed window.
    void ReleaseLentParent();
    void ForgetBorrowers();
    GUIWindow* m_pListParent = nullptr;
    GUIWindow* m_pLentParent = nullptr;
    WindowList m_borrowers;

    // The hit list.
    static void MarkHitTreeChanged() { ++s_hitTreeVersion; }
    static void DeclareRectangleHitClass(const std::type_info& type);
    bool IsHitByRectangle() const;
    // How the list tests the window: never hit, hit in an area, or asked.
    GUIHitList::Shape GetHitShape(float margin) const;
    void AppendHitEntries(GUIHitList& list, float margin) const;
    static inline std::uint64_t s_hitTreeVersion = 0;
};
}

template <>
struct LUA_REGISTER::RestrictedHandleTraits<ZEPH::GUIWindow>
{
    static std::uint32_t handleOf(const ZEPH::GUIWindow& window) { return window.GetHandle(); }
    static ZEPH::GUIWindow* resolve(std::uint32_t handle) { return ZEPH::HandleSystem::resolve(handle); }
};

// A widget travels as its window's handle; a live window of another class is no widget of T.
template <typename T>
    requires(std::is_base_of_v<ZEPH::GUIWindow, T> && !std::is_same_v<T, ZEPH::GUIWindow>)
struct LUA_REGISTER::RestrictedHandleTraits<T>
{
    using HandleClass = ZEPH::GUIWindow;
    static T* resolve(std::uint32_t handle) { return dynamic_cast<T*>(ZEPH::HandleSystem::resolve(handle)); }
};
