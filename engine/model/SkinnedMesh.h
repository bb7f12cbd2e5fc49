#pragma once

#include "engine/model/Mesh.h"

namespace ZEPH
{
// A mesh read with the skinned vertex layout (blend indices and weights, the bone palette of
// version 3 and later files). Its split into bone sets comes with the skinned entity.
class SkinnedMesh : public Mesh
{
public:
    using Mesh::Mesh;

protected:
    bool prepareImpl() override { return prepareImplInteral(true); }
};
}
