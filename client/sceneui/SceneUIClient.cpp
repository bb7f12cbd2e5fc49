/*
 * Shows a script-built CEGUI window as a quad in the world by drawing it into a texture of its
 * own. setLayoutWindow builds the chain of target, context and quad, and releaseLayout takes it
 * down when the window changes, is destroyed or the object ends. Placement runs apart from
 * drawing: render compares the camera and the parent with stored copies and requests a deferred
 * signal, whose handler updateTransform computes the matrix and half sizes that later renders turn
 * into vertices. A change noticed during a render therefore shows once that signal has run.
 */
#include "client/sceneui/SceneUIClient.h"

#include "client/debug/DebugDraw.h"
#include "client/gui/GUIManager.h"
#include "client/gui/GUITexture.h"
#include "client/gui/SceneWindow.h"
#include "client/objectrender/BillboardQuads.h"
#include "client/twin/ClientTwin.h"
#include "client/world/Quadron.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Frustum.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessRenderables.h"
#include "logic/instance/Signal.h"
#include "logic/movable/MovableNode.h"
#include "logic/world/World.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/Quaternion.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Window.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace QUADRON
{
namespace
{
constexpr float DegreesToRadians = 0.01745329f;
constexpr std::int32_t ParentChangedCode = 11;
// Start value of the stored positions and rotation: it differs from any real one, so the first
// comparison counts as a change. It must not enter a distance, which it would make infinite.
const ZEPH::Vector3 Unseen(FLT_MAX, FLT_MAX, FLT_MAX);

SceneUIClient::ViewAngles clientView()
{
    SceneUIClient::ViewAngles view;
    if (const Quadron* quadron = Quadron::Instance())
    {
        view.pitch = quadron->viewerRenderPitch(1.0f);
        view.yaw = quadron->viewerRenderYaw(1.0f);
        view.personView = quadron->getPersonView();
    }
    return view;
}

SceneUIClient::ViewReader& viewReader()
{
    static SceneUIClient::ViewReader s_reader = &clientView;
    return s_reader;
}

bool inEditor()
{
    const World* world = World::get();
    return world != nullptr && world->checkEditor(-1);
}

// Elements 0 to 2 of the frame are its right axis and 4 to 6 its up axis. With an identity frame
// and halves 2 and 1 the corners are (2, 1), (2, -1), (-2, -1) and (-2, 1).
std::array<ZEPH::Vector3, 4> quadCorners(const ZEPH::Matrix4& frame, float halfWidth, float halfHeight)
{
    const ZEPH::Vector3 centre = frame.getTranslation();
    const ZEPH::Vector3 right = ZEPH::Vector3(frame[0], frame[1], frame[2]) * halfWidth;
    const ZEPH::Vector3 up = ZEPH::Vector3(frame[4], frame[5], frame[6]) * halfHeight;
    return {centre + right + up, centre + right - up, centre - right - up, centre - right + up};
}
}

void SceneUIClient::setViewReader(ViewReader reader) { viewReader() = reader != nullptr ? reader : &clientView; }

SceneUIClient::SceneUIClient()
    : m_lastParentPosition(Unseen)
    , m_lastParentRotation(Unseen)
    , m_lastCameraPosition(Unseen)
{
    // The pending flag falls only after the placement is done, so all requests made since the
    // signal was queued are served by this one run.
    connect(Signals::update_scene_ui, [this](const ZEPH::String&, const Variant* const*, std::int32_t) {
        updateTransform();
        m_bUpdatePending = false;
    });
    if (GUI::GUIManager* manager = GUI::GUIManager::Instance())
        manager->registerSceneUI(getRuntimeID(), this);
}

SceneUIClient::~SceneUIClient()
{
    // The manager forgets the layout's subscriptions while the window is still known here.
    if (GUI::GUIManager* manager = GUI::GUIManager::Instance())
        manager->unregisterSceneUI(getRuntimeID());
    // The window may live on with the scripts, so its destruction event must stop pointing at this
    // object.
    releaseLayout(false);
}

QUADRON_DEFINE_INSTANCE_TYPE(SceneUIClient, SceneUI, "SceneUIClient")

void SceneUIClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<SceneUI>(*this, code, reversed, &SceneUIClient::handleNotification);
}

