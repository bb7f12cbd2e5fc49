#pragma once

#include "client/scene/RenderableBase.h"
#include "logic/nodes/Light.h"

namespace ZEPH
{
struct StandardRenderable;
}

namespace QUADRON
{
// The client's light: every setter stores through the light first and then tells the light
// manager, so the engine's light slots follow the world's lights. In the editor the light is
// drawn as a camera-facing icon of its kind.
class LightClient : public Light, public RenderableBase
{
public:
    LightClient() = default;
    ~LightClient() override;

    // Makes creating "Light" on the client build this class, whose properties by name run the
    // setters here.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // The icon's file under the lights' icon folder; empty for a type without an icon.
    static const char* getIconName(std::int32_t lightType);

    void notification(std::int32_t code, bool reversed) override;
    const ZEPH::StringName& getClassName() const override;
    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override {}
    void renderBake() override {}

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

    ZEPH::StandardRenderable* getIcon() const { return m_pIcon; }

private:
    void changed();
    void handleNotification(std::int32_t code);

    ZEPH::StandardRenderable* m_pIcon = nullptr;
    bool m_bInClientScene = false;
};
}
