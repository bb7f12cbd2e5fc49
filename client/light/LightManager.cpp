/*
 * Each light is registered by ID in a map of all lights and, if its type has engine slots, in a
 * map of that type. A vector per type holds the IDs in service, and an ID's index in it is the
 * engine slot its values go to. Adding a light registers it, seats it and pushes its values;
 * removing one clears the type's slots and seats the remaining lights again. Switching a holder
 * off can lead back into this code, so the lists may be rebuilt while a call is still running.
 */
#include "client/light/LightManager.h"

#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "logic/instance/Signal.h"
#include "logic/nodes/Light.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// Types without a slot list also get 1 here, but assignSlot returns before asking for them.
std::size_t slotCapacity(std::int32_t lightType) { return lightType == PointLight ? 4 : 1; }

void colorOf(const ZEPH::Color& color, float (&out)[4])
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

// Null until the engine root exists; the caller then leaves the shadow settings alone.
ZEPH::ShadowSettings* rootShadow()
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? &root->getRenderSettings().shadow() : nullptr;
}

void pushDirectionalShadow(const Light& light, ZEPH::ShadowSettings& shadow)
{
    shadow.setEnableRealtimeShadow(light.getShadowsOffset());
    shadow.setRealtimeShadowIntensityLevel(light.getShadowsIntensity());
    // Truncated, and compared as a float: a script's huge or NaN precision names no size.
    const float precision = std::trunc(light.getShadowsPresicion());
    // 1024.7 is truncated to 1024 and picks level 1. A value that matches none of the three, such
    // as 4096 or NaN, leaves the level set earlier in place.
    if (precision == 2048.0f)
        shadow.setRealtimeShadowTexSizeLevel(0);
    else if (precision == 1024.0f)
        shadow.setRealtimeShadowTexSizeLevel(1);
    else if (precision == 512.0f)
        shadow.setRealtimeShadowTexSizeLevel(2);
    // Stays last: ShadowsNull has to override the enable value written at the top of the function.
    // A type not listed keeps the previous shadow type.
    switch (light.getShadowsType())
    {
    case ShadowsNull: shadow.setEnableRealtimeShadow(0.0f); break;
    case ShadowsHard: shadow.setShadowType(ZEPH::ShadowSettings::None); break;
    case ShadowsSoft: shadow.setShadowType(ZEPH::ShadowSettings::PcfPoisson); break;
    default: break;
    }
}
}

LightManager::LightManager()
{
    if (ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance())
        scene->setDirLightIntensity(0.0f);
}

// Slot lists and maps are searched with this key and not with getID(), so a light can still be
// found after its ID has changed. A light not registered yet goes by its current ID.
std::int32_t LightManager::keyOf(Light* light) const
{
    const auto found = m_registeredIds.find(light);
    return found != m_registeredIds.end() ? found->second : light->getID();
}

// Has to know the same types as slotList: resetSlots and takeOutOfService use the result unchecked
// once a slot list exists. Null for the others, the global light among them.
LightManager::LightMap* LightManager::typeMap(std::int32_t lightType)
{
    switch (lightType)
    {
    case SpotLight: return &m_spotLights;
    case DirectionalLight: return &m_directionalLights;
    case PointLight: return &m_pointLights;
    case AreaLight: return &m_areaLights;
    default: return nullptr;
    }
}

std::vector<std::int32_t>* LightManager::slotList(std::int32_t lightType)
{
    switch (lightType)
    {
    case SpotLight: return &m_spotSlots;
    case DirectionalLight: return &m_directionalSlots;
    case PointLight: return &m_pointSlots;
    case AreaLight: return &m_areaSlots;
    default: return nullptr;
    }
}

// The reference is to the live list, so its contents change whenever slots are handed out. A type
// without slots gets a shared empty list, which lets callers loop without a null check.
const std::vector<std::int32_t>& LightManager::slotsOf(std::int32_t lightType) const
{
    static const std::vector<std::int32_t> s_none;
    const std::vector<std::int32_t>* slots = const_cast<LightManager*>(this)->slotList(lightType);
    return slots != nullptr ? *slots : s_none;
}

// The light's current type picks the list, which holds at most four IDs, so a linear search is
// enough.
std::int32_t LightManager::getSlotIndex(Light* light) const
{
    const std::vector<std::int32_t>& slots = slotsOf(light->getLightType());
    const std::int32_t key = keyOf(light);
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i] == key)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

