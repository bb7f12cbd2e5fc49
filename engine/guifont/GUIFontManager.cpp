/*
 * Makes fonts, keeps them by name and answers lookups, deferring each FreeType font whose file
 * bytes have not arrived. Outside editor mode such a font joins a list kept per file, and one read
 * request is sent to the stream thread. Arriving bytes only go into the file store under its
 * mutex; the next GetFont or GetDefaultFont call then turns the waiting entries into registered
 * fonts. The font map and the waiting lists have no lock, so they belong to the main thread. Fonts
 * must be deleted before the bytes they read.
 */
#include "engine/guifont/GUIFontManager.h"

#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guifont/GUIPixmapFont.h"
#include "engine/guifont/LoadFontFileEvent.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/thread/StreamThread.h"

#include <utility>

namespace ZEPH
{
namespace
{
// Without a Root the answer is false, so font files then go through the stream thread.
bool editorMode()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isEditor();
}
}

GUIFontManager::~GUIFontManager()
{
    // Fonts go first because FreeType faces still read the stored bytes cleared below.
    DestroyAllFont();
    m_pendingFonts.clear();
    std::lock_guard<std::mutex> guard(m_fileStoreLock);
    m_fileStore.clear();
}

bool GUIFontManager::HasFontFileData(const std::string& file)
{
    std::lock_guard<std::mutex> guard(m_fileStoreLock);
    return m_fileStore.count(file) != 0;
}

// Makes no font itself, since it may run on the stream thread; waiting fonts are picked up by the
// next lookup.
void GUIFontManager::SetFontFileData(const std::string& file, const String& bytes)
{
    std::lock_guard<std::mutex> guard(m_fileStoreLock);
    m_fileStore[file] = bytes;
}

const String* GUIFontManager::findFileData(const std::string& file)
{
    std::lock_guard<std::mutex> guard(m_fileStoreLock);
    const auto found = m_fileStore.find(file);
    // The pointer outlives the lock: an unordered_map keeps its elements in place when it
    // rehashes, so it holds until this entry is erased.
    return found != m_fileStore.end() ? &found->second : nullptr;
}

void GUIFontManager::dropUnusedFileData(const std::string& file)
{
    for (const auto& [name, font] : m_fonts)
        if (file == font->GetFileName().c_str())
            return;
    // An emptied list stays in the map as a key, so finding the file is not enough to say that a
    // font waits.
    const auto pending = m_pendingFonts.find(file);
    if (pending != m_pendingFonts.end() && !pending->second.empty())
        return;
    std::lock_guard<std::mutex> guard(m_fileStoreLock);
    m_fileStore.erase(file);
}

bool GUIFontManager::fileStoreEmpty()
{
    std::lock_guard<std::mutex> guard(m_fileStoreLock);
    return m_fileStore.empty();
}

void GUIFontManager::refreshPendingFlag()
{
    // Recomputed over all files, as emptying one list says nothing about the others.
    m_bHasPending = false;
    for (const auto& [file, fonts] : m_pendingFonts)
        m_bHasPending = m_bHasPending || !fonts.empty();
}

void GUIFontManager::DropPendingFonts(const std::string& file)
{
    const auto pending = m_pendingFonts.find(file);
    if (pending == m_pendingFonts.end() || pending->second.empty())
        return;
    ZEPH_LOG_ERROR("GUIFontManager: font file %s cannot be read, %d font(s) dropped", file.c_str(),
                   int(pending->second.size()));
    // With the list empty again, a later CreateFreeTypeFont for this file sends a new read
    // request.
    pending->second.clear();
    refreshPendingFlag();
}

GUIFont* GUIFontManager::registerFreeTypeFont(const GUIString& name, float size, const GUIString& file,
                                              const String& bytes, LUA_REGISTER::NativeCharge charge)
{
    // The name alone decides: an existing font is returned even if its size or file differs, and
    // the new charge is released with the parameter.
    const auto existing = m_fonts.find(name);
    if (existing != m_fonts.end())
    {
        ZEPH_LOG_WARNING("FreeType Font %s already created", name.c_str());
        return existing->second;
    }
    auto* font = new GUIFreeTypeFont(name, file, size, bytes);
    // The face's error is logged; a font that can draw nothing is not registered.
    if (!font->IsUsable())
    {
        delete font;
        return nullptr;
    }
    font->ScriptMadeCharge() = std::move(charge);
    m_fonts.emplace(name, font);
    return font;
}

