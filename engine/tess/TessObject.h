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
};
}
