#pragma once

#include "engine/actor/ActorObject.h"
#include "engine/math/Vector3.h"
#include "engine/memory/InlineSlotAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class Mesh;
class ModelEntity;
class SkinnedMesh;

// One skin of a worn body part: its meshes (the medium and low ones may be missing) and the
// entity that draws them posed by the actor's skeleton.
struct ActorObject::Skin_Mesh
{
    ActorTemplateData::Skin* templateSkin = nullptr;
    SkinnedMesh* mesh = nullptr;
    SkinnedMesh* mediumMesh = nullptr;
    SkinnedMesh* lowMesh = nullptr;
    // A second entity of the same skin; null after every (re)build of the entity.
    SkinedEntity* secondEntity = nullptr;
    SkinedEntity* entity = nullptr;
    // The mesh's position in the body-mesh merge request.
    std::int32_t mergeIndex = 0;
};

// One rigid mesh hung on a socket of the actor, under a node of its own.
struct ActorObject::Static_Mesh
{
    ActorTemplateData::StaticMesh* templateMesh = nullptr;
    SceneNode* socketNode = nullptr;
    SceneNode* node = nullptr;
    Mesh* mesh = nullptr;
    Mesh* mediumMesh = nullptr;
    Mesh* lowMesh = nullptr;
    ModelEntity* entity = nullptr;
    std::int32_t mergeIndex = -1;
    std::uint32_t word = 0;
};

// One particle effect hung on a socket, under a node of its own.
struct ActorObject::Equip_Effect
{
    float timeScale = 0.0f;
    float alpha = 0.0f;
    ActorTemplateData::ActorEffect* templateEffect = nullptr;
    SceneNode* socketNode = nullptr;
    SceneNode* node = nullptr;
    EffectSystem* effect = nullptr;
};

// A per-mesh appearance override: the mesh's own alpha and whether it draws in its overlay
// colour only. The key is "master.slave" of the body part, the mesh a static mesh's FileName.
struct ActorObject::MeshInfo
{
    String bodyPartKey;
    String meshName;
    float localAlpha = 1.0f;
    bool pureColor = false;
};

// A texture drawn instead of a static mesh's own, for meshes whose FileName holds meshName.
struct ActorObject::ReplaceableTextureInfo
{
    String bodyPartKey;
    String meshName;
    String textureName;
};

// A mesh hung on a socket of the actor under a node of its own; the entity is owned.
struct ActorObject::Child_Mesh
{
    String socketName;
    SceneNode* socketNode = nullptr;
    SceneNode* node = nullptr;
    Mesh* mesh = nullptr;
    ModelEntity* entity = nullptr;
    String secondName;
};

// One worn body part: the template's part and what was made of each of its skins, static meshes
// and effects, in the template's order. The entries are never added to once loaded, so the
// pending equip-effect loads may key on their addresses.
struct ActorObject::Body_Part_Info
{
    // A part has a skin or two: they live beside their list, not in a block of its own.
    static constexpr std::size_t kInlineSkins = 2;
    using SkinList = std::vector<Skin_Mesh, InlineSlotAllocator<Skin_Mesh, kInlineSkins>>;

    // Provided, so that "new Body_Part_Info()" only runs it: value-initialising a defaulted one
    // zero-filled the skins' slots first, though every member has its own initialiser.
    Body_Part_Info() {}
    // The skins' slots are this part's own, and a moved list would take them along.
    Body_Part_Info(const Body_Part_Info&) = delete;
    Body_Part_Info& operator=(const Body_Part_Info&) = delete;

    float factor = 1.0f;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Vector3 offset{0.0f, 0.0f, 0.0f};
    ActorTemplateData::BodyPart* templatePart = nullptr;
    InlineSlots<Skin_Mesh, kInlineSkins> skinSlots;
    SkinList skins{InlineSlotAllocator<Skin_Mesh, kInlineSkins>(&skinSlots)};
    std::vector<Static_Mesh> staticMeshes;
    std::vector<Equip_Effect> effects;
};
}