// Takes a fresh copy of the new parent's position and rotation, because updateTransform reads the
// copies and not the parent. The changed flag makes it rebuild the parent matrix even if the new
// parent has the same angles as the old one.
void SceneUIClient::handleNotification(std::int32_t code)
{
    if (code != ParentChangedCode)
        return;
    if (MovableNode* parent = MovableNode::fromInstance(getParent()))
    {
        m_bHasMovableParent = true;
        m_lastParentPosition = parent->getPosition();
        m_lastParentRotation = parent->getRotation();
        m_bParentRotationChanged = true;
        // The new parent's own kind turns the panel from the first update, not the previous one's.
        takeParentKind(*parent);
    }
    else
        // The panel stands at its own position, not at a parent it no longer has.
        m_bHasMovableParent = false;
    requestUpdate();
}

void SceneUIClient::setSize(const ZEPH::Vector2& size)
{
    const ZEPH::Vector2 before = getSize();
    // The base calls the update through the hook; the box and outline must be ready for it.
    SceneUI::setSize(size);
    // Compares what the base stored, not the argument, so a call that leaves the size as it was
    // rebuilds nothing.
    if (before.x != getSize().x || before.y != getSize().y)
    {
        rebuildLocalBox();
        updateEditorOutline();
    }
}

void SceneUIClient::setLayoutFile(const ZEPH::String& layoutFile)
{
    if (layoutFile == getLayoutFile())
        return;
    // The base still holds the old name here, which is how the manager gets both the old and the
    // new one. After the base call the old name would be lost.
    if (GUI::GUIManager* manager = GUI::GUIManager::Instance())
        manager->notifySceneUILayoutChange(getRuntimeID(), getLayoutFile(), layoutFile);
    SceneUI::setLayoutFile(layoutFile);
}

void SceneUIClient::setUIScaleMode(std::int32_t mode)
{
    updateEditorOutline();
    SceneUI::setUIScaleMode(mode);
}

void SceneUIClient::requestUpdate()
{
    if (m_bUpdatePending)
        return;
    // The signal has to be deferred. Were the handler run inside this call, it would clear the
    // flag before the next line sets it, and no later request would get through.
    emitSignalDeferred(Signals::update_scene_ui);
    m_bUpdatePending = true;
}

// The depth takes the longer side, so a panel turned a quarter about X or Y still fits the
// unrotated box. A size of 4 by 2 gives half extents of 2, 1 and 2.
void SceneUIClient::rebuildLocalBox()
{
    const ZEPH::Vector2& size = getSize();
    const float halfDepth = std::max(size.x, size.y) * 0.5f;
    const ZEPH::Vector3 half(size.x * 0.5f, size.y * 0.5f, halfDepth);
    m_localBox.setExtents(-half, half);
}

// Needs a target: both callers make or check it first. The cast relies on the renderer's textures
// being GUITexture objects.
ZEPH::Texture* SceneUIClient::targetTexture() const
{
    return static_cast<const GUI::GUITexture&>(m_pTarget->getTexture()).getTexture();
}

// Can be called again at no cost: each handle is cleared once released, so a second call finds
// nothing to free. m_pLayoutWindow is left to the callers, which set it themselves.
void SceneUIClient::releaseLayout(bool windowGoing)
{
    // While its window fires the event, the connection must not be cut: the event is walking
    // its slots. It goes with the window's events.
    if (!windowGoing && m_destruction.isValid())
        m_destruction->disconnect();
    m_destruction = CEGUI::Event::Connection();
    if (m_pQuad != nullptr)
    {
        // Queued or not, the quad must not outlive the texture it shows.
        if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        {
            tess->removeFromRenderQueue(m_pQuad);
            tess->destroyStandardRenderable(m_pQuad);
        }
        m_pQuad = nullptr;
    }
    if (m_pContext == nullptr)
        return;
    m_pContext->setRootWindow(nullptr);
    // A handler of the layout's drawing may let it go while the library draws the context.
    const auto release = [context = m_pContext, target = m_pTarget] {
        CEGUI::System* system = CEGUI::System::getSingletonPtr();
        // By the time this runs the GUI system or the context may be gone already, and destroying
        // the context twice would touch freed memory.
        if (system == nullptr || !system->isGUIContextAlive(context))
            return;
        // The context listens to its target: it goes first.
        system->destroyGUIContext(*context);
        system->getRenderer()->destroyTextureTarget(target);
    };
    if (GUI::GUIManager* manager = GUI::GUIManager::Instance())
        manager->releaseAfterSceneWalk(release);
    else
        release();
    // Cleared at once, even if the release itself waits, so that setLayoutWindow can build the
    // next layout straight away and render skips this one.
    m_pContext = nullptr;
    m_pTarget = nullptr;
    m_pTargetTexture = nullptr;
    m_layoutPixelSize = ZEPH::Vector2(0.0f, 0.0f);
}

