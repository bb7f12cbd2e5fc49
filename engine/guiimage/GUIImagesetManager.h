#pragma once

#include "engine/gui/GUIString.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceManager.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ZEPH
{
class GUIImageset;
class Texture;

// The GUI's imagesets by name, shared by reference count. A released set is parked for the
// manager's delay so that a quick reuse reads nothing again. Windows, fonts and image
// renderers do not release a set themselves: they queue it, and the GUI system drains the
// queue once a frame, leaving sets that are still loading for a later frame. Main thread.
class GUIImagesetManager : public ResourceManager, public Singleton<GUIImagesetManager>
{
public:
    // The side of a manual set may not exceed this.
    static constexpr std::uint32_t MaxManualSize = 8192;

    GUIImagesetManager() = default;
    ~GUIImagesetManager() override = default;

    // Active sets get one more reference, a parked one is taken back, else one is made; nothing
    // is loaded.
    GUIImageset* createImageset(const String& name, bool manual);
    GUIImageset* createOrRetrieveImageset(const String& name, bool manual);
    // The set, loaded at once; a failed load still answers the set.
    GUIImageset* CreateFromFile(const String& name);
    // A square set on a blank one-byte-a-pixel manual texture of that name, for the glyph
    // atlas; null without a texture manager, or for a side of 0 or above MaxManualSize.
    GUIImageset* CreateManual(const String& name, std::uint32_t size);
    // The active set of that name, without a reference.
    GUIImageset* findImageSetByName(const String& name);
    GUIImageset* findImageSet(const Texture* texture) const;
    void registerGUIImageset(GUIImageset* imageset);
    // Drops the texture's entry when it is this set's.
    void unregisterGUIImageset(const GUIImageset* imageset, const Texture* texture);
    // Hands one reference of the set to the next drain.
    void pushbackReleaseImageset(GUIImageset* imageset);
    void handleImagesetRelease();
    std::size_t getReleaseQueueSize() const { return m_releaseQueue.size(); }

    // "set:NAME image:NAME" into its two names (127 bytes at most each); a part that does not
    // match gives an empty name; an empty text leaves both as they are.
    static void ParseImageString(const GUIString& text, GUIString& imagesetName, GUIString& imageName);

    // Gives the texture the sampler of the GUI render manager's image material
    // ("MaterialGuiCullBack"); without that material or its sampler the texture keeps its own.
    static void applyImageSampler(Texture& texture);

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override;

private:
    std::vector<GUIImageset*, SA<GUIImageset*>> m_releaseQueue;
    std::map<const Texture*, GUIImageset*, std::less<const Texture*>, SA<std::pair<const Texture* const, GUIImageset*>>>
        m_textureToImageset;
};
}
