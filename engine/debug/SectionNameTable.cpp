/*
 * Interns section names so that callers can keep a plain pointer to the text. The set is
 * node-based, so a stored string stays in place when the table rehashes.
 */
#include "engine/debug/SectionNameTable.h"

#include "engine/log/Log.h"

namespace ZEPH
{
const char SectionNameTable::OverflowName[] = "(section names past the bound)";

SectionNameTable::SectionNameTable(std::size_t maxNames, std::size_t maxBytes)
    : m_nMaxNames(maxNames)
    , m_nMaxBytes(maxBytes)
{
}

const char* SectionNameTable::intern(std::string_view text)
{
    if (const auto found = m_names.find(text); found != m_names.end())
        return found->c_str();
    // m_nBytes never exceeds m_nMaxBytes, so the subtraction cannot wrap. With 100 bytes allowed
    // and 90 used, a new name of 11 bytes is refused.
    if (m_names.size() >= m_nMaxNames || text.size() > m_nMaxBytes - m_nBytes)
    {
        if (!m_bOverflowLogged)
            ZEPH_LOG_ERROR("CPUTimer: the timer keeps %zu section names (%zu bytes) at most; sections under new "
                           "names, from %s on, are counted as \"%s\"",
                           m_nMaxNames, m_nMaxBytes, std::string(text.substr(0, 64)).c_str(), OverflowName);
        m_bOverflowLogged = true;
        return OverflowName;
    }
    m_nBytes += text.size();
    return m_names.emplace(text).first->c_str();
}
}