void SceneUIClient::letOthersGo(CEGUI::Window* window)
{
    GUI::GUIManager* manager = GUI::GUIManager::Instance();
    if (window == nullptr || manager == nullptr)
        return;
    // The nested call cannot recurse further: it passes null, for which letOthersGo returns before
    // the loop.
    for (const auto& [id, sceneUI] : manager->getSceneUIs())
        if (sceneUI != this && sceneUI->getLayoutWindow() == window)
            sceneUI->setLayoutWindow(nullptr);
}

void SceneUIClient::setLayoutWindow(CEGUI::Window* window)
{
    // A second window without a clear first takes the place of the first one's context too.
    releaseLayout(false);
    letOthersGo(window);
    // Stored even when there is no GUI system. The context and quad then stay null, and render
    // returns early.
    m_pLayoutWindow = window;
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (window == nullptr || system == nullptr)
        return;
    // The quad carries all turning in the world, so the layout itself is drawn upright in its
    // texture.
    window->setRotation(CEGUI::Quaternion::IDENTITY);
    const CEGUI::Sizef pixels = GUI::SceneWindow::pixelSize(*window);
    window->setArea(CEGUI::UVector2(CEGUI::UDim(0.0f, 0.0f), CEGUI::UDim(0.0f, 0.0f)),
                    CEGUI::USize(CEGUI::UDim(0.0f, pixels.d_width), CEGUI::UDim(0.0f, pixels.d_height)));
    // Measured again after the area is set, so that the target and the world size follow the size
    // the window ends up with.
    const CEGUI::Sizef shown = GUI::SceneWindow::pixelSize(*window);
    m_layoutPixelSize = ZEPH::Vector2(shown.d_width, shown.d_height);

    m_pTarget = system->getRenderer()->createTextureTarget();
    m_pTarget->declareRenderSize(shown);
    // Read only after the size is declared, because sizing the target can change its texture.
    m_pTargetTexture = targetTexture();
    // Made once the target has its size, so that the context's surface starts at it. With
    // CeguiExt::ContextDrawOnChange the context would draw only when changed; the package's
    // context redraws its target every frame.
    m_pContext = &system->createGUIContext(*m_pTarget);
    m_pContext->setRootWindow(window);
    window->setUsingAutoRenderingSurface(true);

    m_nMaterialKind = getIsTop() ? MaterialKindTop : MaterialKindInWorld;
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        m_pQuad = tess->createStandardRenderable(m_pTargetTexture, m_nMaterialKind);
    // The handler is bound to this object, so the connection is kept for releaseLayout to cut if
    // the object goes before the window.
    m_destruction = window->subscribeEvent(CEGUI::Window::EventDestructionStarted,
                                           CEGUI::Event::Subscriber(&SceneUIClient::onLayoutDestruction, this));
    requestUpdate();
}

bool SceneUIClient::onLayoutDestruction(const CEGUI::EventArgs&)
{
    // The window is going: a context left with it as its root, or a later clear, would reach it
    // once freed.
    releaseLayout(true);
    m_pLayoutWindow = nullptr;
    return true;
}

// An unstretched layout takes its width from its pixels: 400 pixels give 4 world units. The set
// size is used when stretching, or while no layout is held and both pixel sizes are zero.
float SceneUIClient::getWorldWidth() const
{
    if (!getStretch() && (m_layoutPixelSize.x != 0.0f || m_layoutPixelSize.y != 0.0f))
        return m_layoutPixelSize.x * WorldUnitsPerPixel;
    return getSize().x;
}

