#pragma once

#include "logic/nodes/Light.h"

namespace QUADRON
{
// The client's light: every setter stores through the light first and then tells the light
// manager, so the engine's light slots follow the world's lights.
class LightClient : public Light
{
public:
    ~LightClient() override;

    void setLightType(std::int32_t type) override;
    void setLightActived(bool on) override;
    void setSkyColor(const ZEPH::Color& color) override;
    void setSkyLineColor(const ZEPH::Color& color) override;
    void setLightBrightness(float value) override;
    void setLightColor(const ZEPH::Color& color) override;
    void setLightRange(float value) override;
    void setLightAngle(float value) override;
    void setLightLength(float value) override;
    void setLightWidth(float value) override;
    void setShadowsType(std::int32_t type) override;
    void setShadowsIntensity(float value) override;
    void setShadowsOffset(float value) override;
    void setShadowsPresicion(float value) override;
    void setShadowsDistance(float value) override;
    void setPosition(const ZEPH::Vector3& position) override;
    void setRotation(const ZEPH::Vector3& degrees) override;

private:
    void changed();
};
}
