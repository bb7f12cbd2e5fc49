#include "client/actoredit/ActorEditable.h"

#include "client/actoredit/FontCNRender.h"
#include "engine/actor/ActorManager.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"
#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <array>

// The editor's overlays: the edit grid, the skeleton's bone shapes, a marker on every bind-part
// bone with lines to its neighbours, and the bone-name labels. A bind-part bone is a dummy bone
// of the skeleton file: the attachment points that meshes and effects hang on.
namespace Editor
{
namespace
{
using namespace ZEPH;

const Color kGridColour(1.0f, 1.0f, 1.0f, 0.0f);
const Color kGridXColour(1.0f, 0.27058825f, 0.30588236f, 0.0f);
const Color kGridZColour(0.34901962f, 0.50196081f, 1.0f, 0.0f);
const Color kBoneColour(1.0f, 1.0f, 1.0f, 1.0f);
const Color kBindPartColour(0.10196078f, 1.0f, 0.6627451f, 1.0f);

// Objects drawn in world space hang on the top of the actors' node tree.
SceneNode* sceneRootNode()
{
    ActorManager* manager = ActorManager::Instance();
    SceneNode* node = manager != nullptr ? manager->getActorRootNode() : nullptr;
    while (node != nullptr && node->getParent() != nullptr)
        node = node->getParent();
    return node;
}

QueryObject* createOverlay(const String& name)
{
    QueryObjectManager* manager = QueryObjectManager::instance();
    return manager != nullptr ? manager->createQueryObject(name) : nullptr;
}

// The 24 points of a bone shape from the parent's node position to the child's: a ring of four
// points near the parent, each joined to both ends, and the ring itself.
std::array<Vector3, 24> boneShape(const Vector3& parent, const Vector3& child)
{
    static const Quaternion turns[4] = {
        ActorEditable::EulerToQuaternion(0.0f, 0.0f, 45.0f), ActorEditable::EulerToQuaternion(45.0f, 0.0f, 0.0f),
        ActorEditable::EulerToQuaternion(0.0f, 0.0f, -45.0f), ActorEditable::EulerToQuaternion(-45.0f, 0.0f, 0.0f)};
    const Vector3 d = child - parent;
    const float r = std::max(d.length(), 0.7f) * 0.1f;
    Vector3 ring[4];
    std::array<Vector3, 24> points;
    std::size_t n = 0;
    for (std::size_t k = 0; k < 4; ++k)
    {
        ring[k] = parent + (turns[k] * d) * r;
        points[n++] = child;
        points[n++] = ring[k];
        points[n++] = ring[k];
        points[n++] = parent;
    }
    for (std::size_t k = 0; k < 4; ++k)
    {
        points[n++] = ring[k];
        points[n++] = ring[(k + 1) % 4];
    }
    return points;
}
}

void ActorEditable::BuildEditGrid()
{
    if (mGridObject == nullptr)
    {
        mGridObject = createOverlay("ActorEditGrid");
        if (mGridObject == nullptr)
            return;
        mGridObject->setDepthCheck(true);
        if (mGridNode == nullptr || mGridNodeLifetime.expired())
        {
            ActorManager* manager = ActorManager::Instance();
            SceneNode* root = manager != nullptr ? manager->getActorRootNode() : nullptr;
            mGridNode = root != nullptr ? root->createChild() : nullptr;
            mGridNodeLifetime = mGridNode != nullptr ? mGridNode->getLifetimeHandle() : std::weak_ptr<const SceneNode>();
        }
        mGridObject->attachSceneNode(mGridNode);
    }
    mGridObject->begin(QueryObject::LineList, 0.5f);
    for (int i = -5; i <= 5; ++i)
    {
        const float at = static_cast<float>(i);
        mGridObject->position(-5.0f, 0.0f, at);
        mGridObject->colour(i == 0 ? kGridXColour : kGridColour);
        mGridObject->position(5.0f, 0.0f, at);
        mGridObject->colour(i == 0 ? kGridXColour : kGridColour);
    }
    for (int i = -5; i <= 5; ++i)
    {
        const float at = static_cast<float>(i);
        mGridObject->position(at, 0.0f, -5.0f);
        mGridObject->colour(i == 0 ? kGridZColour : kGridColour);
        mGridObject->position(at, 0.0f, 5.0f);
        mGridObject->colour(i == 0 ? kGridZColour : kGridColour);
    }
    mGridObject->end();
    // The lines' alpha is 0: under the query object's only blending (by source alpha) they would
    // not show, so the grid is drawn opaque in its colours.
    mGridObject->setVisible(true);
}

// The bones with a parent, with both nodes: for the bone shapes those where neither is a bind
// part, for the bind-part lines those where either is.
template <typename Visit>
void ActorEditable::forEachSkeletonBone(bool bindParts, Visit&& visit)
{
    const Skeleton* skeleton = mActor != nullptr ? mActor->GetSkeleton() : nullptr;
    if (skeleton == nullptr)
        return;
    for (const Bone* bone : skeleton->getBones())
    {
        const Bone* parent = bone->getParent();
        if (parent == nullptr || (bone->isDummy() || parent->isDummy()) != bindParts)
            continue;
        SceneNode* node = mActor->getBoneSceneNode(bone);
        SceneNode* parentNode = mActor->getBoneSceneNode(parent);
        if (node != nullptr && parentNode != nullptr)
            visit(*parentNode, *node);
    }
}

void ActorEditable::ShowSkeleton(bool on)
{
    if (on && mSkeletonObject == nullptr && mActor != nullptr)
    {
        mSkeletonObject = createOverlay("ActorEditable.SkeletonObject");
        if (mSkeletonObject != nullptr)
        {
            UpdateSkeleton();
            mSkeletonObject->attachSceneNode(sceneRootNode());
            BuildBoneLabels();
        }
    }
    if (mSkeletonObject != nullptr)
        mSkeletonObject->setVisible(on);
    mShowSkeleton = on;
}

// The query object keeps no way to rewrite its vertices in place, so the shapes are built again
// from the same selection: their number and order stay those of the first build.
void ActorEditable::UpdateSkeleton()
{
    if (mSkeletonObject == nullptr)
        return;
    mSkeletonObject->begin(QueryObject::LineList, 1.0f);
    forEachSkeletonBone(false, [this](SceneNode& parent, SceneNode& child) {
        for (const Vector3& point : boneShape(parent.getWorldPosition(), child.getWorldPosition()))
        {
            mSkeletonObject->position(point);
            mSkeletonObject->colour(kBoneColour);
        }
    });
    mSkeletonObject->end();
}

void ActorEditable::ShowBindPart(bool on)
{
    const Skeleton* skeleton = mActor != nullptr ? mActor->GetSkeleton() : nullptr;
    if (on && mBindPartMarkers.empty() && mActor != nullptr)
    {
        if (mBindPartLineObject == nullptr)
        {
            mBindPartLineObject = createOverlay("ActorEditable.SkeletonBindPartLineObject");
            if (mBindPartLineObject != nullptr)
                mBindPartLineObject->attachSceneNode(sceneRootNode());
        }
        if (skeleton != nullptr)
        {
            mBindPartMarkers.reserve(skeleton->getBones().size());
            for (const Bone* bone : skeleton->getBones())
            {
                if (!bone->isDummy())
                    continue;
                QueryObject* marker = createOverlay(bone->getName());
                if (marker == nullptr)
                    continue;
                marker->begin(QueryObject::LineList, 1.0f);
                marker->buildWireSphere(0.02f, 8, 7, kBindPartColour);
                marker->end();
                marker->attachSceneNode(mActor->getBoneSceneNode(bone));
                mBindPartMarkers.push_back(marker);
            }
        }
    }
    for (QueryObject* marker : mBindPartMarkers)
        marker->setVisible(on);
    if (mBindPartLineObject != nullptr)
        mBindPartLineObject->setVisible(on);
    mShowBindPart = on;
}

void ActorEditable::UpdateBindPartLines()
{
    if (mBindPartLineObject == nullptr)
        return;
    mBindPartLineObject->clear();
    mBindPartLineObject->begin(QueryObject::LineList, 1.0f);
    forEachSkeletonBone(true, [this](SceneNode& parent, SceneNode& child) {
        mBindPartLineObject->position(parent.getWorldPosition());
        mBindPartLineObject->colour(kBindPartColour);
        mBindPartLineObject->position(child.getWorldPosition());
        mBindPartLineObject->colour(kBindPartColour);
    });
    mBindPartLineObject->end();
}

void ActorEditable::ShowBindPartName(bool on)
{
    BuildBoneLabels();
    if (FontCNRenderManager* labels = FontCNRenderManager::Instance())
        labels->setShowNames(on);
    mShowBindPartName = on;
}

void ActorEditable::showOverlays(bool skeleton, bool bindPart, bool names)
{
    ShowSkeleton(skeleton);
    ShowBindPart(bindPart);
    ShowBindPartName(names);
}

void ActorEditable::BuildBoneLabels()
{
    const Skeleton* skeleton = mActor != nullptr ? mActor->GetSkeleton() : nullptr;
    FontCNRenderManager* labels = FontCNRenderManager::Instance();
    if (skeleton == nullptr || labels == nullptr)
        return;
    labels->clear();
    for (const Bone* bone : skeleton->getBones())
    {
        SceneNode* node = mActor->GetSocketSceneNode(bone->getName());
        FontCNRender* label = labels->createLabel(bone->getName());
        if (label == nullptr)
            continue;
        const Bone* named = skeleton->getBone(bone->getName());
        label->setColour(named != nullptr && named->isDummy() ? kBindPartColour : kBoneColour);
        label->setText(bone->getName());
        label->setNode(node);
    }
}
}
