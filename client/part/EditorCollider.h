#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "logic/movable/SweepResult.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class InstanceCollider;
class MovableNode;

// The box collider an editor gives a node without a body of its own, so that the editor's
// picks find it and its moves are tested: a collider that pushes nothing (no contact response),
// bound to the node, in the physics world of the node's scene. It is in a world exactly while
// it exists; the node takes it out before it leaves its scene. Main thread only.
class EditorCollider
{
public:
    // What a move test of one node kind lets through.
    struct SweepRule
    {
        // The mask of the sweep; KeepProxyMask takes the collider's own.
        std::int32_t mask;
        // Instances of this script class never stop the move (the node itself never does either).
        const char* passedScriptName;
    };
    static constexpr std::int32_t KeepProxyMask = 0;
    // The sweep runs this much beyond the displacement, so that a move stops short of what it meets.
    static constexpr float Skin = 0.04f;

    EditorCollider() = default;
    ~EditorCollider();
    EditorCollider(const EditorCollider&) = delete;
    EditorCollider& operator=(const EditorCollider&) = delete;

    // Builds it for the node, when there is none, the node is in a scene and that scene's world
    // is in the editor; then places it.
    void create(MovableNode& node, std::int32_t group, std::int32_t mask, const ZEPH::Vector3& halfExtents,
                const ZEPH::Vector3& position, const ZEPH::Quaternion& rotation);
    // A new box shape and a new world transform; nothing without a collider.
    void place(MovableNode& node, const ZEPH::Vector3& halfExtents, const ZEPH::Vector3& position,
               const ZEPH::Quaternion& rotation);
    // Out of the physics world of the node's scene and gone; nothing without a collider.
    void destroy(MovableNode& node);

    bool exists() const { return m_pCollider != nullptr; }
    InstanceCollider* get() const { return m_pCollider.get(); }

    // The node's move test: the collider swept from its place moved by offset along the
    // displacement plus the skin. Contacts already touching at the start only add their
    // normals to the out normal; moving further into them stops the move where it is. The
    // no-hit result without a collider, outside a scene or the editor, or for a zero move.
    SweepResult testMove(MovableNode& node, const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset,
                         const SweepRule& rule) const;

private:
    // The physics world owns the collider only by a raw pointer: a removal that the world puts
    // off until its walk ends keeps the collider alive through the shared owner.
    std::shared_ptr<InstanceCollider> m_pCollider;
};
}
