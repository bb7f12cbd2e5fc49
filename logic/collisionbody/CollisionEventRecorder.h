#pragma once

#include "engine/math/Vector3.h"
#include "logic/collisionbody/CollisionEventMaps.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace QUADRON
{
// The recording and per-object sending of one observer class (CollisionObject, Rigidbody):
// each class has its own pending set. Observer provides fromCollider (the observer a collider
// speaks for, or null), getCollisionEvents, getRemoved and getRuntimeID. An observer leaves the
// pending set when it is destroyed, and the dispatch works on a copy, so handlers may destroy
// observers or end contacts while it runs.
template <typename Observer>
class CollisionEventRecorder
{
public:
    using Pending = std::unordered_set<Observer*>;

    static void recordEnter(const btCollisionObject* observer, const btCollisionObject* other,
                            const ZEPH::Vector3& normal, const ZEPH::Vector3& point)
    {
        Observer* owner = Observer::fromCollider(observer);
        if (owner == nullptr)
            return;
        if (CollisionEventQueue* queue = owner->getCollisionEvents().recordFor(other))
            queue->addEnter({normal, point});
        pending().insert(owner);
    }

    static void recordExit(const btCollisionObject* observer, const btCollisionObject* other)
    {
        Observer* owner = Observer::fromCollider(observer);
        if (owner == nullptr)
            return;
        if (CollisionEventQueue* queue = owner->getCollisionEvents().recordFor(other))
            queue->addExit();
        pending().insert(owner);
    }

    // From the observer's destructor.
    static void forget(Observer* observer)
    {
        pending().erase(observer);
        if (s_pDispatching != nullptr)
            s_pDispatching->erase(observer);
    }

    // Takes the pending observers with their records, live ones only: records made while they
    // are sent wait for the next dispatch. Records of a removed observer are dropped.
    static std::vector<std::pair<Observer*, CollisionEventMaps>> takePending(Pending& batch)
    {
        batch = std::move(pending());
        pending().clear();
        std::vector<std::pair<Observer*, CollisionEventMaps>> taken;
        taken.reserve(batch.size());
        for (Observer* observer : batch)
        {
            CollisionEventMaps records = std::move(observer->getCollisionEvents());
            observer->getCollisionEvents().clear();
            if (!observer->getRemoved())
                taken.emplace_back(observer, std::move(records));
        }
        // In the order the observers were made in, not the pending set's pointer order, so that
        // every run of a game hears its collision events in one order.
        std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) {
            return a.first->getRuntimeID() < b.first->getRuntimeID();
        });
        return taken;
    }

    // Whether the observer still lives and was not marked removed since the batch was taken.
    static bool isLive(const Pending& batch, Observer* observer)
    {
        return batch.count(observer) != 0 && !observer->getRemoved();
    }

    // Per-object sending of every pending observer. Most steps record nothing: they cost a test.
    static void dispatchEach()
    {
        if (pending().empty())
            return;
        Dispatching scope;
        for (auto& [observer, records] : takePending(scope.batch))
        {
            if (!isLive(scope.batch, observer))
                continue;
            Observer* sent = observer;
            const Pending& batch = scope.batch;
            records.send(sent, [sent, &batch] { return isLive(batch, sent); });
        }
    }

    static Pending& pending()
    {
        static Pending s_pending;
        return s_pending;
    }

    // The batch being sent, which destroyed observers leave; one at a time.
    struct Dispatching
    {
        Dispatching() : previous(std::exchange(s_pDispatching, &batch)) {}
        ~Dispatching() { s_pDispatching = previous; }
        Dispatching(const Dispatching&) = delete;
        Dispatching& operator=(const Dispatching&) = delete;
        Pending batch;
        Pending* previous;
    };

private:
    static inline Pending* s_pDispatching = nullptr;
};
}
