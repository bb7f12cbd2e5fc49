/*
 * Compares what an entity meets now with what it met at the previous check and raises events for
 * the difference. Separate checks do this for nearby entities, overlapping instances, physics
 * contacts with entities, map regions and physical blocks. The first three and the last remember
 * the earlier state in members of the entity, while the region lists come from the map's region
 * manager. Handlers run in the middle of a check and may remove objects or change those same sets,
 * so the events are raised from local copies of ids, and an id is looked up again before its
 * object is named.
 */
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/physics/CollisionTestCallbacks.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/Entity.h"
#include "logic/world/FinitePosition.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/ObjectSpansX.h"
#include "logic/world/World.h"

#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace QUADRON
{
namespace
{
// How far around its box the entity reaches other entities, and instances.
constexpr float EntityTouchReach = 0.04f;
constexpr float InstanceTouchReach = 0.02f;
// The entity-enter mask of the legacy filtering for an entity without a group or mask.
constexpr std::int32_t LegacyEnterMask = 128;
constexpr std::int32_t LegacyEnterMaskShift = 12;

// Alive, in a map, not removed and placed: the only entities that events name.
bool isReportable(const Entity* entity)
{
    // Null gives false, so the result of findEntity or of a failed cast can be passed in directly.
    // The null test has to stay first, since the later terms dereference the entity.
    return entity != nullptr && entity->config != nullptr && !entity->isRemoved() && entity->getMap() != nullptr &&
           isFinitePosition(entity->getPosition()) && entity->curHp > 0.0f;
}

Entity* findEntity(const World* world, std::int32_t id) { return world != nullptr ? world->getEntity(id) : nullptr; }

ZEPH::Box grown(const ZEPH::Box& box, float by)
{
    // Both corners move outward, so each side grows by twice the reach: a box 1 wide grown by 0.02
    // becomes 1.04 wide.
    const ZEPH::Vector3 reach(by, by, by);
    return ZEPH::Box(box.vMin - reach, box.vMax + reach);
}

bool overlaps(const ZEPH::Vector3& low, const ZEPH::Vector3& high, const ZEPH::Vector3& otherLow,
              const ZEPH::Vector3& otherHigh)
{
    // The comparisons include equality, so boxes that merely share a face overlap: a high x of 2.0
    // meets an other low x of 2.0. All three axes must agree.
    return low.x <= otherHigh.x && otherLow.x <= high.x && low.y <= otherHigh.y && otherLow.y <= high.y &&
           low.z <= otherHigh.z && otherLow.z <= high.z;
}

// Every instance but the checking entity whose broadphase entry passes group and mask: the
// narrow test is refused, so the overlap of boxes alone counts. The entity's own collider lies
// in its grown box, and nothing touches itself.
class InstanceBoxOverlaps : public ContactTestCallback
{
public:
    explicit InstanceBoxOverlaps(const Entity& self)
        : m_self(self)
    {
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        if (instance != nullptr && instance != &m_self)
            ids.insert(instance->getInstanceID());
        return false;
    }
    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }
    void onResult(const ContactTestResult&) override {}

    // Mutable because the const filter callback fills it. As a set it keeps an instance once even
    // when it is offered several times, and the events later go out in ascending id order.
    mutable std::set<std::int64_t> ids;

private:
    const Entity& m_self;
};

// The contacts with other live entities, the last one per entity.
class EnteredEntityContacts : public ContactTestCallback
{
public:
    explicit EnteredEntityContacts(const Entity& self)
        : m_self(self)
    {
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        const auto* entity = dynamic_cast<const Entity*>(instance);
        // Instances that are not entities turn null in the cast and are refused here, before any
        // narrow test is spent on them.
        return entity != &m_self && isReportable(entity);
    }
    bool needsCollisionWithBlock(const BlockPos&, btBroadphaseProxy*) const override { return false; }

    void onResult(const ContactTestResult& contact) override
    {
        if (contact.target.getKind() != TestTarget::InstanceTarget)
            return;
        // Id 0 is left out. Assignment overwrites an earlier contact of the same entity, so the
        // last one reported supplies the position, normal and distance of entityHit.
        if (const std::int32_t id = contact.target.getObjectID(); id != 0)
            contacts[id] = contact;
    }

    std::map<std::int32_t, ContactTestResult> contacts;

private:
    const Entity& m_self;
};
}

