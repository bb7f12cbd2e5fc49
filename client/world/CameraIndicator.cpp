/*
 * Turns clicks on a small cube and the arrows around it into gradual turns of the viewer, and
 * draws that cube as the viewer's angles would show it. A mouse release on the pressed spot only
 * sets target angles; update() then moves the current angles towards them frame by frame and
 * writes them to the Quadron viewer. The indicator camera is placed from the viewer's angles, not
 * from the targets, so a turn made elsewhere shows on the cube as well. Picking, hovering and the
 * labels all rely on that camera's matrices, so within a frame the camera has to be placed before
 * the parts.
 */
#include "client/world/CameraIndicator.h"

#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/math/Ray.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "logic/world/GameSettings.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// The pick box runs from -0.5 to 0.5 on each axis, so the middle band covers the central half of a
// face and leaves a quarter on either side for edges and corners.
constexpr float kBand = 0.25f;
constexpr float kDefaultFov = 1.0471976f;
const ZEPH::Vector3 kCubeScale(10.0f, 10.0f, 10.0f);
CameraIndicator* g_pInstance = nullptr;

// -1 below the middle band, +1 above it, 0 within it.
int bandOf(float coordinate) { return coordinate < -kBand ? -1 : coordinate > kBand ? 1 : 0; }

// Of the three, the value for the low, middle or high band.
float byBand(int band, float low, float middle, float high) { return band < 0 ? low : band > 0 ? high : middle; }

// The angle snapped to a multiple of 90: the whole-degree remainder dropped, one step more when
// it exceeds 45 either way. In floats, as scripts set the viewer's angles to any number: one past
// the int range snaps as well, and one that is no number snaps to 0.
float snapToQuarter(float degrees)
{
    if (std::isnan(degrees))
        return 0.0f;
    // Dropping the fraction first shifts the turning point: 135.9 becomes 135, leaves 45 and snaps
    // to 90, while 136 leaves 46 and snaps to 180. Negative angles mirror this, -136 giving -180.
    const float whole = std::trunc(degrees);
    // fmod of an infinite value is no number, so an infinite angle takes a remainder of 0 and is
    // returned as it is.
    const float remainder = std::isfinite(whole) ? std::fmod(whole, 90.0f) : 0.0f;
    float snapped = whole - remainder;
    if (remainder > 45.0f)
        snapped += 90.0f;
    else if (remainder < -45.0f)
        snapped -= 90.0f;
    return snapped;
}

// The viewer the indicator turns: the client world object's target and previous angles.
struct ViewerAngles
{
    float yaw = 0.0f;
    float pitch = 0.0f;
};

// Without a Quadron instance both angles read as 0, which puts the indicator camera straight in
// front of the cube.
ViewerAngles viewerAngles()
{
    const Quadron* quadron = Quadron::Instance();
    return quadron != nullptr ? ViewerAngles{quadron->viewerTo.yaw, quadron->viewerTo.pitch} : ViewerAngles{};
}

// Target and previous angle get the same value, so no difference is left between them and the pace
// of the turn is set by rotateStep alone.
void turnViewerYaw(float yaw)
{
    if (Quadron* quadron = Quadron::Instance())
        quadron->viewerTo.yaw = quadron->viewerFrom.yaw = yaw;
}

void turnViewerPitch(float pitch)
{
    if (Quadron* quadron = Quadron::Instance())
        quadron->viewerTo.pitch = quadron->viewerFrom.pitch = pitch;
}

// False as well while there is no Quadron instance or it has no game settings.
bool locksSlideScreen()
{
    const Quadron* quadron = Quadron::Instance();
    return quadron != nullptr && quadron->gameSettings != nullptr && quadron->gameSettings->isLockSlideScreen();
}
}

