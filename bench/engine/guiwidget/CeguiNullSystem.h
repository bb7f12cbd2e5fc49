#pragma once

// The GUI library's system on its Null renderer, as the reference benchmarks run it: the
// library's Expat parser, and a codec that gives each picture a one-pixel texture (no image
// decoder is built with the library; the layouts measured read no pixel).

#include <CEGUI/ImageCodec.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/Texture.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

class CeguiNullSystem
{
public:
    CeguiNullSystem()
        : m_renderer(CEGUI::NullRenderer::create())
    {
        CEGUI::System::create(m_renderer, nullptr, &m_parser, &m_codec);
    }
    ~CeguiNullSystem()
    {
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(m_renderer);
    }
    CeguiNullSystem(const CeguiNullSystem&) = delete;
    CeguiNullSystem& operator=(const CeguiNullSystem&) = delete;

private:
    class OnePixelCodec : public CEGUI::ImageCodec
    {
    public:
        OnePixelCodec() : CEGUI::ImageCodec("one pixel") {}
        CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture* result) override
        {
            static const unsigned char pixel[4] = {255, 255, 255, 255};
            result->loadFromMemory(pixel, CEGUI::Sizef(1, 1), CEGUI::Texture::PF_RGBA);
            return result;
        }
    };

    CEGUI::NullRenderer& m_renderer;
    CEGUI::ExpatParser m_parser;
    OnePixelCodec m_codec;
};
