#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ZEPH
{
class Texture;

// One picture of a flip-book and how long it stays.
struct UVAnimFrame
{
    String texture;
    std::int32_t stayTime = 0;
};

// The flip-book of a face sub-part, read from a JSON file (extension "uva"):
//
//   { "interval_anim": <int32, extra milliseconds frame 0 stays, a pause at each start over>,
//     "frames": [ { "texture": <string, resource name>, "stayTime": <int32 milliseconds> }, ... ] }
//
// UTF-8, a leading byte-order mark EF BB BF skipped; other keys ignored. A "frames" value that is
// not an array counts as missing, an element without a string "texture" is skipped, a missing
// "stayTime" is 0.
//
// The file is read and the textures prepared on the stream thread (load), the textures made on
// the main thread (loadTextures); update and the current texture are main-thread calls. An
// animation without frames shows nothing.
class UVAnimation
{
public:
    explicit UVAnimation(const String& fileName) : m_strFileName(fileName) {}
    // Gives the textures back to the texture manager.
    ~UVAnimation();
    UVAnimation(const UVAnimation&) = delete;
    UVAnimation& operator=(const UVAnimation&) = delete;

    // False when the file is missing (its download is asked for), unreadable or not JSON.
    bool importFromJson(const String& fileName);
    // Stream thread: the import once, then every frame texture prepared. False while the file or
    // a texture is still missing; a file that is there but broken ends the load (true, no frames).
    bool load();
    // Main thread: makes every texture of the map.
    bool loadTextures();
    // Advances the frame; the call that ends a frame does not count its own time.
    void update(std::uint32_t elapsedMs);
    // The texture of the current frame; null without frames or before the load.
    Texture* getCurrentTexture() const;

    const String& getFileName() const { return m_strFileName; }
    std::int32_t getInterval() const { return m_nInterval; }
    const std::vector<UVAnimFrame>& getFrames() const { return m_frames; }
    const std::map<String, Texture*>& getTextures() const { return m_textures; }
    std::int32_t getCurrentFrame() const { return m_nCurrentFrame; }
    std::uint32_t getElapsed() const { return m_nElapsed; }
    bool isImported() const { return m_bImported; }

private:
    std::int32_t m_nInterval = 0;
    std::vector<UVAnimFrame> m_frames;
    std::map<String, Texture*> m_textures;
    std::uint32_t m_nElapsed = 0;
    std::int32_t m_nCurrentFrame = 0;
    bool m_bImported = false;
    // The file exists but cannot be read as an animation: retrying would never succeed.
    bool m_bBroken = false;
    String m_strFileName;
};
}