// The order must match PartIndex, since the constructor looks up each part's mesh by its index.
const std::array<const char*, CameraIndicator::PartCount> CameraIndicator::MeshNames = {
    "modeld_indicator_cube.mesh",     "modeld_indicator_triangle.mesh", "modeld_indicator_coordinate.mesh",
    "modeld_indicator_triangle_high.mesh", "modeld_indicator_angle.mesh", "modeld_indicator_edge.mesh",
    "indicator_highpart_face.mesh",   "indicator_x.mesh",               "indicator_y.mesh",
    "indicator_z.mesh"};

CameraIndicator::CameraIndicator()
{
    // The engine's cameras are the root's to make; without them the indicator keeps its own.
    ZEPH::CameraManager* cameras = ZEPH::CameraManager::Instance();
    // Only the field of view is taken from the main camera, once, here; a later change to it does
    // not reach the indicator.
    const ZEPH::Camera* main = cameras != nullptr ? cameras->getMainCamera() : nullptr;
    if (cameras != nullptr)
    {
        m_pCamera = cameras->createCamera(CameraName, ZEPH::Camera::Perspective, false);
    }
    else
    {
        m_pOwnCamera = std::make_unique<ZEPH::Camera>(ZEPH::Camera::Perspective, false);
        m_pOwnCamera->setName(CameraName);
        m_pCamera = m_pOwnCamera.get();
    }
    // Watched through a weak handle because the manager's camera is not owned here and can go
    // first; m_pCamera alone would not show that.
    m_cameraLifetime = m_pCamera->getLifetimeHandle();
    m_pCamera->setFov(main != nullptr ? main->getFov() : kDefaultFov);
    m_pCamera->setWidth(10);
    m_pCamera->setHeight(10);
    m_pCamera->setAspectRatio(1.0f);
    m_pCamera->setPosition(m_cameraPosition);
    m_pCamera->setDirection(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
    m_pCamera->setFarClip(30.0f);
    m_pCamera->setNearClip(2.0f);
    m_pCamera->update();

    // Every index below PartCount must be made here, as update() and placeParts() go through the
    // whole array without a null check.
    const auto make = [this](PartIndex index, const ZEPH::Vector3& scale, const ZEPH::Vector3& position) {
        m_parts[index] = std::make_unique<CameraIndicatorPart>(MeshNames[index], scale, position);
    };
    make(Cube, kCubeScale, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    make(Triangles, ZEPH::Vector3(12.0f, 12.0f, 1.0f), ZEPH::Vector3(0.0f, 0.0f, -0.05f));
    make(TriangleHighlight, ZEPH::Vector3(0.24f, 0.24f, 1.0f), ZEPH::Vector3(0.0f, 0.0f, -2.5f));
    make(Coordinate, kCubeScale, ZEPH::Vector3(0.6f, -0.6f, 0.6f));
    for (const PartIndex label : {LabelX, LabelY, LabelZ})
        make(label, ZEPH::Vector3(2.0f, 2.0f, 2.0f), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    for (const PartIndex highlight : {Corner, Edge, FaceHighlight})
    {
        make(highlight, kCubeScale, ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        m_parts[highlight]->setVisible(false);
    }
    for (const PartIndex tinted : {TriangleHighlight, Corner, Edge, FaceHighlight})
        m_parts[tinted]->setTint(HighlightTint);
    m_parts[Triangles]->setVisible(false);
    m_parts[TriangleHighlight]->setVisible(false);
    // Taken while the camera still stands at its starting place, (0, 0, 5) looking along -z. The
    // arrows are drawn with this matrix, so they stay put on screen while the cube turns.
    m_storedViewProjection = m_pCamera->getViewProjectionMatrix();
    g_pInstance = this;
}

CameraIndicator::~CameraIndicator()
{
    // A newer indicator may have taken the pointer over by now; it must not be cleared by the
    // older one's end.
    if (g_pInstance == this)
        g_pInstance = nullptr;
}

CameraIndicator* CameraIndicator::Instance() { return g_pInstance; }

void CameraIndicator::update()
{
    // Once the camera is gone, m_pCamera dangles, so this test has to precede each use of it
    // below.
    if (!m_bShown || m_cameraLifetime.expired())
        return;
    fitViewport();
    // Turning comes before placeCamera, which reads back the viewer angles written here; the other
    // way round the cube would lag the viewer by a frame. Queuing comes last, when visibility and
    // transforms are settled.
    if (!m_bYawDone || !m_bPitchDone)
        rotateStep();
    placeCamera();
    turnLabels();
    placeParts();
    for (const std::unique_ptr<CameraIndicatorPart>& part : m_parts)
        part->addToEditorQueue();
}

void CameraIndicator::fitViewport()
{
    // The viewport is copied, so without a renderer the indicator carries on with the last one it
    // saw or was given.
    const ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer != nullptr && renderer->getDefaultViewport() != nullptr)
        m_mainViewport = *renderer->getDefaultViewport();
    // A quarter of the shorter side: 1920 by 1080 gives a square of 270. The division is in whole
    // numbers, so a side under 4 pixels gives 0, which pickCube and arrowAt check before dividing.
    const std::uint32_t side = std::min(m_mainViewport.getWidth(), m_mainViewport.getHeight()) / SizeDivisor;
    m_viewport.resize(m_mainViewport.getLeft(), m_mainViewport.getTop(), side, side);
}

void CameraIndicator::rotateStep()
{
    // Moves the current yaw towards its target the short way round. For current 350 and target 0
    // the target becomes 360, and the first step goes to 351. Pitch has no such wrap.
    m_fCurrentYaw = std::fmod(m_fCurrentYaw, 360.0f);
    // The short way round: 350 to 0 turns through 360.
    if (m_fTargetYaw - m_fCurrentYaw > 180.0f)
        m_fTargetYaw -= 360.0f;
    else if (m_fCurrentYaw - m_fTargetYaw > 180.0f)
        m_fTargetYaw += 360.0f;
    // Tested before stepping, so the flag turns true in the frame after the last step. The angle
    // is not set to the target at the end and may rest up to a degree short of it.
    m_bYawDone = std::fabs(m_fTargetYaw - m_fCurrentYaw) <= DoneWithin;
    m_bPitchDone = std::fabs(m_fTargetPitch - m_fCurrentPitch) <= DoneWithin;
    if (!m_bYawDone)
    {
        // Each step covers a tenth of what is left, so the turn slows as it nears the end: 90
        // degrees shrink to under 1 after 43 steps.
        m_fCurrentYaw += (m_fTargetYaw - m_fCurrentYaw) * TurnFraction;
        turnViewerYaw(m_fCurrentYaw);
    }
    if (!m_bPitchDone)
    {
        m_fCurrentPitch += (m_fTargetPitch - m_fCurrentPitch) * TurnFraction;
        turnViewerPitch(m_fCurrentPitch);
    }
}

void CameraIndicator::placeCamera()
{
    const ViewerAngles viewer = viewerAngles();
    // Never straight down or up.
    float h = viewer.pitch / 180.0f;
    // At exactly 90 degrees the view direction would be parallel to the up vector and leave the
    // camera's roll undefined. Taking 0.01 of a half turn off makes 90 into 88.2; PolePitch,
    // 89.99, stays under the limit and passes unchanged.
    if (h >= 0.5f)
        h -= 0.01f;
    else if (h <= -0.5f)
        h += 0.01f;
    const float yaw = viewer.yaw / 180.0f * kPi;
    // A point on a sphere around the origin. Yaw 90 with pitch 0 gives (-5, 0, 0), facing the
    // cube's -x side, and a positive pitch lifts the camera above it. The target yaws in clickCube
    // depend on these signs.
    m_cameraPosition = ZEPH::Vector3(std::sin(-yaw) * std::cos(h * kPi) * CameraDistance,
                                     std::sin(h * kPi) * CameraDistance,
                                     std::cos(yaw) * std::cos(h * kPi) * CameraDistance);
    m_pCamera->setPosition(m_cameraPosition);
    m_pCamera->setUp(ZEPH::Vector3(0.0f, 1.0f, 0.0f));
    m_pCamera->setTarget(m_parts[Cube]->getPosition());
    m_pCamera->update();
}

void CameraIndicator::turnLabels()
{
    // The turn that carries -z, the starting view direction, onto the present one; given to a
    // label, it keeps the same side towards the camera.
    const ZEPH::Quaternion facing =
        ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0.0f, 0.0f, -1.0f), m_pCamera->getDirection());
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    facing.toEulerAngles(pitch, yaw, roll);
    if (pitch == m_fLastLabelPitch && yaw == m_fLastLabelYaw && roll == m_fLastLabelRoll)
        return;
    m_fLastLabelPitch = pitch;
    m_fLastLabelYaw = yaw;
    m_fLastLabelRoll = roll;
    // Beside the cube at the ends of the axis marks, each facing the camera.
    const ZEPH::Vector3 ends[3] = {{0.75f, -0.6f, 0.6f}, {-0.6f, 0.75f, 0.6f}, {-0.6f, -0.6f, 0.75f}};
    const PartIndex labels[3] = {LabelX, LabelY, LabelZ};
    for (int i = 0; i < 3; ++i)
    {
        m_parts[labels[i]]->setOrientation(facing);
        m_parts[labels[i]]->setPosition(ends[i]);
    }
}

void CameraIndicator::placeParts()
{
    const ZEPH::Matrix4& viewProjection = m_pCamera->getViewProjectionMatrix();
    // Hidden parts are transformed too, and the arrow parts get the live matrix here at first.
    // Those that are shown are given the stored one below, so this loop has to run before that.
    for (const std::unique_ptr<CameraIndicatorPart>& part : m_parts)
        part->updateIndicatorTransform(viewProjection);
    hoverCube(m_mousePosition);
    // Decides both arrow flags and the highlight's roll, so it must come before the visibility and
    // transform calls that use them.
    checkArrows(m_mousePosition);
    m_parts[Triangles]->setVisible(m_bArrowsShown);
    if (m_bArrowsShown)
        m_parts[Triangles]->updateIndicatorTransform(m_storedViewProjection);
    m_parts[TriangleHighlight]->setVisible(m_bArrowHighlight);
    if (m_bArrowHighlight)
        m_parts[TriangleHighlight]->updateIndicatorTransform(m_storedViewProjection);
}

float CameraIndicator::windowHeight() const
{
    // The window position of the main viewport's lower edge. Subtracting a pointer's y from it
    // turns a distance from the top into one from the bottom.
    return static_cast<float>(m_mainViewport.getTop()) + static_cast<float>(m_mainViewport.getHeight());
}

bool CameraIndicator::isInViewport(const ZEPH::Vector2& position) const
{
    const float left = static_cast<float>(m_viewport.getLeft());
    const float top = static_cast<float>(m_viewport.getTop());
    // The viewport's top is compared with a height counted from the bottom. With a 1920 by 1080
    // main viewport at 0, 0 and a side of 270, a pointer at y 1000 is 80 up and inside, while y
    // 100 is 980 up and outside. All four borders count as inside.
    const float fromBottom = windowHeight() - position.y;
    return left <= position.x && position.x <= left + static_cast<float>(m_viewport.getWidth()) &&
           top <= fromBottom && fromBottom <= top + static_cast<float>(m_viewport.getHeight());
}

std::optional<CameraIndicator::CubeHit> CameraIndicator::pickCube(const ZEPH::Vector2& position) const
{
    if (!isInViewport(position) || m_viewport.getWidth() == 0 || m_viewport.getHeight() == 0)
        return std::nullopt;
    // Maps the pointer to -1..1 across the square: 135 pixels into a side of 270 gives 0, the
    // centre.
    const float nx = (position.x - static_cast<float>(m_viewport.getLeft())) /
                         static_cast<float>(m_viewport.getWidth()) * 2.0f - 1.0f;
    const float ny = (windowHeight() - position.y - static_cast<float>(m_viewport.getTop())) /
                         static_cast<float>(m_viewport.getHeight()) * 2.0f - 1.0f;
    // The matrix is the one from the last camera update, so a click between frames is tested
    // against the view last placed.
    const ZEPH::Matrix4 inverse = m_pCamera->getViewProjectionMatrix().inverted();
    const auto unproject = [&](float depth) {
        // The inverse of a perspective matrix leaves w different from 1, so the point must be
        // divided by it to be a position again.
        const ZEPH::Vector4 clip = inverse.transform(ZEPH::Vector4(nx, ny, depth, 1.0f));
        return ZEPH::Vector3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
    };
    // Depth 0 is the near plane and depth 1 the far one; the ray runs from the first towards the
    // second.
    const ZEPH::Vector3 nearPoint = unproject(0.0f);
    const ZEPH::Ray ray(nearPoint, unproject(1.0f) - nearPoint);
    float distance = 0.0f;
    ZEPH::RayHit hit;
    if (!ray.intersectBox(m_pickBox, distance, hit) || !hit.hit)
        return std::nullopt;
    return CubeHit{hit.point, hit.normal};
}

void CameraIndicator::clickCube(const ZEPH::Vector2& position)
{
    const std::optional<CubeHit> hit = pickCube(position);
    if (!hit)
        return;
    const ViewerAngles viewer = viewerAngles();
    // The turn starts from where the viewer is now, since it may have been turned by something
    // else since the last click.
    m_fCurrentYaw = viewer.yaw;
    m_fCurrentPitch = viewer.pitch;
    const ZEPH::Vector3& p = hit->point;
    const ZEPH::Vector3& n = hit->normal;
    const int bx = bandOf(p.x);
    const int by = bandOf(p.y);
    const int bz = bandOf(p.z);
    // Shared by the four side faces: the outer bands look down or up at 45 degrees, the middle one
    // level.
    const float sidePitch = byBand(by, -45.0f, 0.0f, 45.0f);
    if (n.z > 0.0f)
    {
        // A hit at x 0.4 on the +z face gives yaw -45, which places the camera between +x and +z,
        // in front of the edge pointed at.
        m_fTargetYaw = byBand(bx, 45.0f, 0.0f, -45.0f);
        m_fTargetPitch = sidePitch;
    }
    else if (n.z < 0.0f)
    {
        // The back is half a turn away either way; the sign follows the current yaw, so from 30
        // the centre lies at 180 and from -30 at -180.
        m_fTargetYaw = byBand(bx, -45.0f, 0.0f, 45.0f) + (m_fCurrentYaw > 0.0f ? 180.0f : -180.0f);
        m_fTargetPitch = sidePitch;
    }
    else if (n.x < 0.0f)
    {
        m_fTargetYaw = byBand(bz, 135.0f, 90.0f, 45.0f);
        m_fTargetPitch = sidePitch;
    }
    else if (n.x > 0.0f)
    {
        m_fTargetYaw = byBand(bz, -135.0f, -90.0f, -45.0f);
        m_fTargetPitch = sidePitch;
    }
    else
    {
        // Top and bottom: the pitch by how near the middle, the yaw by the quarter.
        const float sign = n.y > 0.0f ? 1.0f : -1.0f;
        // bandOf counts 0.25 itself as middle, this test does not: a hit at exactly that x looks
        // at 45 degrees instead of from the pole.
        const bool strictlyMiddle = -kBand < p.x && p.x < kBand;
        float base = 90.0f;
        float pitch = 45.0f;
        float middleYaw = 0.0f;
        if (bz == 0)
            pitch = strictlyMiddle ? PolePitch : 45.0f;
        else if (bz > 0)
            base = 45.0f;
        else
        {
            base = 135.0f;
            middleYaw = 180.0f;
        }
        // On the top face, x 0.4 and z 0.4 give base 45, so yaw -45 and pitch 45, a view onto that
        // corner. The bottom face uses the same yaws with the pitch negated.
        m_fTargetYaw = bx > 0 ? -base : bx < 0 ? base : middleYaw;
        m_fTargetPitch = sign * pitch;
    }
    m_bYawDone = false;
    m_bPitchDone = false;
}

void CameraIndicator::hoverCube(const ZEPH::Vector2& position)
{
    // All three are hidden first, so at most one highlight shows and none remains once the pointer
    // leaves the cube.
    for (const PartIndex highlight : {Corner, Edge, FaceHighlight})
        m_parts[highlight]->setVisible(false);
    m_pHoverHighlight = nullptr;
    const std::optional<CubeHit> hit = pickCube(position);
    if (!hit)
        return;
    // The region: the face's own axis and each other axis outside its middle band.
    ZEPH::Vector3 region;
    int marked = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float normal = axis == 0 ? hit->normal.x : axis == 1 ? hit->normal.y : hit->normal.z;
        const float coordinate = axis == 0 ? hit->point.x : axis == 1 ? hit->point.y : hit->point.z;
        // Example: (0.4, 0.1, 0.5) on the +z face gives the region (1, 0, 1). Two axes are marked,
        // so the edge part is chosen and placed at (0.5, 0, 0.5).
        const float value = normal != 0.0f ? (normal > 0.0f ? 1.0f : -1.0f) : static_cast<float>(bandOf(coordinate));
        (axis == 0 ? region.x : axis == 1 ? region.y : region.z) = value;
        marked += value != 0.0f ? 1 : 0;
    }
    const PartIndex chosen = marked == 1 ? FaceHighlight : marked == 2 ? Edge : Corner;
    m_pHoverHighlight = m_parts[chosen].get();
    m_pHoverHighlight->setVisible(true);
    m_pHoverHighlight->setOrientation(
        ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0.0f, 0.0f, 1.0f), region.normalisedCopy()));
    m_pHoverHighlight->setPosition(region * 0.5f);
    // placeParts has already run its transform loop by now, so the newly placed highlight needs
    // its own update to be drawn in the right spot this frame.
    m_pHoverHighlight->updateIndicatorTransform(m_pCamera->getViewProjectionMatrix());
}

