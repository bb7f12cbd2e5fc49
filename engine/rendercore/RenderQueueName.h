#pragma once

#include "engine/memory/String.h"
#include "engine/util/ChangeStamp.h"

#include <cstdint>
#include <string_view>

namespace ZEPH
{
// The name of the queue a material draws in, stamped anew at every assignment: whoever keeps the
// queue found for it knows by one comparison of stamps whether the name is still the one it was
// found for. Stamps are unique over every name, so a kept stamp never passes for another
// material's name either.
class RenderQueueName
{
public:
    RenderQueueName(const char* name) : m_strName(name) {}
    RenderQueueName(const RenderQueueName& other) : m_strName(other.m_strName) {}
    RenderQueueName& operator=(const RenderQueueName& other)
    {
        return *this = other.m_strName;
    }
    RenderQueueName& operator=(const String& name)
    {
        m_strName = name;
        m_nStamp = nextChangeStamp();
        return *this;
    }
    RenderQueueName& operator=(const char* name) { return *this = String(name); }

    operator const String&() const { return m_strName; }
    const String& str() const { return m_strName; }
    // Never 0, and new after each assignment.
    std::uint64_t stamp() const { return m_nStamp; }

    friend bool operator==(const RenderQueueName& name, std::string_view text) { return name.m_strName == text; }

private:
    String m_strName;
    std::uint64_t m_nStamp = nextChangeStamp();
};
}
