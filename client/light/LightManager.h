#pragma once

#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace QUADRON
{
class Light;

// Gives the engine scene's few light slots (one directional, one spot, one area, four point
// lights) to the world's active lights and pushes a slotted light's values to the engine scene
// manager and, for the directional light, to the root's real-time shadow settings. A newer
// light that needs a taken slot switches the older holder off. Owns no light: each removes
// itself when it goes. Main thread only.
class LightManager : public ZEPH::Singleton<LightManager>
{
public:
    // Switches the engine's directional light off: a world without one has none.
    LightManager();

    void addLight(Light* light);
    void removeLight(Light* light);
    void updateLight(Light* light);
    void resetSlots(Light* light);

    // The light's engine slot index, or -1.
    std::int32_t getSlotIndex(Light* light) const;
    bool hasSlot(Light* light) const { return getSlotIndex(light) != -1; }
    // The ids holding the type's slots, slot 0 first.
    const std::vector<std::int32_t>& slotsOf(std::int32_t lightType) const;

private:
    using LightMap = std::map<std::int32_t, Light*>;

    std::int32_t assignSlot(Light* light);
    // The id the light was registered under: a light whose ID changed since still leaves under
    // that one.
    std::int32_t keyOf(Light* light) const;
    LightMap* typeMap(std::int32_t lightType);
    std::vector<std::int32_t>* slotList(std::int32_t lightType);
    void takeOutOfService(std::int32_t lightType, std::int32_t holderId);
    void switchSlotsOff(std::int32_t lightType, std::size_t count);
    void pushValues(Light* light, std::int32_t slot);

    LightMap m_allLights;
    LightMap m_directionalLights;
    LightMap m_pointLights;
    LightMap m_spotLights;
    LightMap m_areaLights;
    std::vector<std::int32_t> m_areaSlots;
    std::vector<std::int32_t> m_pointSlots;
    std::vector<std::int32_t> m_spotSlots;
    std::vector<std::int32_t> m_directionalSlots;
    std::map<const Light*, std::int32_t> m_registeredIds;
};
}