CameraIndicator::Arrow CameraIndicator::arrowAt(const ZEPH::Vector2& position) const
{
    if (m_viewport.getWidth() == 0 || m_viewport.getHeight() == 0)
        return Arrow::None;
    // Working in fractions of the side keeps the arrow areas in step with the viewport's size.
    // With a side of 270 the left arrow's area spans about 43 to 60 pixels in x and 124 to 146 in
    // height.
    const float u = position.x / static_cast<float>(m_viewport.getWidth());
    const float v = (windowHeight() - position.y) / static_cast<float>(m_viewport.getHeight());
    const auto within = [](float value, float low, float high) { return low < value && value < high; };
    const bool middleU = within(u, 0.46f, 0.54f);
    const bool middleV = within(v, 0.46f, 0.54f);
    if (middleV && within(u, 0.16f, 0.222f))
        return Arrow::Left;
    if (middleV && within(u, 0.778f, 0.84f))
        return Arrow::Right;
    if (middleU && within(v, 0.16f, 0.222f))
        return Arrow::Bottom;
    if (middleU && within(v, 0.778f, 0.84f))
        return Arrow::Top;
    return Arrow::None;
}

void CameraIndicator::clickArrow(const ZEPH::Vector2& position)
{
    if (!m_bArrowsShown)
        return;
    const Arrow arrow = arrowAt(position);
    if (arrow == Arrow::None)
        return;
    const ViewerAngles viewer = viewerAngles();
    // Snapping first makes the targets whole quarters. A turn can stop short at a pitch of 89.2,
    // which snaps to 90 and is then recognised as the top.
    m_fCurrentYaw = snapToQuarter(viewer.yaw);
    m_fCurrentPitch = snapToQuarter(viewer.pitch);
    const bool atTop = m_fCurrentPitch >= 89.0f;
    const bool atBottom = m_fCurrentPitch <= -89.0f;
    const auto turnYaw = [this](float by) {
        m_fTargetYaw = m_fCurrentYaw + by;
        m_bYawDone = false;
    };
    const auto turnPitch = [this](float to) {
        m_fTargetPitch = to;
        m_bPitchDone = false;
    };
    switch (arrow)
    {
    case Arrow::Left:
    case Arrow::Right:
        // From straight above or below, a sideways arrow also brings the pitch back to level.
        turnYaw(arrow == Arrow::Left ? 90.0f : -90.0f);
        if (atTop || atBottom)
            turnPitch(0.0f);
        break;
    case Arrow::Bottom:
    case Arrow::Top:
        if ((arrow == Arrow::Bottom && atBottom) || (arrow == Arrow::Top && atTop))
        {
            // Going on past the pole means coming down on the opposite side: half a turn of yaw
            // and a level pitch, not a pitch of 180.
            turnYaw(180.0f);
            turnPitch(0.0f);
        }
        else
        {
            turnPitch(m_fCurrentPitch + (arrow == Arrow::Top ? 90.0f : -90.0f));
        }
        break;
    case Arrow::None:
        break;
    }
}

