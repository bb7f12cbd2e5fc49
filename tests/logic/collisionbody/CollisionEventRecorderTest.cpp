#include "logic/collisionbody/CollisionEventRecorder.h"
#include "tests/support/DescendingAddresses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace CollisionBodyTest
{
namespace
{
// The least an observer class gives the recorder; each one made sits below, in memory, those
// made before it.
class OrderedObserver : public TestSupport::DescendingAddresses<OrderedObserver, 1024>
{
public:
    explicit OrderedObserver(std::int64_t runtimeId) : m_runtimeId(runtimeId) { m_collider.setUserPointer(this); }

    static OrderedObserver* fromCollider(const btCollisionObject* collider)
    {
        return static_cast<OrderedObserver*>(collider->getUserPointer());
    }
    QUADRON::CollisionEventMaps& getCollisionEvents() { return m_events; }
    bool getRemoved() const { return false; }
    std::int64_t getRuntimeID() const { return m_runtimeId; }
    const btCollisionObject* collider() const { return &m_collider; }

private:
    std::int64_t m_runtimeId;
    btCollisionObject m_collider;
    QUADRON::CollisionEventMaps m_events;
};

using Recorder = QUADRON::CollisionEventRecorder<OrderedObserver>;

// The pending observers are taken in the order they were made in, not in the order of where they
// sit in memory (which changes from run to run), nor the order their contacts came in.
TEST(CollisionEventRecorder, PendingObserversAreTakenInTheOrderTheyWereMadeIn)
{
    std::vector<std::unique_ptr<OrderedObserver>> made;
    for (std::int64_t id = 1; id <= 6; ++id)
        made.push_back(std::make_unique<OrderedObserver>(id));
    ASSERT_LT(made[1].get(), made[0].get());
    for (std::size_t i : {3u, 0u, 5u, 1u, 4u, 2u})
        Recorder::recordExit(made[i]->collider(), nullptr);

    Recorder::Pending batch;
    std::vector<std::int64_t> order;
    for (const auto& [observer, records] : Recorder::takePending(batch))
        order.push_back(observer->getRuntimeID());
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Recorder::pending().empty());
}
}
}
