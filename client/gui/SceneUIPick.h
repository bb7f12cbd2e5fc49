#pragma once

#include "engine/math/Ray.h"

#include <CEGUI/Vector.h>

#include <cstdint>
#include <map>
#include <vector>

namespace GUI
{
class RegisteredSceneUI;

// Where a ray meets a scene UI's panel: how far along the ray, and the layout pixel reached,
// (0, 0) at the panel's +right, +up corner as its quad's texture puts it.
struct SceneUIHit
{
    RegisteredSceneUI* sceneUI = nullptr;
    float distance = 0.0f;
    CEGUI::Vector2f pixel;
};

// A touch reaches no panel farther than this.
inline constexpr float SceneUIPickRange = 1000.0f;

// The ray taken into the panel's space by the inverse of its world matrix and cut with its plane;
// true when the cut lies within the panel's world width and height and nearer than bestDistance.
bool pickSceneUI(RegisteredSceneUI& sceneUI, const ZEPH::Ray& ray, float bestDistance, SceneUIHit& hit);

// The hits on the scene UIs with a layout window, in id order each nearer than the ones before,
// sorted nearest first.
std::vector<SceneUIHit> pickSceneUIs(const std::map<std::int64_t, RegisteredSceneUI*>& sceneUIs, const ZEPH::Ray& ray);
}
