#pragma once

#include "client/gui/RegisteredSceneUI.h"
#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/movable/SceneUI.h"

#include <CEGUI/Event.h>

#include <array>
#include <cstdint>

namespace CEGUI
{
class EventArgs;
class TextureTarget;
}

namespace ZEPH
{
class Texture;
struct StandardRenderable;
}

namespace QUADRON
{
// The client side of a scene UI: the layout the scripts build for its layoutFile draws through a
// GUI context of its own into a texture target of the layout's pixel size, and that texture is
// one quad in the world, placed on the parent node, turned with it or to the camera, and scaled
// with the distance when asked. Every change asks for one deferred placement update per
// dispatch of the logic queue. Registered with the GUI manager by runtime id for its lifetime,
// which collects, draws and touches it. Main thread only.
class SceneUIClient : public SceneUI, public GUI::RegisteredSceneUI
{
public:
    // 100 layout pixels make one world unit.
    static constexpr float WorldUnitsPerPixel = 0.01f;
    // The distance factor d x fov² x this keeps the apparent size.
    static constexpr float DistanceScale = 0.1388889f;
    static constexpr std::uint32_t OutlineColour = 0x1AFFA9FF;
    static constexpr std::int32_t MaterialKindTop = 6;
    static constexpr std::int32_t MaterialKindInWorld = 5;
    enum ParentKind : std::int32_t
    {
        EntityParent = 0,
        PartParent = 1,
    };

    // What the client's view gives the placement, in degrees.
    struct ViewAngles
    {
        float pitch = 0.0f;
        float yaw = 0.0f;
        std::int32_t personView = 0;
    };
    using ViewReader = ViewAngles (*)();
    // The view read at each render and outline update; null restores the client's viewer at
    // partial 1.0 (zeros without a client).
    static void setViewReader(ViewReader reader);

    SceneUIClient();
    ~SceneUIClient() override;
    SceneUIClient(const SceneUIClient&) = delete;
    SceneUIClient& operator=(const SceneUIClient&) = delete;

    // Declares "SceneUIClient" under "SceneUI", made by the name "SceneUI", with its three script
    // methods, once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;

    void setSize(const ZEPH::Vector2& size) override;
    // Asks the GUI manager to load, unload or reload before the value is stored.
    void setLayoutFile(const ZEPH::String& layoutFile) override;
    void setUIScaleMode(std::int32_t mode) override;
    void onSceneUIChanged() override { requestUpdate(); }
    // Queues the deferred "update_scene_ui" once until it runs.
    void requestUpdate();
    // Takes the window as its layout: sized to its reference pixels at (0, 0), drawn into a new
    // target through a new context, shown by a new quad; null releases them. Another scene UI
    // showing the window lets it go first.
    void setLayoutWindow(CEGUI::Window* window) override;
    CEGUI::Window* getLayoutWindow() const override { return m_pLayoutWindow; }
    CEGUI::GUIContext* getLayoutEntity() const override { return m_pContext; }
    CEGUI::GUIContext* getLayoutContext() const override { return m_pContext; }
    float getWorldWidth() const override;
    float getWorldHeight() const override;
    bool isVisibleToCamera(ZEPH::Camera* camera) const override;
    // Fills and queues the quad.
    void render(float frame, ZEPH::Camera* camera) override;
    // The manager's call: the same with the active camera.
    void render() override;
    // The editor outline, in an editor world while in view and range.
    void renderOutline() override;
    void refreshLayoutSize() override;
    void onUISize() override { refreshLayoutSize(); }
    // The parent's position plus position turned by the parent's rotation, for a movable parent.
    ZEPH::Vector3 getUIWorldPosition() const override;
    ZEPH::Matrix4 getUIWorldMatrix() const override { return m_worldMatrix; }
    bool getIsTop() const override { return SceneUI::getIsTop(); }
    const ZEPH::String& getLayoutFile() const override { return SceneUI::getLayoutFile(); }

