#include "client/light/LightClient.h"

#include "client/light/LightManager.h"

namespace QUADRON
{
LightClient::~LightClient()
{
    if (LightManager* manager = LightManager::Instance())
        manager->removeLight(this);
}

void LightClient::changed()
{
    if (LightManager* manager = LightManager::Instance())
        manager->updateLight(this);
}

void LightClient::setLightType(std::int32_t type)
{
    LightManager* manager = LightManager::Instance();
    // Still under the old type, so it leaves that type's slots.
    if (manager != nullptr && getLightType() != 0 && getLightType() != type)
        manager->removeLight(this);
    Light::setLightType(type);
    if (manager != nullptr && getLightActived())
        manager->addLight(this);
}

void LightClient::setLightActived(bool on)
{
    Light::setLightActived(on);
    LightManager* manager = LightManager::Instance();
    if (manager == nullptr)
        return;
    if (on)
        manager->addLight(this);
    else
        manager->resetSlots(this);
}

void LightClient::setSkyColor(const ZEPH::Color& color) { Light::setSkyColor(color); changed(); }
void LightClient::setSkyLineColor(const ZEPH::Color& color) { Light::setSkyLineColor(color); changed(); }
void LightClient::setLightBrightness(float value) { Light::setLightBrightness(value); changed(); }
void LightClient::setLightColor(const ZEPH::Color& color) { Light::setLightColor(color); changed(); }
void LightClient::setLightRange(float value) { Light::setLightRange(value); changed(); }
void LightClient::setLightAngle(float value) { Light::setLightAngle(value); changed(); }
void LightClient::setLightLength(float value) { Light::setLightLength(value); changed(); }
void LightClient::setLightWidth(float value) { Light::setLightWidth(value); changed(); }
void LightClient::setShadowsType(std::int32_t type) { Light::setShadowsType(type); changed(); }
void LightClient::setShadowsIntensity(float value) { Light::setShadowsIntensity(value); changed(); }
void LightClient::setShadowsOffset(float value) { Light::setShadowsOffset(value); changed(); }
void LightClient::setShadowsPresicion(float value) { Light::setShadowsPresicion(value); changed(); }
void LightClient::setShadowsDistance(float value) { Light::setShadowsDistance(value); changed(); }
void LightClient::setPosition(const ZEPH::Vector3& position) { Light::setPosition(position); changed(); }
void LightClient::setRotation(const ZEPH::Vector3& degrees) { Light::setRotation(degrees); changed(); }
}
