#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace QUADRON::EVENT
{
// What subscribe returns: unsubscribe removes the subscriber once; a second call (or one on a
// subscription of nothing) changes nothing and logs it.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<bool()> remove)
        : m_remove(std::move(remove))
    {
    }

    void unsubscribe();

private:
    std::function<bool()> m_remove;
};

// A process-wide event of one event type: the type derives from Event<itself, argument types>,
// which gives it one subscriber list. fire calls the subscribers in subscription order on the
// firing thread, with its arguments. A subscriber removed during a fire is not called after its
// removal; one added during a fire is called from the next fire on. An empty subscriber raises
// std::bad_function_call when fired. Exceptions of subscribers pass to the firing code.
template <typename EventType, typename... Args>
class Event
{
public:
    using Subscriber = std::function<void(Args...)>;

    static Subscription subscribe(Subscriber subscriber)
    {
        auto slot = std::make_shared<Slot>(std::move(subscriber));
        List& list = subscribers();
        {
            std::lock_guard<std::mutex> guard(list.lock);
            list.slots.push_back(slot);
        }
        return Subscription([weak = std::weak_ptr<Slot>(slot)] { return remove(weak.lock()); });
    }

    static void fire(Args... args)
    {
        List& list = subscribers();
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard<std::mutex> guard(list.lock);
            snapshot = list.slots;
        }
        for (const std::shared_ptr<Slot>& slot : snapshot)
        {
            if (slot->subscribed.load(std::memory_order_acquire))
                slot->callable(args...);
        }
    }

    static std::size_t subscriberCount()
    {
        List& list = subscribers();
        std::lock_guard<std::mutex> guard(list.lock);
        return list.slots.size();
    }

private:
    struct Slot
    {
        explicit Slot(Subscriber subscriber)
            : callable(std::move(subscriber))
        {
        }
        Subscriber callable;
        std::atomic<bool> subscribed{true};
    };

    struct List
    {
        std::mutex lock;
        std::vector<std::shared_ptr<Slot>> slots;
    };

    static List& subscribers()
    {
        static List list;
        return list;
    }

    static bool remove(const std::shared_ptr<Slot>& slot)
    {
        if (slot == nullptr || !slot->subscribed.exchange(false))
            return false;
        List& list = subscribers();
        std::lock_guard<std::mutex> guard(list.lock);
        std::erase(list.slots, slot);
        return true;
    }
};
}
