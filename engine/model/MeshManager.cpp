/*
 * Hands out meshes by name and sets their layout flags. Both public calls differ only in the
 * skinned flag they pass to createWithKind, which leaves it in m_bCreateSkinned for createImpl to
 * read during the lookup.
 */
#include "engine/model/MeshManager.h"

#include "engine/model/Mesh.h"
#include "engine/model/SkinnedMesh.h"

namespace ZEPH
{
Mesh* MeshManager::createWithKind(const String& name, bool skinned, bool editableLayout, bool halfFloat)
{
    // Held from setting the flag to the end of the lookup. It must be recursive, as createImpl
    // takes it again on the same thread.
    std::lock_guard<std::recursive_mutex> guard(m_createLock);
    // It decides only for a new mesh; an existing one keeps its kind.
    m_bCreateSkinned = skinned;
    auto* mesh = static_cast<Mesh*>(createOrRetrieve(name, 0));
    if (mesh == nullptr)
        return nullptr;
    // A shared mesh may be preparing on the stream thread, which reads these flags: only a
    // real change is written.
    if (mesh->isEditableLayout() != editableLayout)
        mesh->setEditableLayout(editableLayout);
    if (mesh->isSecondDefaultTexture())
        mesh->setSecondDefaultTexture(false);
    if (mesh->isHalfFloat() != halfFloat)
        mesh->setHalfFloat(halfFloat);
    return mesh;
}

Mesh* MeshManager::createMesh(const String& name, bool editableLayout, bool, bool halfFloat)
{
    return createWithKind(name, false, editableLayout, halfFloat);
}

Mesh* MeshManager::createSkinnedMesh(const String& name, bool editableLayout, bool, bool halfFloat)
{
    return createWithKind(name, true, editableLayout, halfFloat);
}

Resource* MeshManager::createImpl(const String& name, std::int32_t kind)
{
    std::lock_guard<std::recursive_mutex> guard(m_createLock);
    if (m_bCreateSkinned)
        return new SkinnedMesh(name, kind);
    return new Mesh(name, kind);
}
}