bool CameraIndicator::looksAlongAnAxis() const
{
    const ViewerAngles viewer = viewerAngles();
    const ZEPH::Vector3& direction = m_pCamera->getDirection();
    // A component above 0.99 allows a tilt of about 8 degrees from the axis.
    if ((std::fabs(direction.x) > 0.99f || std::fabs(direction.z) > 0.99f) && std::fabs(viewer.pitch) <= 88.0f)
        return true;
    if (std::fabs(viewer.pitch) <= 88.0f)
        return false;
    // Near the poles the direction says little about the yaw, so the yaw itself must lie within 2
    // degrees of a quarter turn: 271 reduces to 91 and passes, 45 does not.
    const float yaw = std::fmod(viewer.yaw, 180.0f);
    for (const float axis : {-180.0f, -90.0f, 0.0f, 90.0f, 180.0f})
        if (std::fabs(yaw - axis) <= 2.0f)
            return true;
    return false;
}

void CameraIndicator::checkArrows(const ZEPH::Vector2& position)
{
    // The arrows stay away while a turn is running, so clickArrow cannot start another one
    // halfway.
    m_bArrowsShown = isInViewport(position) && isRotateOver() && looksAlongAnAxis();
    const Arrow arrow = m_bArrowsShown ? arrowAt(position) : Arrow::None;
    m_bArrowHighlight = arrow != Arrow::None;
    if (!m_bArrowHighlight)
        return;
    // The highlight mesh serves all four arrows: unturned for the top one, rolled about z for the
    // others.
    const float roll = arrow == Arrow::Left ? 90.0f : arrow == Arrow::Right ? -90.0f : arrow == Arrow::Bottom ? 180.0f : 0.0f;
    m_parts[TriangleHighlight]->setOrientation(ZEPH::Quaternion::fromEulerAngles(0.0f, 0.0f, roll));
}

bool CameraIndicator::onMouseDown(const ZEPH::Vector2& position)
{
    if (!m_bShown || !isInViewport(position))
        return false;
    // Stored for a press anywhere in the square, on the cube or not; onMouseUp compares against
    // it.
    m_mouseDownPosition = position;
    m_parts[Cube]->setPressed(position);
    return true;
}

bool CameraIndicator::onMouseUp(const ZEPH::Vector2& position)
{
    if (!m_bShown)
        return false;
    if (!isInViewport(position))
        m_parts[Cube]->clearPressed();
    // Taking the position out also clears it, so one press answers for one release at most. The
    // comparison is exact: a drag of a single pixel is no click.
    const std::optional<ZEPH::Vector2> pressed = std::exchange(m_mouseDownPosition, std::nullopt);
    if (!pressed || pressed->x != position.x || pressed->y != position.y)
        return false;
    clickArrow(position);
    // Runs after the arrow, and a hit on the cube sets current and target angles afresh, so the
    // cube wins where both respond.
    clickCube(position);
    // The result depends on the setting alone, not on whether an arrow or the cube was hit.
    return locksSlideScreen();
}
}
