#pragma once

#include <CEGUI/XMLParser.h>

namespace CEGUI
{
class ResourceProvider;
}

namespace GUI
{
// The GUI library's XML parser over rapidxml, built into the program. No validation: the schema
// name is ignored. Nothing is kept between parses.
class RapidXMLParser : public CEGUI::XMLParser
{
public:
    RapidXMLParser();
    ~RapidXMLParser() override = default;

    // Malformed XML raises CEGUI::FileIOException; the handler's exceptions pass on.
    void parseXML(CEGUI::XMLHandler& handler, const CEGUI::RawDataContainer& source,
                  const CEGUI::String& schemaName) override;
    // Through the library's resource provider: a file that cannot be read parses as an empty
    // document; a parse error is logged with the file and group and passed on.
    void parseXMLFile(CEGUI::XMLHandler& handler, const CEGUI::String& filename, const CEGUI::String& schemaName,
                      const CEGUI::String& resourceGroup) override;
    // The same through a provider of the caller's.
    void parseXMLFileWith(CEGUI::ResourceProvider& provider, CEGUI::XMLHandler& handler,
                          const CEGUI::String& filename, const CEGUI::String& schemaName,
                          const CEGUI::String& resourceGroup);

protected:
    bool initialiseImpl() override { return true; }
    void cleanupImpl() override {}

private:
    // The group of the file being parsed: the package's data container does not carry it.
    CEGUI::String d_documentGroup;
};

CEGUI::XMLParser* createRapidXMLParser();
}
