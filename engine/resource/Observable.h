#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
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

// A list of subscriptions told, in list order, about events of one subject.
template <typename T>
class Observable
{
public:
    using ObserverPtr = std::shared_ptr<Observer<T>>;
    using Callback = typename Observer<T>::Callback;

    Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;
    virtual ~Observable()
    {
        m_onAdd = nullptr;
        m_observers.clear();
    }

    // An empty callback subscribes nothing and answers an empty handle.
    ObserverPtr addObserver(Callback callback, std::int32_t mask = -1, bool front = false, std::uint64_t id = 0,
                            bool once = false)
    {
        if (!callback)
            return ObserverPtr();
        ObserverPtr observer = std::make_shared<Observer<T>>();
        observer->callback = std::move(callback);
        observer->mask = mask;
        observer->id = id;
        observer->once = once;
        if (front)
            m_observers.push_front(observer);
        else
            m_observers.push_back(observer);
        if (m_onAdd)
            m_onAdd(observer);
        return observer;
    }

    // False for an empty handle or one that is not subscribed here.
    bool removeObserver(const ObserverPtr& observer)
    {
        if (!observer)
            return false;
        const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
        if (it == m_observers.end())
            return false;
        observer->dead = true;
        observer->once = false;
        m_observers.erase(it);
        return true;
    }

    bool empty() const { return m_observers.empty(); }
    std::size_t size() const { return m_observers.size(); }

    // Calls every live observer whose mask shares a bit with mask; false when a handler set the
    // stop flag. Observers added during the call wait for the next one; removed ones are skipped.
    bool notify(T* subject, std::int32_t mask, std::uint64_t value1 = 0, std::uint64_t value2 = 0,
                std::uint64_t value3 = 0)
    {
        if (m_observers.empty())
            return true;
        m_state = EventState<T>();
        m_state.mask = mask;
        m_state.value1 = value1;
        m_state.value2 = value2;
        m_state.subject = subject;
        m_state.value3 = value3;
        // Handlers may subscribe or unsubscribe: walk the observers present at the start, held
        // alive by the snapshot, and let the dead flag tell which of them were removed since.
        const std::vector<ObserverPtr> observers(m_observers.begin(), m_observers.end());
        for (const ObserverPtr& observer : observers)
        {
            if (observer->dead || (observer->mask & mask) == 0)
                continue;
            observer->callback(subject, m_state);
            if (observer->once)
                removeObserver(observer);
            if (m_state.stop)
                return false;
        }
        return true;
    }

    void setOnAdd(std::function<void(const ObserverPtr&)> onAdd) { m_onAdd = std::move(onAdd); }

private:
    std::list<ObserverPtr> m_observers;
    EventState<T> m_state;
    std::function<void(const ObserverPtr&)> m_onAdd;
};
}
