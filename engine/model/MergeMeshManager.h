#pragma once

#include "engine/memory/String.h"

#include <map>

namespace ZEPH
{
class SkinnedMesh;
class TextureSet;

// The actor manager's registry of atlases and the merged meshes drawn with them. It owns the
// texture sets and holds one mesh-manager reference to each merged mesh.
class MergeMeshManager
{
public:
    MergeMeshManager() = default;
    virtual ~MergeMeshManager();
    MergeMeshManager(const MergeMeshManager&) = delete;
    MergeMeshManager& operator=(const MergeMeshManager&) = delete;

    std::map<String, TextureSet*>& textureSets() { return m_textureSets; }
    std::map<TextureSet*, SkinnedMesh*>& mergedMeshes() { return m_mergedMeshes; }

private:
    std::map<String, TextureSet*> m_textureSets;
    std::map<TextureSet*, SkinnedMesh*> m_mergedMeshes;
};
}
