/*
 * Keeps the interface texts and loads them from language files. The constructor and setLanguage
 * both go through loadAll, which reads two files for the current language into the one table. The
 * table is never cleared, so a key that a new language lacks keeps the text loaded before it.
 */
#include "client/util/LanguageManager.h"

#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cctype>

namespace QUADRON
{
namespace
{
bool isSafeLanguageName(const ZEPH::String& language)
{
    // Refusing '.', '/' and '\' keeps the name from leading out of the language folders. The cast
    // matters because isalnum is undefined for negative char values. An empty name passes.
    return std::all_of(language.begin(), language.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    });
}

// Game folder first, then the engine media beside it, where the client's own files ship.
std::unique_ptr<ZEPH::DataStream> openLanguageFile(const ZEPH::String& path)
{
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (files == nullptr)
        return nullptr;
    std::unique_ptr<ZEPH::DataStream> stream = files->openFileStreamInGame(path);
    return stream ? std::move(stream) : files->openFileStreamInMedia(path);
}
}

LanguageManager::LanguageManager(const ZEPH::String& rootPath)
    : m_strRootPath(rootPath)
{
    // The default language is already set here by its member initialiser, so this reads the "en"
    // files.
    loadAll();
}

void LanguageManager::setLanguage(const ZEPH::String& language)
{
    if (language == UnchangedLanguage)
        return;
    if (!isSafeLanguageName(language))
    {
        ZEPH_LOG_ERROR("LanguageManager::loadLangData:data not found [%s].", language.c_str());
        return;
    }
    // Set before loading, because the file names are built from it; it stays set even when no file
    // is found.
    m_strLanguage = language;
    loadAll();
}

ZEPH::String LanguageManager::getString(const ZEPH::String& key) const
{
    const auto found = m_texts.find(key);
    return found != m_texts.end() && !found->second.empty() ? found->second : key;
}

void LanguageManager::loadAll()
{
    // The second file wins where both hold a key. For "zh_CN" the paths are
    // Media/Lang/Text/zh.lang and Media/Lang/decoration/zh.decration.lang.
    loadLangData("Text", ".lang");
    loadLangData("decoration", ".decration.lang");
}

ZEPH::String LanguageManager::languagePrefix() const
{
    const ZEPH::StringVector pieces = ZEPH::StringUtil::Split(m_strLanguage, "_");
    return pieces.empty() ? ZEPH::String() : pieces.front();
}

void LanguageManager::loadLangData(const char* folder, const char* extension)
{
    const ZEPH::String fileName = languagePrefix() + extension;
    const ZEPH::String path = ZEPH::StringUtil::Format("Media/Lang/%s/%s", folder, fileName.c_str());
    // A missing file is logged and leaves the table alone; the other file is still read.
    std::unique_ptr<ZEPH::DataStream> stream = openLanguageFile(path);
    if (!stream)
    {
        ZEPH_LOG_ERROR("LanguageManager::loadLangData:data not found [%s].", fileName.c_str());
        return;
    }
    const ZEPH::String text = stream->readAllAsString();
    stream->close();
    readLanguageText(text, m_texts);
}
}
