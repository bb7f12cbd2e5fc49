#pragma once

#include "engine/gles2/GLES2Texture.h"
#include "engine/gles2/GLES2TextureManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/thread/StreamThread.h"
#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// A GLES2 renderer with its texture manager, an engine root for the settings, and a game folder
// that the file resource manager reads from. The stream thread is started on request.
class GLES2TextureTest : public GLES2RendererTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    GLES2TextureManager& manager() { return *m_pRenderer->getTextureManager(); }
    WorldRenderSettings& settings() { return m_pRoot->getRenderSettings().world(); }
    // Writes a file into the game folder.
    void writeGameFile(const std::string& name, const std::string& bytes) const { m_tree.write("game/" + name, bytes); }
    std::string gamePath(const std::string& name) const { return m_tree.path() + "/game/" + name; }
    // Writes an image through ImageMagick from raw pixels ("rgba", "rgb" or "gray").
    void writeImage(const std::string& name, const std::string& map, std::uint32_t width, std::uint32_t height,
                    const std::vector<std::uint8_t>& pixels) const;
    // Runs ImageMagick's convert with the arguments; true on success.
    static bool convert(const std::string& arguments);

    void startStreamThread();
    // Answers the stream thread's events until the condition holds (at most about ten seconds:
    // the sanitizer builds are slow).
    bool pumpUntil(const std::function<bool()>& done);
    // Answers the stream thread's events for a while.
    void pumpFor(int milliseconds);
    void stopStreamThread();

    // How drawnPixels samples: point filters set on the texture, or the filters it has.
    enum class Filters
    {
        Nearest,
        TheTexturesOwn
    };
    // RGBA8 of the texture as drawn by a plain sampling shader into a frame buffer of its size,
    // row 0 being the texture's first row.
    std::vector<std::uint8_t> drawnPixels(GLuint name, std::uint32_t width, std::uint32_t height,
                                          Filters filters = Filters::Nearest);
    static std::vector<std::uint8_t> readBack(Texture& texture);
    // A parameter of the 2-D texture of that GL name, as GL holds it now.
    static std::int32_t textureParameter(std::uint32_t name, std::uint32_t parameter);
    std::size_t countLogged(const std::string& part);

    TempFolder m_tree;
    Root* m_pRoot = nullptr;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileResourceManager> m_pFiles;
    std::unique_ptr<StreamThread> m_pStreamThread;
};
}
