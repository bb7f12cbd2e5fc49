// A scheme, look, layout, imageset or font file of a game through the GUI library's XML parser:
// any bytes give the handler calls of a document or the library's parse error.
#include "client/gui/RapidXMLParser.h"
#include "tests/client/gui/GuiFakes.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (CEGUI::Exception::setStdErrEnabled(false), true);
    (void)quiet;
    CEGUI::RawDataContainer container;
    GuiFakes::fillContainer(container, std::string_view(reinterpret_cast<const char*>(data), size));
    GUI::RapidXMLParser parser;
    GuiFakes::CountingHandler handler;
    try
    {
        parser.parseXML(handler, container, "");
    }
    catch (const CEGUI::FileIOException&)
    {
    }
    return 0;
}
