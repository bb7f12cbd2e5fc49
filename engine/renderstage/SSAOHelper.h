#pragma once

#include "engine/memory/AllocatedObject.h"

namespace ZEPH
{
class GPUBuffer;
class Texture;

// The ambient-occlusion pass of the deferred stage, which runs only at an intensity above 0.
// It draws nothing yet and so gives no occlusion texture.
class SSAOHelper : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // The screen quad's buffers, which the stage owns.
    bool initialize(GPUBuffer* vertices, GPUBuffer* indices)
    {
        m_pVertices = vertices;
        m_pIndices = indices;
        return true;
    }
    void render() {}
    Texture* getOcclusionTexture() const { return nullptr; }

private:
    GPUBuffer* m_pVertices = nullptr;
    GPUBuffer* m_pIndices = nullptr;
};
}