// Finds neighbours by box distance alone, without a physics query. touchedEntities maps an id to
// whether it was met in this pass: all flags are cleared, the scan sets them again, and entries
// still false have moved apart. Events wait until the scan and the table are finished.
void Entity::checkEntityTouch()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkEntityTouch");
    PhysicsCpuTiming timing("Entity::checkEntityTouch");
    MapInstance* map = getMap();
    // Leaving here keeps touchedEntities as it was, so no apart event is raised for its entries in
    // this call.
    if (map == nullptr || isRemoved() || config->disableCheckTouch)
        return;
    for (auto& [id, present] : touchedEntities)
        present = false;

    // Plain corners, not a box: no virtual table is read again for each box.
    const ZEPH::Box& own = colliderWorldBox();
    // With an own box from x 1.0 to 2.0 the reach runs from 0.96 to 2.04, so a neighbour starting
    // at 2.03 still counts as touching.
    const ZEPH::Vector3 reachLow = own.vMin - ZEPH::Vector3(EntityTouchReach, EntityTouchReach, EntityTouchReach);
    const ZEPH::Vector3 reachHigh = own.vMax + ZEPH::Vector3(EntityTouchReach, EntityTouchReach, EntityTouchReach);
    const bool player = countsAsPlayer();
    // Ids are kept rather than pointers, because a handler called for one entity may remove
    // another that is still waiting for its event.
    std::vector<std::int32_t> touching;
    // Nothing in the loop changes the map's boxes. The filters are pure: the x spans, which leave
    // out most of the map four at a time, go first, then the box, in the order of the map's rows.
    const std::vector<MapInstance::ObjectBox>& boxes = map->getObjectBoxes();
    const ObjectSpansX& spans = map->getObjectSpansX();
    // Rows are taken four at a time from row 1 on, and each set bit of meeting is one row whose x
    // span fits. Clearing the lowest bit moves to the next: for group 5, binary 1010 visits rows 6
    // and 8.
    for (std::size_t group = 1; group < boxes.size(); group += 4)
        for (unsigned meeting = spans.meeting(group, reachLow.x, reachHigh.x); meeting != 0;
             meeting &= meeting - 1)
        {
            const MapInstance::ObjectBox& kept = boxes[group + std::size_t(std::countr_zero(meeting))];
            Entity* other = kept.entity;
            // The kept corners of a stale row cannot be used, so the box is asked of the entity
            // itself. That needs the entity before the box test, hence the separate null check.
            if (kept.stale)
            {
                if (other == nullptr)
                    continue;
                const ZEPH::Box& box = other->colliderWorldBox();
                if (!overlaps(box.vMin, box.vMax, reachLow, reachHigh))
                    continue;
            }
            else if (!overlaps(kept.low, kept.high, reachLow, reachHigh))
                continue;
            if (other == nullptr || other == this)
                continue;
            // An entity that starts to ride or is switched off for touch fails here even when it
            // stays close. Its flag then remains false and it is handled as having moved apart.
            if (other->rideOnId != 0 || other->config->disableCheckTouch || other->curHp <= 0.0f ||
                other->hitchingToId == getObjID() || !other->isActiveInMap() ||
                !isFinitePosition(other->getPosition()))
                continue;
            // Two players, or two entities that are not players, are paired only if this entity's
            // own config asks for it through needCheckTouch.
            if (other->countsAsPlayer() == player && !config->needCheckTouch)
                continue;
            // A new id is inserted and queued for entityTouchAll. A known id keeps its entry and
            // only gets its flag back, so a lasting touch raises nothing.
            const auto [entry, inserted] = touchedEntities.try_emplace(other->getObjID(), true);
            entry->second = true;
            if (inserted)
                touching.push_back(other->getObjID());
        }
    std::vector<std::int32_t> apart;
    // The loop continues from the iterator that erase returns, as the erased one is no longer
    // valid. Once it ends, the table holds just the entities met in this pass.
    for (auto entry = touchedEntities.begin(); entry != touchedEntities.end();)
    {
        if (entry->second)
        {
            ++entry;
            continue;
        }
        apart.push_back(entry->first);
        entry = touchedEntities.erase(entry);
    }

    const World* world = getWorld();
    // Apart events go out before touch events. An entity that died or was removed has already lost
    // its entry but fails isReportable, so it gets no event.
    for (const std::int32_t id : apart)
        if (Entity* other = findEntity(world, id); isReportable(other))
            callEntityEvent("entityApartAll", other);
    for (const std::int32_t id : touching)
        if (Entity* other = findEntity(world, id); isReportable(other))
            callEntityEvent("entityTouchAll", other);
}

