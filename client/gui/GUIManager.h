#pragma once

#include "engine/math/Vector2.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>

namespace ZEPH
{
struct Touch;
}

namespace GUI
{
// The client's bridge to the user-interface library of games that use it. It is the gate the
// application goes through: a game that has not opted into the new user interface ("useNewUI"
// false) leaves the bridge idle, and every operation does nothing. Main thread only.
class GUIManager : public ZEPH::Singleton<GUIManager>
{
public:
    GUIManager(bool useNewUI, bool useNewUIPool)
        : m_bUseNewUI(useNewUI)
        , m_bUseNewUIPool(useNewUIPool)
    {
    }
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    bool isUseNewUI() const { return m_bUseNewUI; }
    bool isUseNewUIPool() const { return m_bUseNewUIPool; }

    void initialize(std::int32_t first, std::int32_t second, std::int32_t third);
    void onSize(std::int32_t width, std::int32_t height);
    void timePulse(float milliseconds);
    void destroy();

    bool isInitialized() const { return m_bInitialized; }
    std::int32_t getInitArg(int index) const { return m_nInitArgs[index]; }
    std::int32_t getWidth() const { return m_nWidth; }
    std::int32_t getHeight() const { return m_nHeight; }
    float getElapsedMs() const { return m_fElapsedMs; }

    // Screen pixels to the interface's logic points and back. The library is not run, so these
    // are the engine GUI's own conversions; without a GUI system the point stays as it is.
    static ZEPH::Vector2 adaptPos(const ZEPH::Vector2& screen);
    static ZEPH::Vector2 logicPosToScreenPos(const ZEPH::Vector2& logic);
    // A finger's release handed to the library: false, as no library window takes fingers.
    bool injectTouchEnd(ZEPH::Touch* touch);

    // An image of the library: an engine texture, by name, shown whole at a size in pixels.
    struct TextureImage
    {
        ZEPH::String textureName;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ZEPH::String type;
    };
    // The library system exists once a game that uses it has initialised the bridge.
    bool hasLibrarySystem() const { return m_bUseNewUI && m_bInitialized; }
    // Null for a name the image manager does not define.
    const TextureImage* findImage(const ZEPH::String& name) const;
    // False, nothing defined, without the library system or for a name already defined.
    bool defineTextureImage(const ZEPH::String& name, const TextureImage& image);

private:
    bool m_bUseNewUI;
    bool m_bUseNewUIPool;
    bool m_bInitialized = false;
    std::int32_t m_nInitArgs[3] = {0, 0, 0};
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    float m_fElapsedMs = 0.0f;
    std::map<ZEPH::String, TextureImage> m_images;
};
}
