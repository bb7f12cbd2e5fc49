#pragma once

#include "engine/memory/String.h"

namespace ZEPH
{
class FileResourceManager;

// A path a script named that passed the rule of FileResourceManager::acceptsScriptPath, made only
// there: the lookups it is then handed to need not ask the rule again. It refers to the text it
// was made from, so it lives no longer than that.
class AcceptedScriptPath
{
public:
    const String& text() const { return m_text; }
    operator const String&() const { return m_text; }

private:
    friend class FileResourceManager;
    explicit AcceptedScriptPath(const String& text) : m_text(text) {}

    const String& m_text;
};
}
