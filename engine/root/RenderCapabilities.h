#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <map>

namespace ZEPH
{
// What the GPU offers, filled by the renderer at start-up: its description texts and the
// capability flags of the extensions it reports. The flags are zeroed when the engine starts
// and only ever set afterwards.
class RenderCapabilities
{
public:
    using Description = std::map<String, String, std::less<String>, SA<std::pair<const String, String>>>;

    // Sets every flag whose extension occurs in the renderer's extension string.
    void checkExtensions(const String& extensions);
    void clearFlags();

    Description& description() { return m_description; }

    bool hasS3TC() const { return m_bS3TC; }
    bool hasPVRTC() const { return m_bPVRTC; }
    bool hasATC() const { return m_bATC; }
    bool hasETC1() const { return m_bETC1; }
    bool hasDepth24() const { return m_bDepth24; }
    bool hasDepth32() const { return m_bDepth32; }
    bool hasHalfFloat() const { return m_bHalfFloat; }
    bool hasHalfFloatLinear() const { return m_bHalfFloatLinear; }
    bool hasDisjointTimerQuery() const { return m_bDisjointTimerQuery; }

    // The renderer's own depth renderbuffer tests.
    void setDepth24(bool on) { m_bDepth24 = on; }
    void setDepth32(bool on) { m_bDepth32 = on; }

private:
    Description m_description;
    bool m_bS3TC = false;
    bool m_bPVRTC = false;
    bool m_bATC = false;
    bool m_bETC1 = false;
    bool m_bDepth24 = false;
    bool m_bDepth32 = false;
    bool m_bHalfFloat = false;
    bool m_bHalfFloatLinear = false;
    bool m_bDisjointTimerQuery = false;
};
}
