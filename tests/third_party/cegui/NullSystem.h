#pragma once

#include <CEGUI/ImageCodec.h>
#include <CEGUI/Logger.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/System.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

#include <string>
#include <utility>
#include <vector>

// A GUI system on the Null renderer with the Expat parser, a silent logger that keeps what it is
// told (logged()) and no pictures, for
// as long as the object lives; the display size, when given, is the default context's from the
// start.
class NullSystem
{
public:
    explicit NullSystem(CEGUI::ResourceProvider* provider = nullptr, const CEGUI::Sizef& displaySize = {})
        : m_logger(new QuietLogger()), m_renderer(&CEGUI::NullRenderer::create())
    {
        if (displaySize.d_width > 0 && displaySize.d_height > 0)
            m_renderer->setDisplaySize(displaySize);
        CEGUI::System::create(*m_renderer, provider, &m_parser, &m_codec);
    }
    ~NullSystem()
    {
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(*m_renderer);
        delete m_logger;
    }
    NullSystem(const NullSystem&) = delete;
    NullSystem& operator=(const NullSystem&) = delete;

    CEGUI::NullRenderer& renderer() { return *m_renderer; }

    using Line = std::pair<std::string, CEGUI::LoggingLevel>;
    std::vector<Line>& logged() { return m_logger->lines; }

private:
    class QuietLogger : public CEGUI::Logger
    {
    public:
        void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel level) override
        {
            lines.emplace_back(message.c_str(), level);
        }
        void setLogFilename(const CEGUI::String&, bool) override {}
        std::vector<Line> lines;
    };
    class NoPictures : public CEGUI::ImageCodec
    {
    public:
        NoPictures() : CEGUI::ImageCodec("no pictures") {}
        CEGUI::Texture* load(const CEGUI::RawDataContainer&, CEGUI::Texture*) override { return nullptr; }
    };

    QuietLogger* m_logger;
    CEGUI::NullRenderer* m_renderer;
    CEGUI::ExpatParser m_parser;
    NoPictures m_codec;
};
