#pragma once

#include <functional>
#include <utility>

namespace QUADRON
{
// Watches the making and freeing of the client's global render objects, whose order matters
// to what they share. Main thread.
class LifecycleJournal
{
public:
    using Observer = std::function<void(bool made, const char* name)>;

    static void setObserver(Observer observer) { observerCell() = std::move(observer); }
    static void note(bool made, const char* name)
    {
        if (const Observer& observer = observerCell())
            observer(made, name);
    }

private:
    static Observer& observerCell()
    {
        static Observer s_observer;
        return s_observer;
    }
};

// A member that reports its owner's making and freeing under the owner's name; declared first,
// so the owner is reported made before and freed after its other members.
class LifecycleNote
{
public:
    explicit LifecycleNote(const char* name) : m_pName(name) { LifecycleJournal::note(true, m_pName); }
    ~LifecycleNote() { LifecycleJournal::note(false, m_pName); }
    LifecycleNote(const LifecycleNote&) = delete;
    LifecycleNote& operator=(const LifecycleNote&) = delete;

private:
    const char* m_pName;
};
}
