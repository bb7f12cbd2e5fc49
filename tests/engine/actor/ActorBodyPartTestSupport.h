#pragma once

#include "tests/engine/actor/ActorObjectTestSupport.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"

#include <string>
#include <vector>

// The actor world with a mesh manager: skins and static meshes are files of its game folder.
class BodyPartWorld : public ActorWorld
{
public:
    BodyPartWorld() { ZEPH::Singleton<ZEPH::MeshManager>::create(); }
    // The actors go first: a released actor frees its entities, which still use their meshes.
    ~BodyPartWorld()
    {
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
    }

    // A skin of one sub-mesh whose palette names these bones.
    void writeSkin(const std::string& name, std::uint32_t version, const std::vector<std::uint32_t>& palette) const
    {
        ZEPH::MeshRecord record;
        record.palette = palette;
        write(name, ZEPH::meshStream(version, {record}, true));
    }
    void writeStaticMesh(const std::string& name, std::uint32_t version = 2) const
    {
        write(name, ZEPH::meshStream(version, {ZEPH::MeshRecord()}));
    }
    // A skeleton of that many bones in a chain.
    void writeSkeleton(const std::string& name, std::size_t bones) const
    {
        std::vector<AnimationStreamBytes::BoneSpec> specs(bones);
        for (std::size_t i = 0; i < bones; ++i)
        {
            specs[i].name = "bone" + std::to_string(i);
            specs[i].parent = std::int32_t(i) - 1;
        }
        writeBytes(name, AnimationStreamBytes::skeletonBytes(1, specs, 0));
    }
    // The boxes titled "Error" (the fixtures' meshes name textures that are not there, which the
    // entities show untitled).
    std::vector<std::string> errorBoxes() const
    {
        std::vector<std::string> shown;
        for (const std::string& box : messageBoxes)
            if (box.rfind("Error: ", 0) == 0)
                shown.push_back(box);
        return shown;
    }
};

// How often a line holding the text was logged since construction: the capture keeps every line
// of the process.
class LoggedSince
{
public:
    explicit LoggedSince(std::string text) : m_text(std::move(text)), m_nBefore(LogCapture::countContaining(m_text)) {}
    std::size_t count() const { return LogCapture::countContaining(m_text) - m_nBefore; }

private:
    std::string m_text;
    std::size_t m_nBefore;
};

// What the tests compare of one entity of an actor.
struct EntityLook
{
    std::string mesh;
    std::int32_t renderType = 0;
    std::int32_t materialKind = 0;
    bool sky = false;
    float brightness = 0.0f;
    bool operator==(const EntityLook&) const = default;
};

inline EntityLook lookOf(const ZEPH::ModelEntity& entity)
{
    return {entity.getMesh(0) != nullptr ? entity.getMesh(0)->getName().c_str() : "", entity.getRenderType(),
            entity.getMaterialKind(), entity.drawValues().skyMaterial, entity.getBrightnessProduct()};
}

// Every skin and static-mesh entity of the worn body parts, by master name, then template order.
inline std::vector<EntityLook> entitiesOf(const ZEPH::ActorObject& actor)
{
    std::vector<EntityLook> looks;
    for (const auto& [master, part] : actor.m_bodyParts)
    {
        for (const ZEPH::ActorObject::Skin_Mesh& skin : part->skins)
            if (skin.entity != nullptr)
                looks.push_back(lookOf(*skin.entity));
        for (const ZEPH::ActorObject::Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                looks.push_back(lookOf(*mesh.entity));
    }
    return looks;
}
