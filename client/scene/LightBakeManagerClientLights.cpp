// The virtual lights that light a mesh being baked: the nearest placed ones around its record.
#include "client/scene/LightBakeManagerClient.h"

#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QUADRON
{
namespace
{
using PointLight = ZEPH::SceneState::PointLight;
using SpotLight = ZEPH::SceneState::SpotLight;

bool sameFloats(const float* a, const float* b, std::size_t count) { return std::equal(a, a + count, b); }

// A light counts as unset only when color[3] is 1 and every other field compared here still has
// its PointLight default. The comparison is exact, so one changed field is enough to make it a
// placed light.
bool equalsDefaultPointLight(const PointLight& light)
{
    PointLight unset;
    unset.color[3] = 1.0f;
    return light.intensity == unset.intensity && sameFloats(light.color, unset.color, 4) &&
           sameFloats(light.direction, unset.direction, 4) && sameFloats(light.position, unset.position, 4) &&
           light.radius == unset.radius && light.constant == unset.constant && light.linear == unset.linear &&
           light.quadratic == unset.quadratic;
}

// The shared fields go through the point light test, so color[3] must be 1 here too; a spot that
// differs only in a cut-off angle still counts as placed.
bool equalsDefaultSpotLight(const SpotLight& light)
{
    const SpotLight unset;
    return equalsDefaultPointLight(light) && light.cutOff == unset.cutOff && light.outerCutOff == unset.outerCutOff;
}

float distanceTo(const ZEPH::Vector3& centre, const PointLight& light)
{
    const float dx = light.position[0] - centre.x;
    const float dy = light.position[1] - centre.y;
    const float dz = light.position[2] - centre.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The ids of the nearest placed lights, at most count, the farthest first; a larger id loses a tie.
template <typename Lookup, typename IsDefault>
std::vector<std::int32_t> nearestLights(const std::vector<std::int32_t>& ids, const ZEPH::Vector3& centre,
                                        std::size_t count, Lookup lookup, IsDefault isDefault)
{
    // The distance comes first in the pair, so the plain pair ordering sorts by distance and falls
    // back to the id on a tie.
    std::vector<std::pair<float, std::int32_t>> placed;
    for (std::int32_t id : ids)
    {
        // Negative ids are dropped before the lookup ever sees them.
        if (id < 0)
            continue;
        const auto light = lookup(id);
        if (!isDefault(light))
            placed.emplace_back(distanceTo(centre, light), id);
    }
    // With count 2, id 7 at 2.0, id 3 at 2.0 and id 9 at 5.0 sort to 3, 7, 9; the cut keeps 3 and
    // 7, and the reversed walk returns 7, 3.
    std::sort(placed.begin(), placed.end());
    // Taking the smaller size keeps resize from padding the list with made-up entries of id 0 when
    // fewer lights are placed than asked for.
    placed.resize(std::min(placed.size(), count));
    std::vector<std::int32_t> chosen;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        chosen.push_back(it->second);
    return chosen;
}
}

void LightBakeManagerClient::selectBakeLights(std::uint64_t key)
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    // With bake lights off the first point light id goes back to 0 and the function returns before
    // any selection or refresh.
    if (!scene->sceneSettings().enableBakeLight)
    {
        scene->setFirstVirtualPointLightId(0);
        return;
    }
    // A key without a record selects nothing, but the refresh at the end still runs.
    const auto found = m_records.find(key);
    if (found != m_records.end())
    {
        const ZEPH::Vector3 centre = found->second.bounds.getCenter();
        const std::vector<std::int32_t> points = scene->getVirtualPointLightIDList();
        // The test counts raw ids, before negative and unset ones are filtered out: five ids with
        // three placed lights hand over just three. With four or fewer, the open list is not
        // touched here.
        if (points.size() > 4)
        {
            scene->setOpenVirtualPointLightIds(nearestLights(
                points, centre, 4, [scene](std::int32_t id) { return scene->getVirtualPointLight(id); },
                [](const PointLight& light) { return equalsDefaultPointLight(light); }));
        }
        const std::vector<std::int32_t> spots = scene->getVirtualSpotLightIDList();
        // Spots follow the same pattern with room for a single light, so the choice only matters
        // from two ids up.
        if (spots.size() > 1)
        {
            scene->setOpenVirtualSpotLightIds(nearestLights(
                spots, centre, 1, [scene](std::int32_t id) { return scene->getVirtualSpotLight(id); },
                [](const SpotLight& light) { return equalsDefaultSpotLight(light); }));
        }
    }
    // Comes after both setters so that the refresh follows the new selection.
    scene->refreshVirtualLights();
}
}
