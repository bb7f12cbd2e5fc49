/*
 * Owns the bones of a skeleton and keeps the list, the name map, the counts and the upper-body
 * marks in step. A parse first drops the old bones, then createBone() appends the new ones in id
 * order, and linkParents() connects them at the end. The upper-body marks follow those links, so
 * they are remembered by root bone and forgotten whenever bones or links change.
 */
#include "engine/animation/Skeleton.h"

#include "engine/animation/LoadErrorNotice.h"
#include "engine/stream/DataStream.h"

#include <vector>

namespace ZEPH
{
Skeleton::Skeleton(const String& name, std::int32_t kind) : StreamResource(name, kind) {}

Skeleton::~Skeleton() { deleteBones(); }

Bone* Skeleton::createBone(std::int32_t parentId, const String& name, const Quaternion& orientation,
                           const Vector3& position, const Vector3& scale, bool dummy, bool copyParent)
{
    // Ids are indices into m_bones, which is what lets getBoneById() index the list directly;
    // bones must therefore only be appended.
    const auto id = static_cast<std::int32_t>(m_bones.size());
    auto* bone = new Bone(this, id, parentId, name, orientation, position, scale, dummy, copyParent);
    m_pMarkedUpperRoot = nullptr;
    m_bones.push_back(bone);
    m_bonesByName.emplace(name, bone);
    if (dummy)
        ++m_nDummyCount;
    else
        ++m_nBoneCount;
    // The first bone made becomes the root bone, whatever parent it names.
    if (m_pRootBone == nullptr)
        m_pRootBone = bone;
    return bone;
}

Bone* Skeleton::getBone(const String& name) const
{
    const auto found = m_bonesByName.find(name);
    return found != m_bonesByName.end() ? found->second : nullptr;
}

Bone* Skeleton::getBoneById(std::int32_t id) const
{
    return id >= 0 && id < getNumBones() ? m_bones[std::size_t(id)] : nullptr;
}

void Skeleton::setUpperRootBone(const String& name)
{
    if (const Bone* root = getBone(name))
    {
        setUpperRootBone(*root);
        return;
    }
    // The marks are about to be wiped, so the remembered root goes too; otherwise a later call
    // with that bone would return early and leave nothing marked.
    m_pMarkedUpperRoot = nullptr;
    for (Bone* bone : m_bones)
        bone->setUpperBody(false);
}

void Skeleton::setUpperRootBone(const Bone& root)
{
    // The lookup gives a non-const pointer and shows whether the bone belongs here: a bone of
    // another skeleton can share the id but not the address.
    Bone* start = getBoneById(root.getId());
    // Every actor made of the skeleton gives it its template's bone: marks already walked from
    // that bone stay as they are.
    if (start != &root || start == m_pMarkedUpperRoot)
        return;
    for (Bone* bone : m_bones)
        bone->setUpperBody(false);
    m_nUpperRootBone = start->getId();
    // The links come from the file, so a cycle of parents is possible: each bone once. Every
    // actor made of the skeleton walks it, so the queue is one vector read from its front.
    std::vector<bool> visited(m_bones.size(), false);
    std::vector<Bone*> pending;
    pending.reserve(m_bones.size());
    pending.push_back(start);
    visited[std::size_t(start->getId())] = true;
    for (std::size_t next = 0; next < pending.size(); ++next)
    {
        Bone* bone = pending[next];
        bone->setUpperBody(true);
        for (Bone* child : bone->getChildren())
        {
            if (visited[std::size_t(child->getId())])
                continue;
            visited[std::size_t(child->getId())] = true;
            pending.push_back(child);
        }
    }
    m_pMarkedUpperRoot = start;
}

void Skeleton::setUpperRootParentBone(const String& name)
{
    if (const Bone* bone = getBone(name))
        setUpperRootParentBone(*bone);
}

void Skeleton::setUpperRootParentBone(const Bone& bone)
{
    // Comparing addresses keeps out a bone of another skeleton that happens to have the same id.
    if (getBoneById(bone.getId()) == &bone)
        m_nUpperRootParentBone = bone.getId();
}

bool Skeleton::parseGuarded()
{
    deleteBones();
    try
    {
        return parseSkeletonStream();
    }
    catch (...)
    {
        // A plain false from the parse comes before any bone is made, so only a throw can leave a
        // partial list to drop.
        deleteBones();
        noticeLoadError("Skeleton::parseSkeletonStream() parse failed %s", getName().c_str());
        return false;
    }
}

void Skeleton::unloadImpl() { deleteBones(); }

void Skeleton::deleteBones()
{
    for (Bone* bone : m_bones)
        delete bone;
    m_bones.clear();
    m_bonesByName.clear();
    m_pMarkedUpperRoot = nullptr;
    m_nBoneCount = 0;
    m_nDummyCount = 0;
    m_pRootBone = nullptr;
}

// Runs once all bones exist, so a parent may have a higher id than its child. An id outside the
// list, such as -1, finds no parent and leaves the bone a root. Children are appended without a
// check for repeats, so this must run once per set of bones.
void Skeleton::linkParents()
{
    m_pMarkedUpperRoot = nullptr;
    for (Bone* bone : m_bones)
    {
        // A bone naming itself as parent stays a root.
        Bone* parent = getBoneById(bone->getParentId());
        if (parent == nullptr || parent == bone)
            continue;
        bone->setParent(parent);
        parent->addChild(bone);
    }
}

std::uint64_t Skeleton::calculateSize() const
{
    std::uint64_t size = sizeof(*this) + m_bones.size() * sizeof(Bone);
    if (m_pStream != nullptr)
        size += m_pStream->size();
    return size;
}
}
