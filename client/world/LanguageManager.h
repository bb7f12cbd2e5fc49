#pragma once

#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

namespace QUADRON
{
// The client's translations, by key, in the current language. No language table is read yet:
// every key answers an empty text, which callers treat as "no translation".
class LanguageManager : public ZEPH::Singleton<LanguageManager>
{
public:
    explicit LanguageManager(const ZEPH::String& rootPath)
        : m_strRootPath(rootPath)
    {
    }
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    void setLanguage(const ZEPH::String& language) { m_strLanguage = language; }
    const ZEPH::String& getCurrentLanguage() const { return m_strLanguage; }
    const ZEPH::String& getRootPath() const { return m_strRootPath; }
    ZEPH::String getText(const ZEPH::String&) const { return ZEPH::String(); }

private:
    ZEPH::String m_strRootPath;
    ZEPH::String m_strLanguage;
};
}
