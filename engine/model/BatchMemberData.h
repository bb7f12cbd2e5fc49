#pragma once

namespace ZEPH
{
class RenderInput;
class SubMesh;

// What the mesh batch renderer reads of a batched sub-mesh's render input besides its kind and
// key: CPU copies of the sub-mesh's vertices and indices (copied into the batch buffers and moved
// into world space), the alpha-test threshold and the light-map slot, which choose its slot.
void giveBatchMemberData(RenderInput& input, const SubMesh& subMesh, float alphaTestThreshold);
}
