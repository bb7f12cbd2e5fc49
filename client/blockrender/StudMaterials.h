#pragma once

#include "engine/math/Matrix4.h"
#include "engine/memory/Ref.h"

namespace ZEPH
{
class Material;
}

namespace QUADRON
{
// The stud materials and the frame values their parameters read. "StudCircle" and
// "StudRectangle" are made once for the whole client (createStudMaterials at game start,
// releaseStudMaterials at shutdown) and shared by every section; each stud mesh pass makes its
// own "StudMesh".
struct StudFrameValues
{
    // The current camera's view-projection and position, taken before the studs are queued.
    static void refresh();

    static inline ZEPH::Matrix4 matWVP;
    static inline float cameraPos[3] = {0.0f, 0.0f, 0.0f};
};

void createStudMaterials();
void releaseStudMaterials();
// Null before createStudMaterials or after releaseStudMaterials.
ZEPH::Ref<ZEPH::Material> getStudCircleMaterial();
ZEPH::Ref<ZEPH::Material> getStudRectangleMaterial();
ZEPH::Ref<ZEPH::Material> createStudMeshMaterial();
}
