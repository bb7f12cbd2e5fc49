#pragma once

#include "client/util/LanguageFile.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

namespace QUADRON
{
// The client's interface texts by key in the user's language. English is read at construction;
// a later language's texts replace those of the same keys and every other key keeps its text,
// so English stands in for whatever a translation lacks. Main thread.
class LanguageManager : public ZEPH::Singleton<LanguageManager>
{
public:
    static constexpr const char* DefaultLanguage = "en_US";
    // Asking for exactly this changes nothing.
    static constexpr const char* UnchangedLanguage = "en_us";

    explicit LanguageManager(const ZEPH::String& rootPath);
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // The language comes from the start parameters and becomes part of a file path: only
    // letters, digits, '_' and '-' are accepted; anything else logs the not-found error and
    // keeps the texts.
    void setLanguage(const ZEPH::String& language);
    ZEPH::String getLanguage() const { return m_strLanguage; }
    const ZEPH::String& getRootPath() const { return m_strRootPath; }
    // The text of the key, or the key itself when no file gave it a text.
    ZEPH::String getString(const ZEPH::String& key) const;

private:
    void loadAll();
    void loadLangData(const char* folder, const char* extension);
    // The part of the language before its first '_': "zh_CN" reads the "zh" files.
    ZEPH::String languagePrefix() const;

    ZEPH::String m_strRootPath;
    ZEPH::String m_strLanguage = DefaultLanguage;
    LanguageTable m_texts;
};
}
