/*
 * Gives the merged meshes back to the mesh manager, then deletes the texture sets that key them.
 */
#include "engine/model/MergeMeshManager.h"

#include "engine/model/MeshManager.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/TextureSet.h"

namespace ZEPH
{
MergeMeshManager::~MergeMeshManager()
{
    MeshManager* meshes = MeshManager::Instance();
    // Without a mesh manager the references are just dropped.
    for (auto& [set, mesh] : m_mergedMeshes)
        if (meshes != nullptr && mesh != nullptr)
            meshes->releaseResource(mesh, false);
    m_mergedMeshes.clear();
    for (auto& [name, set] : m_textureSets)
        delete set;
    m_textureSets.clear();
}
}
