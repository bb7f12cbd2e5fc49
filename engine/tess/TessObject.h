#pragma once

#include "engine/scenelevel/AbstractRender.h"

namespace ZEPH
{
class Mesh;

// A sky-type object of the tess manager's background or overlay list: it draws itself, and in
// the per-camera render-group mode through the camera's "Default" group. The manager deletes it
// through this base.
class TessObject : public AbstractRender
{
public:
    TessObject() : AbstractRender(nullptr) {}
    ~TessObject() override = default;

    Mesh* getMesh(std::int32_t) const override { return nullptr; }
    // The sky boxes draw between the scene's groups, the other background objects before them.
    virtual bool isSkybox() const { return false; }
    // The volumetric clouds draw in the last pass, the other overlay objects in the second.
    virtual bool isVolumetricCloud() const { return false; }
    // Work before the scene is drawn (the volumetric clouds' own targets); nothing by default.
    virtual void renderExtraPass() {}
};
}