// Compares the instances whose boxes overlap now with touchedInstances. Ids in both sets raise
// nothing, new ones raise touch_enter, and those only in the earlier set raise touch_leave.
void Entity::checkInstanceTouchs()
{
    PhysicsCpuTiming timing("Entity::checkInstanceTouchs");
    const World* world = getWorld();
    const bool clientWorld = world != nullptr && world->isClient();
    const bool enabled = clientWorld ? config->instanceTouchTestOnClient : config->instanceTouchTestOnServer;
    MapInstance* map = getMap();
    if (isRemoved() || config->disableCheckTouch || !enabled || map == nullptr)
        return;

    std::set<std::int64_t> previous = touchedInstances;
    InstanceBoxOverlaps overlapping(*this);
    // Every group bit is set, so the choice of instances rests on newTouchCollisionMask.
    overlapping.m_collisionFilterGroup = -1;
    overlapping.m_collisionFilterMask = prop.newTouchCollisionMask;
    map->getPhysicsWorld().contactTestBox(grown(getBoundingBox(), InstanceTouchReach), overlapping);

    const std::set<std::int64_t> current = std::move(overlapping.ids);
    for (const std::int64_t id : current)
    {
        Instance* instance = Instance::getByInstanceId(id);
        if (instance == nullptr)
            continue;
        // Erasing doubles as the lookup: a result of 0 means the id was not there before. What
        // remains in previous after the loop is what was left behind.
        if (previous.erase(id) == 0)
            callInstanceTouchEvent(instance, "touch_enter");
    }
    for (const std::int64_t id : previous)
        if (Instance* instance = Instance::getByInstanceId(id))
            callInstanceTouchEvent(instance, "touch_leave");
    // Stored after the handlers have run, so during the events the member still shows the earlier
    // state.
    touchedInstances = current;
}