float SceneUIClient::getWorldHeight() const
{
    if (!getStretch() && (m_layoutPixelSize.x != 0.0f || m_layoutPixelSize.y != 0.0f))
        return m_layoutPixelSize.y * WorldUnitsPerPixel;
    return getSize().y;
}

bool SceneUIClient::isVisibleToCamera(ZEPH::Camera* camera) const
{
    return m_pLayoutWindow != nullptr && camera != nullptr && isInViewAndRange(camera);
}

bool SceneUIClient::isInViewAndRange(ZEPH::Camera* camera) const
{
    if (camera == nullptr)
        return false;
    const ZEPH::Vector3 position = getUIWorldPosition();
    if (!m_localBox.isValid)
        return false;
    // The box is only moved to the world position, not turned, which is why its depth has to allow
    // for a turned panel.
    const ZEPH::Box box(m_localBox.vMin + position, m_localBox.vMax + position);
    // The camera's planes of its last update, as the frustum of its view-projection would make them.
    if (!ZEPH::Frustum::planesMeetBox(camera->getFrustumPlanes(), box))
        return false;
    const float distance = position.distance(camera->getPosition());
    // The range itself is already outside: with a range of 50, a panel at 49.9 passes and one at
    // 50 does not.
    return distance >= 0.0f && distance < getRangeDistance();
}

ZEPH::Vector3 SceneUIClient::getUIWorldPosition() const
{
    // Reads the parent's position as it is now, but turns the offset with the matrix of the last
    // update.
    if (MovableNode* parent = MovableNode::fromInstance(getParent()))
        return parent->getPosition() + m_parentRotation.transformDirection(getPosition());
    return getPosition();
}

void SceneUIClient::trackCameraAndParent(ZEPH::Camera* camera)
{
    const ViewAngles view = viewReader()();
    // Without a camera the last eye position stands in, so only a change of the view angles can
    // count.
    const ZEPH::Vector3 eye = camera != nullptr ? camera->getPosition() : m_lastCameraPosition;
    if (eye != m_lastCameraPosition || view.pitch != m_fLastCameraPitch || view.yaw != m_fLastCameraYaw)
    {
        m_lastCameraPosition = eye;
        m_fLastCameraPitch = view.pitch;
        m_fLastCameraYaw = view.yaw;
        // The new values are stored above in every case, but only a panel that faces the camera or
        // scales with distance depends on them for its placement.
        if (getIsFaceCamera() || getUIScaleMode() == NotScaledWithDistance)
            requestUpdate();
    }
    MovableNode* parent = MovableNode::fromInstance(getParent());
    if (parent == nullptr)
        return;
    const ZEPH::Vector3 position = parent->getPosition();
    if (position != m_lastParentPosition)
    {
        m_lastParentPosition = position;
        requestUpdate();
    }
    const ZEPH::Vector3 rotation = parent->getRotation();
    // While locked, the new rotation is not stored. The difference therefore remains, and the
    // first call after unlocking picks it up.
    if (rotation != m_lastParentRotation && !getIsLock())
    {
        takeParentKind(*parent);
        m_bParentRotationChanged = true;
        m_lastParentRotation = rotation;
        requestUpdate();
    }
}

// The kind decides the sign of the yaw in updateTransform, so it is taken again along with each
// new parent or rotation.
void SceneUIClient::takeParentKind(const Instance& parent)
{
    // Another kind of parent keeps the kind it had.
    const ZEPH::String& type = parent.getTypeNameText();
    if (type == "EntityClient")
        m_nParentKind = EntityParent;
    else if (type == "PartClient")
        m_nParentKind = PartParent;
}

void SceneUIClient::scaleWithDistance(float& halfWidth, float& halfHeight, const ZEPH::Vector3& centre) const
{
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    // Mode 1 is the one that grows with the distance, keeping the apparent size.
    if (camera == nullptr || getUIScaleMode() != NotScaledWithDistance)
        return;
    const float fov = camera->getFov();
    // Before the camera was first tracked the last position is the largest float, and the
    // distance to it would make the quad infinite: the first frame of a new panel would be lost.
    const ZEPH::Vector3& eye = m_lastCameraPosition == Unseen ? camera->getPosition() : m_lastCameraPosition;
    // With a fov value of 1, a distance of 7.2 gives a factor of about 1 and a distance of 14.4
    // about 2, so a panel twice as far is drawn twice as large.
    const float factor = centre.distance(eye) * fov * fov * DistanceScale;
    halfWidth *= factor;
    halfHeight *= factor;
}

