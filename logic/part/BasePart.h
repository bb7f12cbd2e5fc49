#pragma once

#include "engine/math/Transform.h"
#include "engine/math/Vector3.h"
#include "logic/instance/SceneTouchSource.h"
#include "logic/movable/MovableNode.h"

#include <cstdint>
#include <map>
#include <memory>

class btCollisionObject;
class btPersistentManifold;

namespace QUADRON
{
// The base of every solid part: a placed node whose body the physics world simulates. Parts
// that are welded together share the body of their join root. This is the side of the part
// that the physics world talks to; the part kinds build the bodies and their shapes.
class BasePart : public MovableNode, public SceneTouchSource
{
public:
    // Touching nodes (parts or entities) in pointer order, each with the runtime id through
    // which it is looked up before it is read: a node may be deleted while it is listed.
    using TouchSet = std::map<Instance*, std::int64_t>;

    // No owner: the part is simulated by whoever sees it.
    static constexpr std::int64_t NoOwner = 0;

    BasePart();
    ~BasePart() override;

    // Declares the abstract class "BasePart" once per process.
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();
    // The instance as a part when its class is "BasePart" or derived from it, else null.
    static BasePart* fromInstance(Instance* instance);

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
    // The movable node's handling first (last when reversed), then the part's own.
    void notification(std::int32_t code, bool reversed) override;

    // The peer id of this client, against which owners are compared; 0 until the server names it.
    static std::int64_t getLocalOwnerId();
    static void setLocalOwnerId(std::int64_t id);

    bool getUseAnchor() const { return m_bUseAnchor; }
    void setUseAnchor(bool anchored) { m_bUseAnchor = anchored; }
    std::int64_t getNetworkOwner() const { return m_nNetworkOwner; }
    void setNetworkOwner(std::int64_t owner) { m_nNetworkOwner = owner; }

    // Welding: a join root's parent is itself or null.
    BasePart* getJoinParent() const { return m_pJoinParent; }
    void setJoinParent(BasePart* parent) { m_pJoinParent = parent; }
    BasePart* findJoinRoot();
    // True when the join root has no owner or belongs to this client.
    bool isSimulatedLocally();

    // The point of the part that its body's origin stands for, in the part's unscaled frame.
    const ZEPH::Vector3& getShapeOffset() const { return m_shapeOffset; }
    void setShapeOffset(const ZEPH::Vector3& offset) { m_shapeOffset = offset; }

    // The collision object that simulates the part: its join root's body; may be null.
    btCollisionObject* getCollider();
    const std::shared_ptr<btCollisionObject>& getBody() const { return m_pBody; }
    void setBody(std::shared_ptr<btCollisionObject> body) { m_pBody = std::move(body); }

    // The body moved the part: rotation and origin of the body's transform, the part's own scale.
    virtual void setWorldTransformFromPhysics(const ZEPH::Transform& bodyTransform);
    // The touch handling of one contact of this part with other (null for anything not a part).
    virtual void processContactManifold(btPersistentManifold& manifold, BasePart* other);
    // Breaks the welds that the manifold's impulses overcome; true when any broke. The weld
    // code of the part kinds fills this in; a part without welds breaks nothing.
    virtual bool breakWeldsByImpulse(btPersistentManifold& manifold, BasePart* other);

    // Touches. Only a part that checks touch events records them; the first new node since the
    // last check puts the part into its scene's touch set.
    bool getCheckTouchEvent() const { return m_bCheckTouchEvent; }
    void setCheckTouchEvent(bool check) { m_bCheckTouchEvent = check; }
    void addTouchingNode(Instance* other);
    const TouchSet& getPreviousTouches() const { return m_previousTouches; }
    const TouchSet& getCurrentTouches() const { return m_currentTouches; }
    bool isTouchSourceRemoved() const override { return getRemoved(); }
    // Ends for the nodes that stopped touching, begins for the new ones (only for nodes still
    // alive), then the current touches become the previous ones.
    void raiseTouchEvents() override;

private:
    void handleNotification(std::int32_t code);
    // Out of the scene's touch set, with nothing touching: a part out of the scene touches nothing.
    void leaveSceneTouches();

    std::shared_ptr<btCollisionObject> m_pBody;
    TouchSet m_previousTouches;
    TouchSet m_currentTouches;
    BasePart* m_pJoinParent = nullptr;
    ZEPH::Vector3 m_shapeOffset{0.0f, 0.0f, 0.0f};
    std::int64_t m_nNetworkOwner = NoOwner;
    bool m_bUseAnchor = false;
    bool m_bCheckTouchEvent = false;
};
}
