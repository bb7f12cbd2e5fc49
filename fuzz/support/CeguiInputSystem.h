#pragma once

#include "fuzz/support/QuietGuiLogger.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>

#include <cstring>
#include <string>

// A GUI system under the Null renderer whose resource provider hands out the current fuzz input
// as every file it is asked for, for the targets that load a game's GUI files.
namespace CeguiInputSystem
{
class InputProvider : public CEGUI::DefaultResourceProvider
{
public:
    void loadRawDataContainer(const CEGUI::String&, CEGUI::RawDataContainer& output, const CEGUI::String&) override
    {
        auto* bytes = new CEGUI::uint8[m_input.size() + 1];
        std::memcpy(bytes, m_input.data(), m_input.size());
        output.setData(bytes);
        output.setSize(m_input.size());
    }
    void unloadRawDataContainer(CEGUI::RawDataContainer& data) override { data.release(); }

    std::string m_input;
};

// These files bring no pictures the targets look at.
class NoImageCodec : public CEGUI::ImageCodec
{
public:
    NoImageCodec() : CEGUI::ImageCodec("none") {}
    CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture* result) override { return result; }
};

// The one system of the run, made on the first call with a Parser on an 800 by 600 display.
template <typename Parser>
InputProvider& start()
{
    static InputProvider* provider = [] {
        CEGUI::Exception::setStdErrEnabled(false);
        new QuietGuiLogger();
        CEGUI::NullRenderer& renderer = CEGUI::NullRenderer::create();
        renderer.setDisplaySize(CEGUI::Sizef(800.0f, 600.0f));
        auto* made = new InputProvider();
        CEGUI::System::create(renderer, made, new Parser(), new NoImageCodec());
        return made;
    }();
    return *provider;
}
}
