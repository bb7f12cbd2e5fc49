/*
 * Moves a resource through its states, from download over preparing and loading to unloading, and
 * calls the subclass hooks at each step. prepare and load first test the atomic state without the
 * lock, then again under it, because another thread may have finished the work meanwhile. While a
 * download runs both return false, until onDownloaded sets the next state. reload reuses load and
 * then tells the observers.
 */
#include "engine/resource/Resource.h"

#include "engine/log/Log.h"

#include <mutex>
#include <typeinfo>

namespace ZEPH
{
Resource::Resource(const String& name, std::int32_t kind)
    : m_strName(name)
    , m_nKind(kind)
{
}

Resource::~Resource() = default;

void Resource::onDownloaded(bool ok)
{
    m_nState = ok ? Downloaded : Unloaded;
}

bool Resource::download(const String& name)
{
    if (name.empty())
    {
        ZEPH_LOG_ERROR("Resource with empty name is not support to download (%s)", typeid(*this).name());
        return false;
    }
    // The state changes only once the base class has accepted the request; a refused one leaves
    // the resource as it was.
    if (!ResourceDownload::download(name))
        return false;
    m_nState = Downloading;
    return true;
}

void Resource::warnManualWithoutLoader() const
{
    ZEPH_LOG_WARNING("Instance [%s] was defined as manually loaded, but no manual loader was provided. this "
                     "Resource will be lost if it has to be reloaded.",
                     m_strName.c_str());
}

bool Resource::prepare()
{
    // A loaded resource is past preparing, as the locked answer below says too: each actor made
    // asks its loaded skeleton again and again.
    const std::int32_t state = m_nState;
    if (state == Prepared || state == Loaded)
        return true;
    if (state == Downloading)
        return false;
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    if (m_nState == Prepared)
        return true;
    if (m_nState == Downloading)
        return false;
    // Loaded and WaitingRelease end here: both are past preparing, so prepareImpl must not run
    // again.
    if (m_nState != Unloaded && m_nState != Downloaded)
        return true;
    if (m_nKind == Manual)
    {
        warnManualWithoutLoader();
        m_nState = Prepared;
        return true;
    }
    if (!prepareImpl())
    {
        // Clears what a half-done prepareImpl left. The state stays Unloaded or Downloaded, so a
        // later call tries again.
        unprepareImpl();
        return false;
    }
    m_nState = Prepared;
    return true;
}

bool Resource::load()
{
    if (m_nState == Loaded)
        return true;
    if (m_nState == Downloading)
        return false;
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    if (m_nState == Loaded)
        return true;
    if (m_nState == Downloading)
        return false;
    if (m_nKind == Manual)
        warnManualWithoutLoader();
    else
    {
        // A resource already Prepared, for example by an earlier prepare call, skips prepareImpl
        // and goes straight to loadImpl.
        if ((m_nState == Unloaded || m_nState == Downloaded) && !prepareImpl())
        {
            unprepareImpl();
            return false;
        }
        m_nState = Prepared;
        const bool loaded = loadImpl();
        unprepareImpl();
        if (!loaded)
            return false;
    }
    m_nSize = calculateSize();
    m_nState = Loaded;
    return true;
}

void Resource::unload()
{
    if (m_nState == Unloaded)
        return;
    {
        std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
        if (m_nState == Prepared)
            unprepareImpl();
        else
            unloadImpl();
    }
    m_nState = Unloaded;
}

void Resource::reload()
{
    std::lock_guard<Platform::RecursiveMutex> guard(m_lock);
    if (m_nState == Prepared)
        unprepareImpl();
    else if (m_nState == Loaded)
        unloadImpl();
    // load returns at once for a Loaded resource, so the state must be reset first. load takes
    // m_lock again on this thread, which needs the recursive mutex.
    m_nState = Unloaded;
    if (!load() || m_observers.empty())
        return;
    m_observers.notify(this, -1);
}

Resource::ObserverHandle Resource::addObserver(ObserverCallback callback)
{
    return m_observers.addObserver(std::move(callback));
}

bool Resource::removeObserver(const ObserverHandle& observer)
{
    return m_observers.removeObserver(observer);
}

void Resource::enterDelayedRelease()
{
    // The state is saved so that leaveDelayedRelease can restore it: Loaded (4) becomes
    // WaitingRelease (5) and later 4 again, with the age back at 0.
    m_nSavedState = m_nState;
    m_nState = WaitingRelease;
    m_nAge = 0;
}

void Resource::leaveDelayedRelease()
{
    m_nState = m_nSavedState;
    m_nAge = 0;
}

std::uint32_t Resource::addAge(std::uint32_t elapsed)
{
    m_nAge += elapsed;
    return m_nAge;
}
}