void SceneUIClient::updateTransform()
{
    const ZEPH::Vector3& offset = getPosition();
    ZEPH::Vector3 centre = offset;
    m_worldMatrix = ZEPH::Matrix4::IDENTITY;
    if (m_bHasMovableParent)
    {
        // A locked panel follows the parent's position only: its offset is not turned and the
        // matrix stays identity.
        if (getIsLock())
            centre = m_lastParentPosition + offset;
        else
        {
            // The matrix is kept between updates and rebuilt only after a rotation or parent
            // change. It starts from identity, as the turns would otherwise add to the previous
            // ones.
            if (m_bParentRotationChanged)
            {
                m_bParentRotationChanged = false;
                const ZEPH::Vector3 radians = m_lastParentRotation * DegreesToRadians;
                m_parentRotation = ZEPH::Matrix4::IDENTITY;
                // The two kinds turn in opposite directions: a yaw of 90 degrees becomes -90 for
                // an entity and +90 for a part. Pitch and roll are applied alike.
                if (m_nParentKind == EntityParent)
                    m_parentRotation.rotateY(-radians.y);
                else if (m_nParentKind == PartParent)
                    m_parentRotation.rotateY(radians.y);
                m_parentRotation.rotateX(radians.x);
                m_parentRotation.rotateZ(radians.z);
            }
            centre = m_lastParentPosition + m_parentRotation.transformDirection(offset);
            m_worldMatrix = m_parentRotation;
        }
    }

    float halfWidth = getWorldWidth() * 0.5f;
    float halfHeight = getWorldHeight() * 0.5f;
    // Comes after the centre is final, because the factor depends on the distance from it to the
    // eye.
    scaleWithDistance(halfWidth, halfHeight, centre);

    if (getIsFaceCamera())
    {
        if (ZEPH::Camera::getActiveCamera() != nullptr)
        {
            // Facing the camera drops the parent's turn from the matrix, but the centre keeps it,
            // so the panel still orbits with its parent.
            m_worldMatrix = ZEPH::Matrix4::IDENTITY;
            if (viewReader()().personView == 2)
            {
                // This view looks from the opposite side. With yaw 30 and pitch 10 the turns are
                // 150 and -10 degrees here, and -30 and 10 in the other views.
                m_worldMatrix.rotateY((180.0f - m_fLastCameraYaw) * DegreesToRadians);
                m_worldMatrix.rotateX(-(m_fLastCameraPitch * DegreesToRadians));
            }
            else
            {
                m_worldMatrix.rotateY(-(m_fLastCameraYaw * DegreesToRadians));
                m_worldMatrix.rotateX(m_fLastCameraPitch * DegreesToRadians);
            }
        }
    }
    else
    {
        // The panel's own rotation is applied on top of the parent's turn already in the matrix.
        const ZEPH::Vector3& rotation = getRotation();
        m_worldMatrix.rotateY(rotation.y * DegreesToRadians);
        m_worldMatrix.rotateX(rotation.x * DegreesToRadians);
        m_worldMatrix.rotateZ(rotation.z * DegreesToRadians);
    }
    // The centre is put in after all the turns, so that they are about the middle of the panel.
    m_worldMatrix.setTranslation(m_worldMatrix.getTranslation() + centre);
    m_halfSize = ZEPH::Vector2(halfWidth, halfHeight);
    m_quadCorners = quadCorners(m_worldMatrix, halfWidth, halfHeight);
}

void SceneUIClient::render()
{
    render(0.0f, ZEPH::Camera::getActiveCamera());
}

// render copies the vertices as raw bytes, so both sizes must agree: 96 bytes, or four vertices of
// 24.
static_assert(ZEPH::StandardRenderable::QuadBytes == sizeof(SceneUIClient::FilledVertices));

