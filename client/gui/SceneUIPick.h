#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"

namespace CEGUI
{
class Window;
}

namespace GUI
{
// A touch reaches no panel farther than this.
inline constexpr float PanelPickRange = 1000.0f;

// Where a ray meets a panel: how far along the ray in world units, and the pixel of the layout
// window it shows, (0, 0) at the panel's +right, +up corner as its quad's texture puts it.
struct PanelHit
{
    float distance = 0.0f;
    ZEPH::Vector2 pixel{0.0f, 0.0f};
};

// The panel is the quad of the world matrix (its local plane z = 0) of the given world width and
// height, showing layout. The ray is taken into the panel's space and cut with its plane; true
// when the cut lies in front of the origin, within the panel and nearer than bestDistance.
bool hitPanel(const ZEPH::Matrix4& world, float width, float height, const CEGUI::Window* layout,
              const ZEPH::Ray& ray, float bestDistance, PanelHit& hit);
}
