/*
 * Empties a non-blocking inotify descriptor, splitting each block read into separate events with
 * their own copy of the name.
 */
#include "platform/watch/NotifyEvents.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace Platform
{
bool drainNotifyEvents(int notify, std::vector<NotifyEvent>& events)
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;)
    {
        const ssize_t got = ::read(notify, buffer, sizeof(buffer));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            // EAGAIN means that nothing is left to read; after another error, the events already
            // appended stay in the list.
            return errno == EAGAIN;
        }
        if (got == 0)
            return true;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            NotifyEvent raw{event->wd, event->mask, event->cookie, {}};
            // The name is padded with zero bytes that len counts, so it is copied only up to the
            // first zero, while offset moves on by the whole len.
            if (event->len != 0)
                raw.name = event->name;
            events.push_back(std::move(raw));
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
}