void LightManager::addLight(Light* light)
{
    const std::int32_t key = light->getID();
    const auto registered = m_registeredIds.find(light);
    // This must run before the new ID is recorded below, since hasSlot finds the old slot through
    // the registered ID.
    if (registered != m_registeredIds.end() && registered->second != key)
    {
        // Its ID changed since: the entries under the old one go, or they would outlive it.
        for (LightMap* map : {&m_allLights, typeMap(light->getLightType())})
        {
            // With no map for the type the iterator is only a placeholder; the null test in the
            // next condition keeps it from being compared or dereferenced.
            const auto old = map != nullptr ? map->find(registered->second) : LightMap::iterator();
            if (map != nullptr && old != map->end() && old->second == light)
                map->erase(old);
        }
        // Its slot under the old id is handed out again without it.
        if (hasSlot(light))
            resetSlots(light);
    }
    // From here on keyOf answers with the new ID.
    m_registeredIds[light] = key;
    m_allLights[key] = light;
    if (hasSlot(light))
        return;
    // The global light has no type map. It is kept in m_allLights only and passes through the two
    // calls below without getting a slot.
    if (LightMap* map = typeMap(light->getLightType()))
        (*map)[key] = light;
    assignSlot(light);
    // Runs even when no slot was given, because the global light's ambient values are pushed there
    // without one.
    updateLight(light);
}

void LightManager::removeLight(Light* light)
{
    // Read once up front, so every erase below uses the ID the light was registered under.
    const std::int32_t key = keyOf(light);
    // Only an entry that is this light goes: another light may since hold the same ID.
    const auto eraseOwn = [&](LightMap& map) {
        const auto found = map.find(key);
        if (found != map.end() && found->second == light)
            map.erase(found);
    };
    if (LightMap* map = typeMap(light->getLightType()))
        eraseOwn(*map);
    // The light has to be out of its type map by now, or the reseating would give it a slot again.
    resetSlots(light);
    eraseOwn(m_allLights);
    m_registeredIds.erase(light);
}

// Returns the slot index, or -1 for an inactive light or a type without slots. Callers look only
// at the sign or ignore the result; updateLight searches for the index again, since switching a
// holder off may have rebuilt the list in between.
std::int32_t LightManager::assignSlot(Light* light)
{
    if (!light->getLightActived())
        return -1;
    std::vector<std::int32_t>* slots = slotList(light->getLightType());
    if (slots == nullptr)
        return -1;
    const std::int32_t key = keyOf(light);
    // With point slots {7, 3} the new ID becomes the third entry and the result is 2.
    if (slots->size() < slotCapacity(light->getLightType()))
    {
        slots->push_back(key);
        return static_cast<std::int32_t>(slots->size()) - 1;
    }
    // The smallest id gives way; the first of equal ones.
    std::size_t taken = 0;
    for (std::size_t i = 1; i < slots->size(); ++i)
    {
        if ((*slots)[i] < (*slots)[taken])
            taken = i;
    }
    // Point slots {7, 3, 9, 5} and new ID 12: 3 is the smallest, the list becomes {7, 12, 9, 5}
    // and the result is 1. The list names the new light before the old holder is switched off, so
    // whatever that triggers already sees the change.
    const std::int32_t holder = (*slots)[taken];
    (*slots)[taken] = key;
    takeOutOfService(light->getLightType(), holder);
    return static_cast<std::int32_t>(taken);
}

// The type must be one with slots, as the map is used unchecked. An ID with no light in the map
// any more needs no switching off.
void LightManager::takeOutOfService(std::int32_t lightType, std::int32_t holderId)
{
    LightMap* map = typeMap(lightType);
    const auto found = map->find(holderId);
    if (found == map->end())
        return;
    Light* holder = found->second;
    // Before the flag changes, so that a handler still reads the holder as active.
    holder->emitSignal(Signals::light_actived);
    holder->setLightActived(false);
}

// Sets only the intensity to zero; colour, position and the rest stay in the engine until the next
// light in that slot overwrites them. The directional light has no slot number, so its setter
// takes none.
void LightManager::switchSlotsOff(std::int32_t lightType, std::size_t count)
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto slot = static_cast<std::int32_t>(i);
        switch (lightType)
        {
        case SpotLight: scene->setSpotLightIntensity(slot, 0.0f); break;
        case PointLight: scene->setPointLightIntensity(slot, 0.0f); break;
        case AreaLight: scene->setAreaLightIntensity(slot, 0.0f); break;
        case DirectionalLight: scene->setDirLightIntensity(0.0f); break;
        default: break;
        }
    }
}

