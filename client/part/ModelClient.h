#pragma once

#include "client/scene/RenderableBase.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/Model.h"

namespace QUADRON
{
// The client's model: filed in the client scene by its box, so that the scene's culling and
// picks find it like any drawable, and drawing nothing itself (its children draw).
class ModelClient : public Model, public RenderableBase
{
public:
    // Declares "ModelClient", made by the name "Model", once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    const ZEPH::StringName& getClassName() const override { return staticTypeName(); }

    void notification(std::int32_t code, bool reversed) override;

    void render(ZEPH::Camera*, float) override {}
    void renderShadow() override {}
    void renderBake() override {}

private:
    void handleNotification(std::int32_t code);
};
}