GUIFont* GUIFontManager::CreateFreeTypeFont(const GUIString& name, float size, const GUIString& file,
                                            LUA_REGISTER::NativeCharge charge)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused too. 1024
    // passes; 0 and 1024.5 do not.
    if (!(size > 0.0f && size <= MaxFontSize))
    {
        ZEPH_LOG_ERROR("GUIFontManager: font %s refused, its size %g is not in (0, %g]", name.c_str(), double(size),
                       double(MaxFontSize));
        return nullptr;
    }
    const std::string fileName = file.c_str();
    if (editorMode())
    {
        String bytes;
        if (!LoadFontFileEvent::ReadFontFile(fileName, bytes))
        {
            ZEPH_LOG_ERROR("GUIFontManager: font file %s cannot be read", fileName.c_str());
            DropPendingFonts(fileName);
            return nullptr;
        }
        SetFontFileData(fileName, bytes);
    }
    else if (!HasFontFileData(fileName))
    {
        // Asked again every frame while the file is read, a font would wait once a call.
        if (isPending(name))
            return nullptr;
        // Only the first font waiting for a file sends the request: three sizes of one file give
        // one read and three entries.
        std::vector<PendingFont>& pending = m_pendingFonts[fileName];
        if (pending.empty())
        {
            if (StreamThread* stream = StreamThread::Instance())
                stream->AddRequest(new LoadFontFileEvent(fileName), false);
            else
                ZEPH_LOG_ERROR("GUIFontManager: no stream thread to read font file %s", fileName.c_str());
        }
        pending.push_back({name, size, file, std::move(charge)});
        m_bHasPending = true;
        return nullptr;
    }
    // Fonts queued earlier for this file are made first; if one has this name, the registration
    // below returns it.
    CreateDelayFreeTypeFont(file);
    // Looked up after that call, which erases the bytes when no font came to use them.
    const String* bytes = findFileData(fileName);
    GUIFont* font = bytes != nullptr ? registerFreeTypeFont(name, size, file, *bytes, std::move(charge)) : nullptr;
    if (font == nullptr)
        dropUnusedFileData(fileName);
    return font;
}

void GUIFontManager::CreateDelayFreeTypeFont(const GUIString& file)
{
    const std::string fileName = file.c_str();
    const auto pending = m_pendingFonts.find(fileName);
    if (pending == m_pendingFonts.end() || pending->second.empty())
        return;
    const String* bytes = findFileData(fileName);
    if (bytes == nullptr)
        return;
    // Taken out first: making a font may look fonts up, which runs this again.
    std::vector<PendingFont> fonts = std::move(pending->second);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly. A nested call
    // then finds nothing waiting and returns before it could drop the bytes still used here.
    pending->second.clear();
    refreshPendingFlag();
    for (PendingFont& font : fonts)
        registerFreeTypeFont(font.name, font.size, font.file, *bytes, std::move(font.charge));
    dropUnusedFileData(fileName);
}

void GUIFontManager::UpdateDelayFonts()
{
    if (!m_bHasPending)
        return;
    // File names are copied so that no iterator into m_pendingFonts is held while fonts are made.
    std::vector<std::string> files;
    for (const auto& [file, fonts] : m_pendingFonts)
        if (!fonts.empty())
            files.push_back(file);
    for (const std::string& file : files)
        CreateDelayFreeTypeFont(GUIString(file.c_str()));
}

// Pixmap fonts share the name map with FreeType ones but never wait and do not use the file store.
GUIFont* GUIFontManager::CreatePixmapFont(const GUIString& name, const GUIString& file)
{
    const auto existing = m_fonts.find(name);
    if (existing != m_fonts.end())
    {
        ZEPH_LOG_WARNING("Pixmap Font %s already created", name.c_str());
        return existing->second;
    }
    auto* font = new GUIPixmapFont(name, file);
    m_fonts.emplace(name, font);
    return font;
}

GUIFont* GUIFontManager::GetFont(const GUIString& name)
{
    UpdateDelayFonts();
    const auto found = m_fonts.find(name);
    if (found != m_fonts.end())
        return found->second;
    // A font whose file is still being read is not missing: it is made by a later lookup.
    if (!isPending(name) && !(name == m_lastMissingName))
    {
        ZEPH_LOG_WARNING("No %s font has find, return default font.", name.c_str());
        // Remembering the last name keeps a lookup repeated every frame from flooding the log; two
        // missing names asked for in turn still warn each time.
        m_lastMissingName = name;
    }
    return GetDefaultFont();
}

bool GUIFontManager::isPending(const GUIString& name) const
{
    for (const auto& [file, fonts] : m_pendingFonts)
        for (const PendingFont& font : fonts)
            if (font.name == name)
                return true;
    return false;
}

GUIFont* GUIFontManager::GetDefaultFont()
{
    UpdateDelayFonts();
    // Pixmap fonts never serve as the default, so without stored bytes the answer is null, with no
    // error logged.
    if (fileStoreEmpty())
        return nullptr;
    if (m_pDefaultFont != nullptr)
        return m_pDefaultFont;
    const auto preferred = m_fonts.find(GUIString("DEFAULT_HT16"));
    if (preferred != m_fonts.end() && preferred->second->GetFontType() == GUIFont::FT_FREETYPE)
    {
        m_pDefaultFont = preferred->second;
        return m_pDefaultFont;
    }
    // This fallback, the first FreeType font in map order, is not cached, so DEFAULT_HT16 takes
    // over once it exists.
    for (const auto& [name, font] : m_fonts)
        if (font->GetFontType() == GUIFont::FT_FREETYPE)
            return font;
    ZEPH_LOG_ERROR("no default font has find");
    return nullptr;
}

GUIFont* GUIFontManager::GetPrevFont(const GUIString& name)
{
    // Called also for its side effect: it makes fonts whose bytes have arrived, so the search
    // below sees them. With HT8 and HT12 registered, HT12 gives HT8; an unknown name gives null.
    if (GetFont(name) == nullptr)
        return nullptr;
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end() || found == m_fonts.begin())
        return nullptr;
    return std::prev(found)->second;
}

void GUIFontManager::DestroyAllFont()
{
    // Cleared with the fonts, as it points into the map. Waiting entries and stored bytes are
    // kept, so a later lookup can still make queued fonts.
    m_pDefaultFont = nullptr;
    for (auto& [name, font] : m_fonts)
        delete font;
    m_fonts.clear();
}
}