// An ID's position is its engine slot, so the list is emptied and filled again from the type map.
// Any light of the type can be passed; only its type matters.
void LightManager::resetSlots(Light* light)
{
    const std::int32_t lightType = light->getLightType();
    std::vector<std::int32_t>* slots = slotList(lightType);
    if (slots == nullptr)
        return;
    // Comes before the clear, while the list's size still tells how many slots are in use.
    switchSlotsOff(lightType, slots->size());
    slots->clear();
    // A snapshot: taking a holder out of service runs this again inside the loop.
    std::vector<Light*> lights;
    // The map yields ascending IDs. With active directional lights 4 and 8, 4 takes the slot first
    // and 8 then replaces it.
    for (const auto& [id, member] : *typeMap(lightType))
        lights.push_back(member);
    for (Light* member : lights)
    {
        if (assignSlot(member) >= 0)
            updateLight(member);
    }
}

void LightManager::updateLight(Light* light)
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    // Ambient light is one setting of the scene and not a slot, so it is written here and the
    // function then leaves through the -1 branch below.
    if (light->getLightType() == GlobalLight && scene != nullptr)
    {
        float sky[4];
        float skyLine[4];
        colorOf(light->getSkyColor(), sky);
        colorOf(light->getSkyLineColor(), skyLine);
        scene->setAmbientLightIntensity(light->getLightBrightness());
        scene->setAmbientSkyColor(sky);
        scene->setAmbientEquatorColor(skyLine);
    }
    const std::int32_t slot = getSlotIndex(light);
    // Inactive lights and lights that lost their slot end here too; nothing of theirs reaches the
    // engine.
    if (slot == -1)
    {
        ZEPH_LOG_DEBUG("cannot find index for light, lightType = %d", light->getLightType());
        return;
    }
    if (scene != nullptr)
        pushValues(light, slot);
}

// Needs an existing scene manager, which updateLight has checked, and a slot found by
// getSlotIndex.
void LightManager::pushValues(Light* light, std::int32_t slot)
{
    ZEPH::SceneManager& scene = *ZEPH::SceneManager::Instance();
    // The light's own down axis turned into the world: an unrotated light gives (0, -1, 0). The
    // directional and spot setters get it negated, here (0, 1, 0), while the area setter gets it
    // as it is.
    const ZEPH::Vector3 d = light->getWorldQuaternion() * ZEPH::Vector3(0.0f, -1.0f, 0.0f);
    const ZEPH::Vector3 position = light->getPosition();
    float color[4];
    colorOf(light->getLightColor(), color);
    const float brightness = light->getLightBrightness();
    const float range = light->getLightRange();
    switch (light->getLightType())
    {
    case DirectionalLight:
        ZEPH_LOG_DEBUG("LightManager::updateLight===============>>>>>>>");
        scene.setDirLightDir(-d.x, -d.y, -d.z);
        scene.setDirLightColor(color);
        scene.setDirLightIntensity(brightness);
        scene.setEntityShadowDistance(light->getShadowsDistance());
        // The shadow distance above goes to the scene manager, the other shadow values to the
        // root, which may be absent.
        if (ZEPH::ShadowSettings* shadow = rootShadow())
            pushDirectionalShadow(*light, *shadow);
        break;
    case PointLight:
        scene.setPointLightPos(slot, position);
        scene.setPointLightColor(slot, color);
        scene.setPointLightIntensity(slot, brightness);
        scene.setPointLightRadius(slot, range);
        break;
    case SpotLight:
        scene.setSpotLightPos(slot, position);
        scene.setSpotLightDir(slot, -d);
        scene.setSpotLightColor(slot, color);
        scene.setSpotLightIntensity(slot, brightness);
        scene.setSpotLightRadius(slot, range);
        scene.setSpotLightAngle(slot, light->getLightAngle());
        break;
    case AreaLight:
        scene.setAreaLightPosition(slot, position);
        scene.setAreaLightDirection(slot, d);
        scene.setAreaLightColor(slot, color);
        scene.setAreaLightIntensity(slot, brightness);
        scene.setAreaLightRadius(slot, range);
        scene.setAreaLightAngle(slot, light->getLightAngle());
        scene.setAreaLightSize(slot, light->getLightLength(), light->getLightWidth());
        break;
    default: break;
    }
}
}