// Uses real contacts of the entity's collider, unlike the box checks above. entityEnter is raised
// once when a contact begins, entityHit on each check while it lasts, and entityLeave when it is
// gone.
void Entity::checkEntityEnter()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkEntityEnter");
    PhysicsCpuTiming timing("Entity::checkEntityEnter");
    const World* world = getWorld();
    const bool clientWorld = world != nullptr && world->isClient();
    const bool enabled = clientWorld ? config->checkEnterEventOnClient : config->checkEnterEventOnServer;
    MapInstance* map = getMap();
    btCollisionObject* collider = getCollisionObject();
    if (map == nullptr || isRemoved() || collider == nullptr || !enabled)
        return;

    std::set<std::int32_t> previous = enteredEntities;
    EnteredEntityContacts contacts(*this);
    contacts.m_closestDistanceThreshold = 0.0f;
    contacts.m_collisionFilterGroup = 1;
    // With the new filtering the query uses the same filter as the collider's broadphase entry, or
    // the computed one while it has no entry. The legacy way keeps group 1 and shifts the entity's
    // mask: a mask of 1 becomes 4096.
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        const btBroadphaseProxy* entry = collider->getBroadphaseHandle();
        const auto filter = entry != nullptr ? std::pair<std::int32_t, std::int32_t>(entry->m_collisionFilterGroup,
                                                                                    entry->m_collisionFilterMask)
                                             : effectiveCollisionFilter();
        contacts.m_collisionFilterGroup = filter.first;
        contacts.m_collisionFilterMask = filter.second;
    }
    else if (getCollisionGroup() != 0 || getCollisionMask() != 0)
        contacts.m_collisionFilterMask = getCollisionMask() << LegacyEnterMaskShift;
    else
        contacts.m_collisionFilterMask = LegacyEnterMask;
    map->getPhysicsWorld().contactTest(collider, contacts);

    // Holds every contact id, including those whose entity stops being reportable while the
    // handlers run.
    std::set<std::int32_t> current;
    for (const auto& [id, contact] : contacts.contacts)
        current.insert(id);
    for (const auto& [id, contact] : contacts.contacts)
    {
        Entity* other = findEntity(world, id);
        if (!isReportable(other))
            continue;
        if (previous.erase(id) == 0)
            callEntityEvent("entityEnter", other);
        // The enter handler may have removed it.
        if (Entity* still = findEntity(world, id); isReportable(still))
            callEntityEvent("entityHit", still, contact.position, contact.normal, contact.distance);
    }
    // Only ids without a matching enter or hit in this pass are left here. Entities that are dead
    // or removed by now are skipped without an event.
    for (const std::int32_t id : previous)
        if (Entity* other = findEntity(world, id); isReportable(other))
            callEntityEvent("entityLeave", other);
    enteredEntities = std::move(current);
}

// The region manager works out the lists for this entity in compareRegions, so they must be read
// after that call. Leave events go out before enter events.
void Entity::checkInRegions()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkInRegions");
    MapInstance* map = getMap();
    if (map == nullptr || isRemoved())
        return;
    RegionManager& table = map->getRegionManager();
    table.compareRegions(*this);
    // The table's lists are shared by every entity of the map: handlers may compare again.
    const std::vector<std::int32_t> leaving = table.getLeavingIds();
    const std::vector<std::int32_t> entering = table.getEnteringIds();
    for (const std::int32_t id : leaving)
        callEntityEvent("leaveRegion", id);
    for (const std::int32_t id : entering)
        callEntityEvent("enterRegion", id);
    // Reset after the events, so the comparison and the handlers above still see the old value.
    justLoginOrLogout = false;
}

// Compares touchedParts, gathered since the previous call, with lastTouchedParts. End events go
// out before begin events, and a block in both sets raises nothing.
void Entity::checkPartTouchEvent()
{
    ZEPH_PROFILE_NAMED("QUADRON::Entity::checkPartTouchEvent");
    // A physical block that no longer exists was removed: it is dropped silently.
    const auto livePart = [](std::int64_t id) -> BasePart* {
        BasePart* part = BasePart::fromInstance(Instance::getByInstanceId(id));
        return part != nullptr && !part->getRemoved() ? part : nullptr;
    };
    // Both sets are copied so that a handler changing the members cannot invalidate the loops.
    const std::set<std::int64_t> last = lastTouchedParts;
    const std::set<std::int64_t> touched = touchedParts;
    for (const std::int64_t id : last)
        if (BasePart* part = livePart(id); part != nullptr && touched.count(id) == 0)
            callEntityEvent("entityTouchPartEnd", part);
    for (const std::int64_t id : touched)
        if (BasePart* part = livePart(id); part != nullptr && last.count(id) == 0)
            callEntityEvent("entityTouchPartBegin", part);
    lastTouchedParts.clear();
    // Liveness is tested again after the handlers, so a block removed by one of them is not
    // carried over to the next comparison.
    for (const std::int64_t id : touched)
        if (livePart(id) != nullptr)
            lastTouchedParts.insert(id);
    touchedParts.clear();
}
}