void SceneUIClient::render(float, ZEPH::Camera* camera)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "SceneUIClient::render");
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (m_pContext == nullptr || camera == nullptr || m_pQuad == nullptr || tess == nullptr)
        return;
    // May request a new placement, but that is deferred: the vertices below still use the matrix
    // of the last update.
    trackCameraAndParent(camera);
    // Read at every render, so a change of the top setting takes effect without building a new
    // quad.
    m_nMaterialKind = getIsTop() ? MaterialKindTop : MaterialKindInWorld;
    m_pQuad->setTexture(m_pTargetTexture, m_nMaterialKind);
    // The same corners, order and texture coordinates as a scene window's quad.
    FilledVertices vertices;
    GUI::SceneWindow::writeQuad(m_worldMatrix, m_halfSize.x * 2.0f, m_halfSize.y * 2.0f, vertices.data());
    // A filled quad keeps its one-quad buffer: rewritten in place when it moved, as it stands when
    // not. A new buffer a panel a frame is what many panels would cost.
    const bool filled = m_pQuad->vertexBuffer != nullptr && m_pQuad->quadCount == 1;
    // The rewrite is tried only for a filled quad whose bytes differ. An unfilled quad, or a
    // rewrite that fails, goes through the full refill, and an unchanged one skips both.
    if (!filled || (vertices != m_filledVertices &&
                    !ZEPH::TessGPUBuffers::rewrite(m_pQuad->vertexBuffer, vertices.data(), vertices.size())))
    {
        m_pQuad->setMaxQuads(1);
        m_pQuad->beginPolygon();
        std::uint8_t* out = BillboardQuads::takeQuad(*m_pQuad);
        // Leaves m_filledVertices as it was, so it goes on describing the last vertices that were
        // stored.
        if (out == nullptr)
            return;
        std::memcpy(out, vertices.data(), vertices.size());
        m_pQuad->endPolygon();
    }
    m_filledVertices = vertices;
    tess->addStandardRenderable(m_pQuad);
}

void SceneUIClient::updateEditorOutline()
{
    if (!inEditor())
        return;
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    trackCameraAndParent(camera);
    // Built from the set size and not from the layout's pixels, so the outline can differ from the
    // quad of an unstretched layout.
    float a = getSize().x * 0.5f;
    float b = getSize().y * 0.5f;
    if (camera != nullptr && getUIScaleMode() == NotScaledWithDistance)
    {
        const float fov = camera->getFov();
        const float factor = getUIWorldPosition().distance(camera->getPosition()) * fov * fov * DistanceScale;
        a *= factor;
        b *= factor;
    }
    m_outlineLocalCorners = {ZEPH::Vector3(a, b, 0.0f), ZEPH::Vector3(a, -b, 0.0f), ZEPH::Vector3(-a, -b, 0.0f),
                             ZEPH::Vector3(-a, b, 0.0f)};
    // The local corners lie flat around the origin, and the world matrix of the last update turns
    // and places them.
    for (std::size_t i = 0; i < m_outlineCorners.size(); ++i)
        m_outlineCorners[i] = m_worldMatrix.transformAffine(m_outlineLocalCorners[i]);
}

void SceneUIClient::renderOutline()
{
    if (!inEditor() || !isInViewAndRange(ZEPH::Camera::getActiveCamera()))
        return;
    updateEditorOutline();
    DebugDraw* draw = DebugDraw::Instance();
    if (draw == nullptr)
        return;
    // The remainder closes the loop: after corner 3 the index returns to 0, giving four lines.
    for (std::size_t i = 0; i < m_outlineCorners.size(); ++i)
        draw->drawLine(m_outlineCorners[i], m_outlineCorners[(i + 1) % m_outlineCorners.size()], OutlineColour);
}

void SceneUIClient::refreshLayoutSize()
{
    if (m_pLayoutWindow == nullptr || m_pTarget == nullptr)
        return;
    m_pTarget->declareRenderSize(CEGUI::Sizef(m_layoutPixelSize.x, m_layoutPixelSize.y));
    // Sizing may have given the target another texture, so the stored pointer is read again. A
    // quad already queued would still show the old one, so it leaves the queue until the next
    // render sets the texture and adds it back.
    m_pTargetTexture = targetTexture();
    if (m_pQuad != nullptr)
        if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
            tess->removeFromRenderQueue(m_pQuad);
}
}
