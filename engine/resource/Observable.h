#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Tamsel
{
template <typename T>
struct EventState
{
    // A handler sets it to end the notification.
    bool stop = false;
    std::int32_t mask = 0;
    std::uint64_t value1 = 0;
    std::uint64_t value2 = 0;
    T* subject = nullptr;
    std::uint64_t value3 = 0;
};

// One subscription; the subscriber keeps the shared handle.
template <typename T>
struct Observer
{
    using Callback = std::function<void(T*, EventState<T>&)>;

    bool dead = false;
    bool once = false;
    Callback callback;
    // Event bits the observer listens to; 0 listens to nothing.
    std::int32_t mask = -1;
    std::uint64_t id = 0;
};

// A list of subscriptions told, in subscription order, about events of one subject.
template <typename T>
class Observable
{
public:
    using ObserverPtr = std::shared_ptr<Observer<T>>;

    virtual ~Observable() = default;

    // An empty callback subscribes nothing and answers an empty handle.
    ObserverPtr add(typename Observer<T>::Callback callback, std::int32_t mask = -1, bool once = false)
    {
        if (!callback)
            return ObserverPtr();
        ObserverPtr observer = std::make_shared<Observer<T>>();
        observer->callback = std::move(callback);
        observer->mask = mask;
        observer->once = once;
        m_observers.push_back(observer);
        if (m_onAdd)
            m_onAdd(observer);
        return observer;
    }

    // False for an empty handle or one that is not subscribed here.
    bool remove(const ObserverPtr& observer)
    {
        if (!observer)
            return false;
        for (auto it = m_observers.begin(); it != m_observers.end(); ++it)
        {
            if (*it == observer)
            {
                observer->dead = true;
                m_observers.erase(it);
                return true;
            }
        }
        return false;
    }

    bool empty() const { return m_observers.empty(); }

    // Calls every live observer whose mask shares a bit with mask, until one sets the stop flag.
    void notify(T* subject, std::int32_t mask)
    {
        m_state = EventState<T>();
        m_state.mask = mask;
        m_state.subject = subject;
        // A handler may subscribe or unsubscribe; walk a snapshot.
        const std::vector<ObserverPtr> observers = m_observers;
        for (const ObserverPtr& observer : observers)
        {
            if (observer->dead || (observer->mask & mask) == 0)
                continue;
            if (observer->once)
                remove(observer);
            observer->callback(subject, m_state);
            if (m_state.stop)
                break;
        }
    }

    void setOnAdd(std::function<void(const ObserverPtr&)> onAdd) { m_onAdd = std::move(onAdd); }

private:
    std::vector<ObserverPtr> m_observers;
    EventState<T> m_state;
    std::function<void(const ObserverPtr&)> m_onAdd;
};
}
