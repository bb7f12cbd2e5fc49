/*
 * Answers questions about an actor: which static mesh a ray meets first, where a mesh's box lies,
 * and what is known of its skills. The ray test works on bounding boxes, not triangles: it
 * collects the boxes that are met and then takes the nearest. The skill queries draw on the
 * template, the skill system or m_abKeyFrameRepeats, so a skill found by one query may be missing
 * in another.
 */
#include "engine/actor/ActorBodyPart.h"
#include "engine/math/Ray.h"
#include "engine/math/RayHit.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/scene/SceneNode.h"

#include <map>

namespace ZEPH
{
namespace
{
bool meshSeeThrough(const ActorObject& actor, const String& key, const String& meshName)
{
    // An alpha just below 1, such as 0.99, already lets the ray through. A mesh without an entry
    // counts as solid.
    for (const ActorObject::MeshInfo& info : actor.m_meshInfos)
        if (info.bodyPartKey == key && info.meshName == meshName && info.localAlpha < 1.0f)
            return true;
    return false;
}

struct MeshHit
{
    String bodyPart;
    Vector3 point;
    Box box;
};
}

bool ActorObject::RayTestMeshes(const Ray& ray, String& bodyPartName, String& meshName, Vector3& hitPosition,
                                Vector3& boxMin, Vector3& boxMax, const String& filter)
{
    // By mesh name, so a later body part's mesh of the same name replaces an earlier hit.
    std::map<String, MeshHit> hits;
    // A multimap, so that two meshes at the same distance are both kept; the one tested first then
    // wins.
    std::multimap<float, String> byDistance;
    for (const auto& [master, part] : m_bodyParts)
    {
        if (part->templatePart == nullptr)
            continue;
        // Has to be built just like bodyPartKey in the mesh infos, for example "head.hat", or the
        // alpha test finds no match.
        const String key = part->templatePart->MasterName + "." + part->templatePart->SlaveName;
        for (Static_Mesh& mesh : part->staticMeshes)
        {
            if (mesh.entity == nullptr || mesh.templateMesh == nullptr)
                continue;
            const String& name = mesh.templateMesh->FileName;
            // The filter works from two characters on: "a" is ignored and lets every name pass,
            // while "ab" skips names that do not contain it.
            if (meshSeeThrough(*this, key, name) || (filter.size() >= 2 && name.find(filter) == String::npos))
                continue;
            const Box& box = mesh.entity->getWorldBoundingBox(false);
            float distance = 0.0f;
            RayHit hit;
            if (!ray.intersectBox(box, distance, hit))
                continue;
            hits[name] = {key, hit.point, box};
            byDistance.emplace(distance, name);
        }
    }
    // On a miss the output arguments keep their old values.
    if (byDistance.empty())
        return false;
    meshName = byDistance.begin()->second;
    const MeshHit& nearest = hits[meshName];
    bodyPartName = nearest.bodyPart;
    hitPosition = nearest.point;
    boxMin = nearest.box.vMin;
    boxMax = nearest.box.vMax;
    return true;
}

bool ActorObject::GetBodyPartAABB(const String& meshName, Box& box) const
{
    for (const auto& [master, part] : m_bodyParts)
        for (const Static_Mesh& mesh : part->staticMeshes)
        {
            // The first match in the order of the parts wins; without one the box is left
            // untouched.
            if (mesh.mesh == nullptr || mesh.mesh->getName() != meshName || mesh.entity == nullptr)
                continue;
            const Box& local = mesh.entity->getMeshBoundingBox();
            // Without a node the mesh's own space is taken as the world.
            const Matrix4& world = mesh.node != nullptr ? mesh.node->getWorldMatrix() : Matrix4::IDENTITY;
            // The corners are moved as they are, not sorted again.
            box.isValid = true;
            // After a half turn about the vertical axis a box from x = 1 to x = 2 comes out with
            // vMin.x = -1 and vMax.x = -2, so vMin need not be the smaller corner.
            box.vMin = world.transformAffine(local.vMin);
            box.vMax = world.transformAffine(local.vMax);
            return true;
        }
    return false;
}

String ActorObject::GetActionChannel(const String& skillName) const
{
    if (m_pTemplateData == nullptr)
        return String();
    const auto found = m_pTemplateData->Skills.find(skillName);
    if (found == m_pTemplateData->Skills.end() || found->second->Animations.empty())
        return String();
    // A skill may have several animations; the first in the container's order gives the channel.
    // An unknown skill or one without animations gives an empty string.
    return found->second->Animations.begin()->second.Channel;
}

std::int32_t ActorObject::GetSkillTimeLength(const String& skillName) const
{
    return TemplateSkillLength(m_pTemplateData, skillName);
}

bool ActorObject::HasSkill(const String& skillName) const
{
    return m_pTemplateData != nullptr && m_pTemplateData->Skills.count(skillName) != 0;
}

// Asks the skill system, whereas HasSkill asks the template, so the two answers can differ.
bool ActorObject::IsSkillExist(const String& skillName) const
{
    return m_skillSystem.HasSkill(skillName);
}

float ActorObject::GetAttackScale() const
{
    // Without a template the factor is 1, which leaves a product unchanged.
    return m_pTemplateData != nullptr ? m_pTemplateData->AttackScale : 1.0f;
}

bool ActorObject::GetSkillFrameWindow(const String& skillName, std::int32_t& first, std::int32_t& last) const
{
    // first and last are written only when the skill has an entry, so the caller must check the
    // result before using them.
    const auto found = m_abKeyFrameRepeats.find(skillName);
    if (found == m_abKeyFrameRepeats.end())
        return false;
    first = found->second.first;
    last = found->second.second;
    return true;
}
}
