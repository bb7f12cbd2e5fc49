#pragma once

#include "engine/memory/String.h"
#include "engine/resource/ResourceManager.h"
#include "engine/util/Singleton.h"

#include <mutex>

namespace ZEPH
{
class Mesh;

// Creates and shares meshes by name, static or skinned. The kind of a new mesh travels with the
// call that asks for it: the creation flag is set and used under one lock, so creations on two
// threads each get the kind they asked for.
class MeshManager : public ResourceManager, public Singleton<MeshManager>
{
public:
    MeshManager() = default;
    ~MeshManager() override = default;

    // A counted reference to the mesh of that name (made now when it is not active); the three
    // flags are written also on a mesh that existed. The third argument is not used.
    Mesh* createMesh(const String& name, bool editableLayout, bool unused, bool halfFloat);
    // The same, making a skinned mesh when it is new.
    Mesh* createSkinnedMesh(const String& name, bool editableLayout, bool unused, bool halfFloat);

    bool isCreatingSkinned() const { return m_bCreateSkinned; }

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override;

private:
    Mesh* createWithKind(const String& name, bool skinned, bool editableLayout, bool halfFloat);

    bool m_bCreateSkinned = false;
    std::recursive_mutex m_createLock;
};
}
