#include <CEGUI/Exceptions.h>
#include <CEGUI/XMLHandler.h>

#include "tests/third_party/cegui/NullSystem.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define PELORIN_CHECKS_LEAKS 1
#endif
#endif

namespace
{
// A handler that refuses the element named, as the library's handlers refuse a file's unknown
// elements or values: by throwing from inside the parse.
class RefusingHandler : public CEGUI::XMLHandler
{
public:
    explicit RefusingHandler(const char* refused) : m_refused(refused) {}
    void elementStart(const CEGUI::String& element, const CEGUI::XMLAttributes&) override
    {
        if (element == m_refused)
            CEGUI_THROW(CEGUI::InvalidRequestException("refused <" + element + ">"));
    }
    const CEGUI::String& getSchemaName() const override { return m_schema; }
    const CEGUI::String& getDefaultResourceGroup() const override { return m_schema; }

private:
    CEGUI::String m_refused;
    CEGUI::String m_schema;
};
}

// An exception thrown from a handler leaves the parse with nothing of the parser kept: a game's
// files refused this way, again and again, grew the process before.
TEST(ExpatParser, HandlerExceptionFreesTheParser)
{
    CEGUI::Exception::setStdErrEnabled(false);
    NullSystem system;
    CEGUI::XMLParser& parser = *CEGUI::System::getSingleton().getXMLParser();
    for (const char* refused : {"a", "b", "c"})
    {
        SCOPED_TRACE(refused);
        RefusingHandler handler(refused);
        EXPECT_THROW(parser.parseXMLString(handler, "<a><b><c/></b></a>", ""), CEGUI::InvalidRequestException);
    }
    // A document the handler takes whole, and a malformed one, still parse and fail as before.
    RefusingHandler takesAll("none");
    EXPECT_NO_THROW(parser.parseXMLString(takesAll, "<a><b/></a>", ""));
    EXPECT_THROW(parser.parseXMLString(takesAll, "<a><b></a>", ""), CEGUI::GenericException);
#ifdef PELORIN_CHECKS_LEAKS
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the parse kept memory nobody reaches";
#endif
}