    // Stores the camera's and the parent's moves and asks for an update when they matter.
    void trackCameraAndParent(ZEPH::Camera* camera);
    // The "update_scene_ui" handler: the world matrix and the quad corners.
    void updateTransform();
    // The unrotated local box at the world position meets the frustum, nearer than rangeDistance.
    bool isInViewAndRange(ZEPH::Camera* camera) const;
    void updateEditorOutline();

    // World corners of the quad: (+w, +h), (+w, -h), (-w, -h), (-w, +h) in (right, up).
    const std::array<ZEPH::Vector3, 4>& getQuadCorners() const { return m_quadCorners; }
    const std::array<ZEPH::Vector3, 4>& getOutlineCorners() const { return m_outlineCorners; }
    const ZEPH::Vector2& getLayoutPixelSize() const { return m_layoutPixelSize; }
    const ZEPH::Box& getLocalBox() const { return m_localBox; }
    ZEPH::StandardRenderable* getQuad() const { return m_pQuad; }
    CEGUI::TextureTarget* getTarget() const { return m_pTarget; }
    std::int32_t getMaterialKind() const { return m_nMaterialKind; }
    bool isUpdatePending() const { return m_bUpdatePending; }
    // One quad's four vertices as the standard renderables hold them.
    using FilledVertices = std::array<std::uint8_t, 96>;

    bool hasMovableParent() const { return m_bHasMovableParent; }
    std::int32_t getParentKind() const { return m_nParentKind; }

private:
    void handleNotification(std::int32_t code);
    bool onLayoutDestruction(const CEGUI::EventArgs& args);
    // A window roots one GUI context: kept by two, the first to let go would leave the other's
    // window to the screen's context, and a scene UI that goes would drop the scripts' events on
    // a window still shown.
    void letOthersGo(CEGUI::Window* window);
    // Frees the quad, then the context and its target; the window stays the scripts'.
    void releaseLayout(bool windowGoing);
    void rebuildLocalBox();
    void takeParentKind(const Instance& parent);
    ZEPH::Texture* targetTexture() const;
    // The half sizes times the distance factor in scale mode 1 with a camera.
    void scaleWithDistance(float& halfWidth, float& halfHeight, const ZEPH::Vector3& centre) const;

    CEGUI::Window* m_pLayoutWindow = nullptr;
    CEGUI::GUIContext* m_pContext = nullptr;
    CEGUI::TextureTarget* m_pTarget = nullptr;
    // The engine texture the target draws into; it changes only when the target is sized.
    ZEPH::Texture* m_pTargetTexture = nullptr;
    ZEPH::StandardRenderable* m_pQuad = nullptr;
    std::int32_t m_nMaterialKind = 2;
    bool m_bUpdatePending = false;
    ZEPH::Matrix4 m_worldMatrix = ZEPH::Matrix4::IDENTITY;
    ZEPH::Matrix4 m_parentRotation = ZEPH::Matrix4::IDENTITY;
    std::array<ZEPH::Vector3, 4> m_quadCorners{};
    std::array<ZEPH::Vector3, 4> m_outlineCorners{};
    std::array<ZEPH::Vector3, 4> m_outlineLocalCorners{};
    ZEPH::Vector2 m_layoutPixelSize{0.0f, 0.0f};
    // The quad's half sizes as the last update made them.
    ZEPH::Vector2 m_halfSize{0.0f, 0.0f};
    FilledVertices m_filledVertices{};
    ZEPH::Box m_localBox;
    bool m_bHasMovableParent = false;
    bool m_bParentRotationChanged = false;
    std::int32_t m_nParentKind = EntityParent;
    ZEPH::Vector3 m_lastParentPosition;
    ZEPH::Vector3 m_lastParentRotation;
    ZEPH::Vector3 m_lastCameraPosition;
    float m_fLastCameraPitch = 0.0f;
    float m_fLastCameraYaw = 0.0f;
    CEGUI::Event::Connection m_destruction;
};
}
