/*
 * Registers the light uniforms on a material, pairing each name with the address of the matching
 * field in the light block.
 */
#include "engine/renderstage/VirtualLightParams.h"

#include "engine/rendercore/Material.h"
#include "engine/util/StringUtil.h"

namespace ZEPH
{
namespace
{
// Joins the parts of a name: "pointLights[%d]" with index 2 and ".color" becomes
// "pointLights[2].color". The value travels as a bare address, so the caller has to name the type
// that fits it.
void addLightMember(Material& material, const char* light, std::int32_t index, const char* member,
                    std::uint32_t type, const void* value)
{
    material.addShaderParam(StringUtil::Format(light, index) + member, type, value, 1, 0);
}
}

void addVirtualLightParams(Material& material, SceneState::LightBlock& lights)
{
    // All four slots are registered without asking whether a light is in use.
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // This must stay a reference: with a copy, the parameters would be given addresses of a
        // local that ends with each turn of the loop.
        const SceneState::PointLight& light = lights.activePointLights[i];
        addLightMember(material, "pointLights[%d]", i, ".position", SPT_VEC3, light.position);
        addLightMember(material, "pointLights[%d]", i, ".color", SPT_VEC3, light.color);
        addLightMember(material, "pointLights[%d]", i, ".intensity", SPT_FLOAT, &light.intensity);
        addLightMember(material, "pointLights[%d]", i, ".constant", SPT_FLOAT, &light.constant);
        addLightMember(material, "pointLights[%d]", i, ".linear", SPT_FLOAT, &light.linear);
        addLightMember(material, "pointLights[%d]", i, ".quadratic", SPT_FLOAT, &light.quadratic);
    }
    // There is a single spot light, so its index is fixed at 0 although the name is that of an
    // array.
    const SceneState::SpotLight& spot = lights.activeSpotLight;
    addLightMember(material, "spotLights[%d]", 0, ".position", SPT_VEC3, spot.position);
    addLightMember(material, "spotLights[%d]", 0, ".direction", SPT_VEC3, spot.direction);
    addLightMember(material, "spotLights[%d]", 0, ".color", SPT_VEC3, spot.color);
    addLightMember(material, "spotLights[%d]", 0, ".intensity", SPT_FLOAT, &spot.intensity);
    addLightMember(material, "spotLights[%d]", 0, ".constant", SPT_FLOAT, &spot.constant);
    addLightMember(material, "spotLights[%d]", 0, ".linear", SPT_FLOAT, &spot.linear);
    addLightMember(material, "spotLights[%d]", 0, ".quadratic", SPT_FLOAT, &spot.quadratic);
    addLightMember(material, "spotLights[%d]", 0, ".cutOff", SPT_FLOAT, &spot.cutOff);
    addLightMember(material, "spotLights[%d]", 0, ".outerCutOff", SPT_FLOAT, &spot.outerCutOff);
}
}
