#pragma once

namespace ZEPH
{
class SceneNode;

// Told by its node at the node's next change of what a drawable reads of it, or when the node
// goes: a holder of what it derived from the node knows that unchanged while watching() holds,
// without reading the node's lines. A node has one watch at a time; watching it releases the one
// it had. The node's changes are the writes of its world matrix and version, its marks (out of
// date, visible, CSG shape) and its parent, which marks it. Main thread, as the node.
class SceneNodeWatch
{
public:
    SceneNodeWatch() = default;
    ~SceneNodeWatch() { release(); }
    SceneNodeWatch(const SceneNodeWatch&) = delete;
    SceneNodeWatch& operator=(const SceneNodeWatch&) = delete;

    void watch(SceneNode& node);
    // Inline: the holders that forget what they derived call this on their setters' paths.
    void release()
    {
        if (m_pNode != nullptr)
            unlink();
    }
    // Whether the node watched has not changed since watch().
    bool watching() const { return m_pNode != nullptr; }

private:
    friend class SceneNode;
    void unlink();
    // Null once released.
    SceneNode* m_pNode = nullptr;
};
}
