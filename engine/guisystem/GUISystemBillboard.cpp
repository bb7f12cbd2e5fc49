/*
 * Centres a window on the screen position of a world point and scales it by projected lengths. The
 * world point goes through the renderer's projection and then AdaptPosition, which gives the
 * coordinates the window is placed in. The window's own size in pixels serves both steps: half of
 * it is the shift from centre to corner, and the whole of it divides the projected lengths.
 */
#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Halves away from zero, then drops the fraction.
float roundAway(float value) { return std::trunc(value > 0.0f ? value + 0.5f : value - 0.5f); }
}

void GUISystem::set2DBillBoardPosition(GUIWindow* window, const Vector3& position, float width, float height)
{
    const Camera* camera = Camera::getActiveCamera();
    const Renderer* renderer = Renderer::current();
    const GUIRenderManager* gui = GUIRenderManager::Instance();
    if (window == nullptr || SceneManager::Instance() == nullptr || camera == nullptr || renderer == nullptr ||
        gui == nullptr)
        return;
    // Turning the unit x and y axes by the camera's orientation gives its right and up directions
    // in the world.
    const Vector3 right = camera->getOrientation() * Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 up = camera->getOrientation() * Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 a = right * (-0.5f * width) + up * (0.5f * height);
    const Vector3 b = right * (0.5f * width) - up * (0.5f * height);
    Vector3 projectedA;
    Vector3 projectedB;
    Vector3 projectedCentre;
    renderer->projectToScreen(projectedA, a);
    renderer->projectToScreen(projectedB, b);
    renderer->projectToScreen(projectedCentre, position);
    const Vector2 logic = AdaptPosition(Vector2(projectedCentre.x, projectedCentre.y));
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    gui->GetScreenSize(screenWidth, screenHeight);
    const UDim windowWidth = window->GetWidth();
    const UDim windowHeight = window->GetHeight();
    // Only the relative part is rounded; the offset is added as it is. On a screen 1280 wide,
    // scale 0.25 and offset 10 give 320 + 10 = 330.
    const float pixelWidth =
        roundAway(screenWidth * windowWidth.scale) + windowWidth.offset;
    const float pixelHeight =
        roundAway(screenHeight * windowHeight.scale) + windowHeight.offset;
    // The position is the top-left corner: a centre at 400 and a width of 330 give 400 - 165 =
    // 235. It is set before the size check, so a window of no size still moves.
    window->SetPosition(UVector2(UDim(0.0f, roundAway(logic.x - pixelWidth * 0.5f)),
                                 UDim(0.0f, roundAway(logic.y - pixelHeight * 0.5f))));
    // A window of no size has nothing to scale.
    if (pixelWidth == 0.0f || pixelHeight == 0.0f)
        return;
    // A projected width of 165 over a window width of 330 gives a scale of 0.5. Depth is left
    // unscaled.
    window->SetActionMatrixScale(Vector3(roundAway(projectedB.x - projectedA.x) / pixelWidth,
                                         roundAway(projectedB.y - projectedA.y) / pixelHeight, 1.0f),
                                 true, Matrix4::IDENTITY);
}
}
