#pragma once

#include "engine/scene/SceneState.h"

namespace ZEPH
{
class Material;

// The four active virtual point lights and the active spot light as the lit passes' programs
// read them ("pointLights[i].position" ... "spotLights[0].outerCutOff"), bound to the scene's
// light block, which outlives the materials.
void addVirtualLightParams(Material& material, SceneState::LightBlock& lights);
}
