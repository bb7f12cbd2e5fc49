// A scheme, look, layout, imageset or font file of a game through the GUI library's XML parser:
// any bytes give the handler calls of a document or the library's parse error.
#include "client/gui/RapidXMLParser.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
class CountingHandler : public CEGUI::XMLHandler
{
public:
    const CEGUI::String& getDefaultResourceGroup() const override { return group; }
    void elementStart(const CEGUI::String&, const CEGUI::XMLAttributes& attributes) override
    {
        calls += 1 + attributes.getCount();
    }
    void elementEnd(const CEGUI::String&) override { ++calls; }
    void text(const CEGUI::String& text) override { calls += text.size(); }

    CEGUI::String group;
    std::size_t calls = 0;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (CEGUI::Exception::setStdErrEnabled(false), true);
    (void)quiet;
    CEGUI::RawDataContainer container;
    auto* copy = new CEGUI::uint8[size + 1];
    if (size != 0)
        std::memcpy(copy, data, size);
    container.setData(copy);
    container.setSize(size);
    GUI::RapidXMLParser parser;
    CountingHandler handler;
    try
    {
        parser.parseXML(handler, container, "");
    }
    catch (const CEGUI::FileIOException&)
    {
    }
    return 0;
}
