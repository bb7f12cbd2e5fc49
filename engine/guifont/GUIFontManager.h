#pragma once

#include "engine/gui/GUIString.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"

#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
class GUIFont;

// The GUI's fonts by name. A FreeType font whose file is not in memory yet is queued: its file is
// read once on the stream thread, and the font is made on the main thread by the first lookup
// after the bytes arrived (editor mode reads at once). The file store is the only state the
// stream thread touches; its bytes stay while the manager lives, as the faces read them, except
// those of a file that made no font (a script may name any file of its game).
class GUIFontManager : public Singleton<GUIFontManager>
{
public:
    // Shorter names first, then the code units as bytes: "HT8" < "HT12" < "HT14" < "HT16".
    using FontMap = std::map<GUIString, GUIFont*, GUIString::FastLessCompare, SA<std::pair<const GUIString, GUIFont*>>>;

    GUIFontManager() = default;
    GUIFontManager(const GUIFontManager&) = delete;
    GUIFontManager& operator=(const GUIFontManager&) = delete;
    ~GUIFontManager();

    // Pixels; far above any interface text, far below what would overflow a glyph's bitmap.
    static constexpr float MaxFontSize = 1024.0f;

    // The font, or null while its file is being read, when the face cannot be used, or for a
    // size outside (0, MaxFontSize] (games and scripts give it). A name already waiting for its
    // file waits once. A script's charge goes with the font it makes, made now or once the file
    // is read, and goes back when none is made.
    GUIFont* CreateFreeTypeFont(const GUIString& name, float size, const GUIString& file,
                                LUA_REGISTER::NativeCharge charge = {});
    void CreateDelayFreeTypeFont(const GUIString& file);
    void UpdateDelayFonts();
    GUIFont* CreatePixmapFont(const GUIString& name, const GUIString& file);
    // The named font, else the default one.
    GUIFont* GetFont(const GUIString& name);
    GUIFont* GetDefaultFont();
    // The font just before the name in the map's order; null for the first.
    GUIFont* GetPrevFont(const GUIString& name);
    void DestroyAllFont();
    const FontMap& GetFonts() const { return m_fonts; }

    bool HasFontFileData(const std::string& file);
    void SetFontFileData(const std::string& file, const String& bytes);
    // The file could not be read: the fonts waiting for it are dropped, with an error.
    void DropPendingFonts(const std::string& file);
    // Whether a font of the name waits for its file.
    bool isPending(const GUIString& name) const;

private:
    struct PendingFont
    {
        GUIString name;
        float size = 0.0f;
        GUIString file;
        LUA_REGISTER::NativeCharge charge;
    };

    // The stored bytes of the file, null when absent; the entry stays while a font reads it.
    const String* findFileData(const std::string& file);
    // Forgets the file's bytes when no font reads them and none waits for them.
    void dropUnusedFileData(const std::string& file);
    bool fileStoreEmpty();
    // Makes and registers a FreeType font unless the name exists; null for an unusable face.
    GUIFont* registerFreeTypeFont(const GUIString& name, float size, const GUIString& file, const String& bytes,
                                  LUA_REGISTER::NativeCharge charge);
    void refreshPendingFlag();

    GUIFont* m_pDefaultFont = nullptr;
    FontMap m_fonts;
    std::unordered_map<std::string, std::vector<PendingFont>> m_pendingFonts;
    std::unordered_map<std::string, String> m_fileStore;
    bool m_bHasPending = false;
    std::mutex m_fileStoreLock;
    GUIString m_lastMissingName;
};
}
