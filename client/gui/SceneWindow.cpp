/*
 * Shows a GUI window as a textured quad in the world. The constructor gives the window a texture
 * target and a GUI context of its own; render then works out the placement for the current view,
 * writes the quad's corners and queues it with the tess manager. Order matters at both ends:
 * target, size, context and quad are made in turn, and on the way out the quad goes before the
 * texture and the context before the target. The window can be destroyed from elsewhere, so later
 * uses of it go through liveWindow.
 */
#include "client/gui/SceneWindow.h"

#include "client/gui/GUITexture.h"
#include "client/objectrender/BillboardQuads.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <CEGUI/GUIContext.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/TextureTarget.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <cmath>

namespace GUI
{
namespace
{
constexpr float DegreesToRadians = 0.01745329f;
constexpr std::uint32_t White = 0xFFFFFFFFu;
}

SceneWindow::SceneWindow(CEGUI::Window* window, const ZEPH::Vector3& position, const ZEPH::Vector3& rotation,
                         float width, float height, std::int32_t kind, std::int32_t entityId, std::int32_t flags)
    : m_fWidth(width)
    , m_fHeight(height)
    , m_pWindow(window)
    , m_nWindowSerial(window != nullptr ? window->getSerial() : 0)
    , m_placement{position, rotation, entityId, flags}
    , m_nMaterialKind(materialKind(kind, flags))
{
    if (m_pWindow != nullptr)
    {
        // Folds the relative part of the size into plain pixels, so the window's size no longer
        // depends on the surface it is laid out in.
        const CEGUI::Sizef pixels = pixelSize(*m_pWindow);
        m_pWindow->setSize(CEGUI::USize(CEGUI::UDim(0.0f, pixels.d_width), CEGUI::UDim(0.0f, pixels.d_height)));
    }
    CEGUI::System& system = CEGUI::System::getSingleton();
    m_pTarget = system.getRenderer()->createTextureTarget();
    declareTargetSize();
    // Made once the target has its size, so that the context's surface starts at it.
    m_pContext = &system.createGUIContext(*m_pTarget);
    if (m_pWindow != nullptr)
    {
        m_pContext->setRootWindow(m_pWindow);
        m_pWindow->setUsingAutoRenderingSurface(true);
    }
    // With CeguiExt::ContextDrawOnChange the context would draw only when changed; the package's
    // context redraws its target every frame.
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        m_pRenderable = tess->createStandardRenderable(targetTexture(), m_nMaterialKind);
}

SceneWindow::~SceneWindow()
{
    // Detached first, so the context does not keep as its root a window that the next step
    // destroys.
    m_pContext->setRootWindow(nullptr);
    // The window goes down with this object unless m_bKeepWindow is set or it is already gone.
    if (CEGUI::Window* window = liveWindow(); window != nullptr && !m_bKeepWindow)
        CEGUI::WindowManager::getSingleton().destroyWindow(window);
    // Queued or not, the quad must not outlive the texture it shows.
    if (m_pRenderable != nullptr)
        if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        {
            tess->removeFromRenderQueue(m_pRenderable);
            tess->destroyStandardRenderable(m_pRenderable);
        }
    // The context listens to its target: it goes first.
    CEGUI::System& system = CEGUI::System::getSingleton();
    system.destroyGUIContext(*m_pContext);
    system.getRenderer()->destroyTextureTarget(m_pTarget);
}

// Resolves the declared size against the reference screen, not against a parent: a width of scale
// 0.5 and offset 20 gives 20 plus half of ReferenceWidth.
CEGUI::Sizef SceneWindow::pixelSize(const CEGUI::Window& window)
{
    const CEGUI::URect& area = window.getArea();
    return CEGUI::Sizef((area.d_max.d_x.d_offset - area.d_min.d_x.d_offset) +
                            (area.d_max.d_x.d_scale - area.d_min.d_x.d_scale) * ReferenceWidth,
                        (area.d_max.d_y.d_offset - area.d_min.d_y.d_offset) +
                            (area.d_max.d_y.d_scale - area.d_min.d_y.d_scale) * ReferenceHeight);
}

// The low bit carries the second-material flag and the doubled kind sits above it: kind 4 gives 8
// + 3 = 11, or 12 with the flag. The mask keeps the result within 3 to 514, so kinds 256 apart
// share a value.
std::int32_t SceneWindow::materialKind(std::int32_t kind, std::int32_t flags)
{
    return (((kind * 2) & 511) | ((flags & FlagSecondMaterial) != 0 ? 1 : 0)) + 3;
}

ZEPH::Texture* SceneWindow::targetTexture() const
{
    // The renderer's targets draw into GUI textures; the engine texture changes with the size.
    return static_cast<const GUITexture&>(m_pTarget->getTexture()).getTexture();
}

// Null once the window is gone. A newer window that took over the same address has another serial
// and counts as gone too.
CEGUI::Window* SceneWindow::liveWindow() const
{
    // A script may destroy the window itself, or through another scene window showing it; the
    // serial is read only once the address names a live window.
    return m_pWindow != nullptr && CEGUI::WindowManager::getSingleton().isAlive(m_pWindow) &&
                   m_pWindow->getSerial() == m_nWindowSerial
               ? m_pWindow
               : nullptr;
}

// Needs m_pTarget. Without a live window the target is declared as zero by zero.
void SceneWindow::declareTargetSize()
{
    const CEGUI::Window* window = liveWindow();
    m_pTarget->declareRenderSize(window != nullptr ? pixelSize(*window) : CEGUI::Sizef(0.0f, 0.0f));
}

// A queued quad may still refer to the texture from before the size change, so it leaves the
// queue; the next render sets the current texture and queues it again.
void SceneWindow::onResize()
{
    declareTargetSize();
    if (m_pRenderable != nullptr)
        if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
            tess->removeFromRenderQueue(m_pRenderable);
}

// False means the window is not to be drawn for this view; transform is then the identity. The
// stored rotation is in radians, while the pose and view angles come in degrees.
bool SceneWindow::Placement::place(const SceneWindowView& view, ZEPH::Matrix4& transform) const
{
    ZEPH::Vector3 angles = rotation;
    ZEPH::Vector3 place = position;
    QUADRON::WorldWindowPlacement::EntityPose pose;
    // A missing entity leaves the stored place and angles in force.
    const bool followed = entityId >= 1 && view.poseOf && view.poseOf(entityId, pose);
    const ZEPH::Vector3 entityRadians = pose.degrees * DegreesToRadians;
    if (followed)
    {
        if ((flags & FlagEntityTransform) != 0)
        {
            // The stored place is an offset in the entity's frame.
            ZEPH::Matrix4 frame = ZEPH::Matrix4::IDENTITY;
            // Turns do not commute, so their order is part of the result. With an entity at (10,
            // 0, 0) that is not turned, a stored (0, 2, 0) lands at (10, 2, 0), the same as in the
            // branch below; the two differ once the entity turns.
            frame.setTranslation(pose.position);
            frame.rotateX(-entityRadians.x);
            frame.rotateZ(-entityRadians.z);
            frame.rotateY(-entityRadians.y);
            place = frame.transformAffine(place);
        }
        else
            place = place + pose.position;
    }

    transform = ZEPH::Matrix4::IDENTITY;
    if ((flags & FlagFaceCamera) != 0)
    {
        const ZEPH::Vector3 towards = place - view.cameraPosition;
        const float length = towards.length();
        // The share of the distance that is vertical, from 0 for level to 1 for straight above or
        // below: an offset of (3, 4, 0) has length 5 and gives 0.8. The length test avoids
        // dividing by zero when the camera sits on the window.
        const float vertical = length > 1e-8f ? std::fabs(towards.y) / length : std::fabs(towards.y);
        if (vertical > SteepestFacing)
            return false;
        // Taken from the view's own angles and not from the direction to the camera, so facing
        // windows in one view all stand parallel. The stored rotation and the entity's are
        // dropped.
        angles = ZEPH::Vector3(view.viewPitch * DegreesToRadians, -(view.viewYaw * DegreesToRadians), 0.0f);
    }
    else if (followed)
    {
        // The entity's yaw and roll always carry over to a following window, its pitch only on
        // request.
        angles.y -= entityRadians.y;
        angles.z -= entityRadians.z;
        if ((flags & FlagSubtractPitch) != 0)
            angles.x -= entityRadians.x;
    }
    transform = QUADRON::WorldWindowPlacement::anglesMatrix(angles, place);
    return true;
}

// Needs room for four vertices at out. The axes come from the matrix unnormalised, so its scale
// enlarges the quad. With the identity, width 4 and height 2, the corners are (2, 1), (2, -1),
// (-2, -1) and (-2, 1). The texture's u starts at the +across side and its v is 1 at the top;
// hitPanel maps pixels by the same layout, so the two must change together.
void SceneWindow::writeQuad(const ZEPH::Matrix4& transform, float width, float height, std::uint8_t* out)
{
    const ZEPH::Vector3 centre = transform.getTranslation();
    const ZEPH::Vector3 across = ZEPH::Vector3(transform[0], transform[1], transform[2]) * (width * 0.5f);
    const ZEPH::Vector3 up = ZEPH::Vector3(transform[4], transform[5], transform[6]) * (height * 0.5f);
    out = QUADRON::BillboardQuads::writeTexturedVertex(out, centre + across + up, White, 0.0f, 1.0f);
    out = QUADRON::BillboardQuads::writeTexturedVertex(out, centre + across - up, White, 0.0f, 0.0f);
    out = QUADRON::BillboardQuads::writeTexturedVertex(out, centre - across - up, White, 1.0f, 0.0f);
    QUADRON::BillboardQuads::writeTexturedVertex(out, centre - across + up, White, 1.0f, 1.0f);
}

bool SceneWindow::render(const SceneWindowView& view)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function, "SceneWindow::render");
    ZEPH::Matrix4 transform;
    const bool placed = m_placement.place(view, transform);
    // Stored even when nothing is drawn, so no placement from an earlier frame lingers.
    m_transform = placed ? transform : ZEPH::Matrix4::IDENTITY;
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (!placed || m_pRenderable == nullptr || tess == nullptr)
        return false;
    // Set anew on each draw, as the target's engine texture can change with its size.
    m_pRenderable->setTexture(targetTexture(), m_nMaterialKind);
    m_pRenderable->setMaxQuads(1);
    m_pRenderable->beginPolygon();
    std::uint8_t* out = QUADRON::BillboardQuads::takeQuad(*m_pRenderable);
    if (out == nullptr)
        return false;
    writeQuad(m_transform, m_fWidth, m_fHeight, out);
    m_pRenderable->endPolygon();
    tess->addStandardRenderable(m_pRenderable);
    return true;
}
}
