#pragma once

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/scene/CameraManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace Bench
{
// What a game has made before its GUI draws: the media tree's files and the engine's programs
// for the process's renderer, and a camera manager, which goes with this.
class GUIDrawMedia
{
public:
    GUIDrawMedia(const std::string& mediaRoot, const std::string& benchName)
        : m_media(processMediaResources(mediaRoot, benchName)), m_pRenderer(headlessRenderer())
    {
        m_media.loadEnginePrograms();
        ZEPH::Singleton<ZEPH::CameraManager>::create();
    }
    ~GUIDrawMedia() { ZEPH::Singleton<ZEPH::CameraManager>::destroy(); }
    GUIDrawMedia(const GUIDrawMedia&) = delete;
    GUIDrawMedia& operator=(const GUIDrawMedia&) = delete;

    // Null without an EGL context.
    ZEPH::GLES2Renderer* renderer() const { return m_pRenderer; }

private:
    MediaResources& m_media;
    ZEPH::GLES2Renderer* m_pRenderer;
};

// The material imageset loaded into a new imageset manager, drawn from a 2 x 2 white texture of
// the renderer when there is one. Gives that texture with a reference of the caller's (the
// queue's records take and give back references of their own), or null without a renderer.
inline ZEPH::Texture* whiteMaterialImageset(ZEPH::GLES2Renderer* renderer)
{
    using namespace ZEPH;
    GUIImageset* material = Singleton<GUIImagesetManager>::create()->createImageset("gui_material.json", false);
    material->load();
    if (renderer == nullptr)
        return nullptr;
    const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    Buffer bytes(sizeof white);
    std::memcpy(bytes.getData(), white, sizeof white);
    Texture* texture = renderer->createTexture2D(PF_RGBA8_UNORM, 6, 2, 2, 1, bytes);
    texture->addRef();
    material->ReplaceTexture(texture);
    return texture;
}

// A new font manager with the 16-point font "HT16" made from the GUI media's DejaVuSans.ttf.
inline void createBenchFont(const std::string& mediaFolder)
{
    using namespace ZEPH;
    GUIFontManager* fonts = Singleton<GUIFontManager>::create();
    std::ifstream file(mediaFolder + "/DejaVuSans.ttf", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    fonts->SetFontFileData("DejaVuSans.ttf", String(font.data(), font.size()));
    fonts->CreateFreeTypeFont("HT16", 16.0f, "DejaVuSans.ttf");
}

// One frame of the tree up to the flush: the records it queued, the queue emptied as the flush
// would.
inline std::size_t queuedFrame(ZEPH::GUIWindow& root, ZEPH::GUIRenderManager& render)
{
    root.Update(16);
    root.Render();
    const std::size_t queued = render.GetFrontList().records.size();
    render.GetFrontList().clear();
    return queued;
}
}
