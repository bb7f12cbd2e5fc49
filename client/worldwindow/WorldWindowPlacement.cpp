/*
 * Works out where GUI windows shown in the world stand, and hands that on as a pixel-to-world
 * matrix or as a queued quad. World windows take their transform from angles and a position; head
 * items take theirs from headDirection, which may refuse, and then headMatrix. For windows drawn
 * through a matrix, pixelToWorld fits the texture's pixels onto three corners; head windows get
 * their corners written as vertices instead. Points are row vectors, so a matrix holds its
 * translation in m[12] to m[14].
 */
#include "client/worldwindow/WorldWindowPlacement.h"

#include "client/objectrender/BillboardQuads.h"
#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/math/Math.h"
#include "engine/math/Quaternion.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <cmath>
#include <cstring>

namespace QUADRON::WorldWindowPlacement
{
namespace
{
constexpr float DegreesToRadians = ZEPH::Math::PI / 180.0f;
constexpr float SteepLimit = 0.95f;
constexpr float ShortestDirection = 1e-8f;

ZEPH::Matrix4 translated(const ZEPH::Vector3& translation)
{
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    matrix.setTranslation(translation);
    return matrix;
}

// The window's world transform with its local one applied first.
ZEPH::Matrix4 windowWorld(const ZEPH::Matrix4& own, const ZEPH::Matrix4& local)
{
    ZEPH::Matrix4 world = own;
    world.preMultiply(local);
    return world;
}
}

ZEPH::Matrix4 anglesMatrix(const ZEPH::Vector3& rotation, const ZEPH::Vector3& translation)
{
    ZEPH::Matrix4 matrix = ZEPH::Matrix4::IDENTITY;
    matrix.rotateY(rotation.y);
    matrix.rotateX(rotation.x);
    matrix.rotateZ(rotation.z);
    // Added after the turns, so the translation itself is not rotated.
    matrix.m[12] += translation.x;
    matrix.m[13] += translation.y;
    matrix.m[14] += translation.z;
    return matrix;
}

ZEPH::Matrix4 pixelToWorld(std::uint32_t textureWidth, std::uint32_t textureHeight, const ZEPH::Vector3& a,
                           const ZEPH::Vector3& b, const ZEPH::Vector3& c)
{
    const auto w = float(textureWidth);
    const auto h = float(textureHeight);
    // Its determinant is -W·H, never 0 for the textures of at least 2 x 2 the GUI makes.
    ZEPH::Matrix4 pixels{0.0f, h, 0.0f, 1.0f, w, h, 0.0f, 1.0f, w, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The fourth row is there to fill the z column, without which no inverse exists; a pixel with
    // z 0 takes nothing from it. Pixel (0, 0) equals the first row minus the second plus the
    // third, so it lands on a - b + c, the fourth corner of the parallelogram.
    pixels.inverse();
    const ZEPH::Matrix4 corners{a.x, a.y, a.z, 1.0f, b.x, b.y, b.z, 1.0f, c.x, c.y, c.z, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    return pixels * corners;
}

ZEPH::Matrix4 pixelToWorld(std::uint32_t textureWidth, std::uint32_t textureHeight, const ZEPH::Vector3& a,
                           const ZEPH::Vector3& b, const ZEPH::Vector3& c, const ZEPH::Matrix4& world)
{
    return pixelToWorld(textureWidth, textureHeight, world.transformAffine(a), world.transformAffine(b),
                        world.transformAffine(c));
}

void placeWorldWindows(std::map<ZEPH::String, ZEPH::WorldGUIWindow>& windows, const ZEPH::Frustum& frustum,
                       const PoseOf& poseOf)
{
    for (auto& [name, window] : windows)
    {
        if (window.window == nullptr || window.bHeadWindow || !window.window->IsVisible())
            continue;
        EntityPose pose;
        // A negative boundId means unbound, and an empty poseOf is allowed; either way the window
        // stays where its own fields put it.
        if (window.boundId >= 0 && poseOf && poseOf(window.boundId, pose))
        {
            window.position = pose.position;
            // An entity yaw of 90 degrees becomes π - π/2 = π/2 and a yaw of 0 becomes a half
            // turn, while pitch and roll only change sign.
            window.rotation = ZEPH::Vector3(-pose.degrees.x * DegreesToRadians,
                                            ZEPH::Math::PI - pose.degrees.y * DegreesToRadians,
                                            -pose.degrees.z * DegreesToRadians);
        }
        const float half = window.width * 0.5f;
        const ZEPH::Vector3 reach(half, half, half);
        // A window outside the frustum keeps its old matrix and redraw flag, though its position
        // and rotation have already followed the entity.
        if (!frustum.intersectsBox(ZEPH::Box(window.position - reach, window.position + reach)))
            continue;
        const ZEPH::Matrix4 world = windowWorld(anglesMatrix(window.rotation, window.position),
                                                anglesMatrix(window.relativeRotation, window.relativeOffset));
        const float hh = window.height * 0.5f;
        // The texture's left edge goes to local +x. With a 4 x 2 window and a 400 x 200 texture,
        // pixel (0, 200) lands on (2, -1, 0), pixel (0, 0) on (2, 1, 0) and pixel (200, 100) on
        // the centre, before the world transform.
        window.worldMatrix = pixelToWorld(window.textureWidth, window.textureHeight, ZEPH::Vector3(half, -hh, 0.0f),
                                          ZEPH::Vector3(-half, -hh, 0.0f), ZEPH::Vector3(-half, hh, 0.0f), world);
        window.bNeedRedraw = true;
    }
}

bool headDirection(const HeadView& view, bool zeroSideways, ZEPH::Vector3& direction)
{
    direction = view.head - view.cameraPosition;
    // A camera standing at the head leaves almost no length to divide by, so the vector is then
    // kept as it is.
    if (direction.length() > ShortestDirection)
        direction.normalise();
    // The limit is about 72 degrees from the horizontal. A head 1 across and 4 up gives y = 4/√17
    // ≈ 0.970 and is refused; 3 up gives 3/√10 ≈ 0.949 and passes.
    if (std::fabs(direction.y) > SteepLimit && !view.lockDirection)
        return false;
    if (zeroSideways && view.lockDirection)
    {
        // The result is not normalised again: (0.6, 0, -0.8) becomes (0, 0, 0.8).
        direction.x = 0.0f;
        direction.z = std::fabs(direction.z);
    }
    // alwaysRender lifts the distance limit but not the steepness test above. A distance equal to
    // the limit still passes.
    return view.alwaysRender || view.headUiDistance <= 0.0f || !(view.cameraDistance > view.headUiDistance);
}

ZEPH::Matrix4 headMatrix(const ZEPH::Vector3& head, const ZEPH::Vector3& direction, const ZEPH::Vector3& offset)
{
    // Only pitch and yaw of this turn are used below; dropping the roll keeps the item from
    // tilting sideways.
    const ZEPH::Quaternion turn = ZEPH::Quaternion::fromToRotation(ZEPH::Vector3(0.0f, 0.0f, 1.0f), direction);
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    turn.toEulerAngles(pitch, yaw, roll);
    ZEPH::Matrix4 own = translated(head);
    // The added half turn makes the item's local +z point back against the direction, towards the
    // camera; the pitch changes sign to match.
    own.rotateY(yaw * DegreesToRadians + ZEPH::Math::PI);
    own.rotateX(-pitch * DegreesToRadians);
    // The offset is applied before the turn, so it runs along the item's own axes and swings round
    // with it.
    return windowWorld(own, translated(offset));
}

void placeHeadWorldWindow(std::map<ZEPH::String, ZEPH::WorldGUIWindow>& windows, std::int32_t entityId,
                          const ZEPH::Vector3& head, const HeadView* view)
{
    for (auto& [name, window] : windows)
    {
        if (window.window == nullptr || window.boundId != entityId || !window.bHeadWindow)
            continue;
        window.position = head;
        ZEPH::Vector3 direction;
        // Passing false keeps a locked direction's x and z here, unlike in headWindowQuad. The
        // position above is already updated when the placement is refused.
        if (view == nullptr || !headDirection(*view, false, direction))
            return;
        const float hw = window.width * 0.5f;
        const float hh = window.height * 0.5f;
        // Here the texture's left edge goes to local -x, the opposite of placeWorldWindows.
        window.worldMatrix = pixelToWorld(window.textureWidth, window.textureHeight, ZEPH::Vector3(-hw, -hh, 0.0f),
                                          ZEPH::Vector3(hw, -hh, 0.0f), ZEPH::Vector3(hw, hh, 0.0f),
                                          headMatrix(head, direction, window.relativeOffset));
        window.bNeedRedraw = true;
        return;
    }
}

bool headWindowQuad(const ZEPH::GUIHeadWindow& window, const HeadView& view, std::uint8_t* out)
{
    ZEPH::Vector3 direction;
    if (!headDirection(view, true, direction))
        return false;
    const ZEPH::Matrix4 world = headMatrix(view.head, direction, window.offset);
    const float u = window.width * 0.5f;
    const float v = window.height * 0.5f;
    // White, whichever order the channels are packed in.
    constexpr std::uint32_t White = 0xFFFFFFFFu;
    const float corners[4][4] = {{u, v, 1.0f, 1.0f}, {u, -v, 1.0f, 0.0f}, {-u, -v, 0.0f, 0.0f}, {-u, v, 0.0f, 1.0f}};
    // The call returns the place for the next vertex, so the four end up back to back.
    for (const auto& corner : corners)
        out = BillboardQuads::writeTexturedVertex(out, world.transformAffine(ZEPH::Vector3(corner[0], corner[1], 0.0f)),
                                                  White, corner[2], corner[3]);
    return true;
}

bool drawHeadWindow(ZEPH::GUIHeadWindow& window, const HeadView& view)
{
    // Cleared first and set again only at the end, so the early returns leave it false.
    window.bNeedRedraw = false;
    ZEPH::StandardRenderable* renderable = window.renderable;
    // Built in a local buffer so that a refused window returns before its renderable is touched.
    std::uint8_t quad[ZEPH::StandardRenderable::QuadBytes];
    if (renderable == nullptr || !headWindowQuad(window, view, quad))
        return false;
    renderable->beginPolygon();
    std::uint8_t* out = BillboardQuads::takeQuad(*renderable);
    if (out == nullptr)
        return false;
    std::memcpy(out, quad, sizeof quad);
    renderable->endPolygon();
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        tess->addStandardRenderable(renderable);
    window.bNeedRedraw = true;
    return true;
}
}
