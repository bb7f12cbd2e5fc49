#pragma once

#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"

#include <cstdint>

namespace QUADRON
{
// A particle effect placed in the world as a node. The logic keeps which effect file plays and
// how it loops; the client's twin plays it. Without an effect file the node leaves the tree and
// returns under the parent it left when a file is set again. It follows its parent's position
// and rotation but not its scale.
class EffectPart : public BodilessNode
{
public:
    // The unit box at the origin as its world box, and follow-new-parent on.
    EffectPart();

    // Declares the class "EffectPart" (after MovableNode), its five properties and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    static EffectPart* castToEffectPart(Instance* instance);

    // Relative to the parent's position and rotation only.
    const ZEPH::Transform& getLocalTransform() override;
    // The parent's change with its change of scale taken out; always carries the children on.
    bool driveByParent(const ZEPH::Transform& change) override;

    // Always stores and reports the path. An empty path takes the part out of the tree and
    // remembers its parent; a path set while it has no parent puts it back under that one
    // when it still lives.
    virtual void setEffect(const ZEPH::String& path);

    // Each stores a different value, announces "update_instance" and reports the property.
    void setVisible(bool visible);
    void setEffectLoopCount(std::int32_t count);
    void setEffectLoopInterval(std::int32_t interval);
    void setLoopReset(bool reset);

    const ZEPH::String& getEffect() const { return m_strEffectPath; }
    // The effect path, which scripts set.
    std::size_t setterTextBytes() const override { return m_strEffectPath.size(); }
    bool getVisible() const { return m_bVisible; }
    std::int32_t getEffectLoopCount() const { return m_nLoopCount; }
    std::int32_t getEffectLoopInterval() const { return m_nLoopInterval; }
    bool getLoopReset() const { return m_bLoopReset; }

    // Set while an announced change waits for a listener, which clears it once applied.
    bool isUpdatePending() const { return m_bUpdatePending; }
    void setUpdatePending(bool pending) { m_bUpdatePending = pending; }

protected:
    // Announces "update_instance" unless an announced change still waits.
    void requestUpdate();

private:
    void report(const char* name);
    // The parent's world transform with its scale set to 1.
    ZEPH::Transform unscaledParentWorld(MovableNode& parent);

    bool m_bUpdatePending = false;
    ZEPH::String m_strEffectPath;
    // By runtime id, which no later instance takes: a destroyed parent is never found again.
    std::int64_t m_nRememberedParentId = 0;
    bool m_bVisible = true;
    std::int32_t m_nLoopCount = 1;
    std::int32_t m_nLoopInterval = 0;
    bool m_bLoopReset = false;
    ZEPH::Transform m_unscaledLocal;
};
}
