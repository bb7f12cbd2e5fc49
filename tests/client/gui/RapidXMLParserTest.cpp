/*
 * Feeds XML texts and small files to the parser and checks what it tells its handler, call by
 * call. RecordingHandler turns each callback into a line of text, and the fixture's parse() wraps
 * bytes in a data container and returns those lines, so an expected result is simply a list in
 * order. For bad input the tests look at the exception and at the log, which is why the log
 * recorder is installed before the logger is made and taken before each step whose messages are
 * counted. The last test reads files through a resource provider instead.
 */
#include "client/gui/CeguiExt.h"
#include "client/gui/DynamicResourceProvider.h"
#include "client/gui/GUILogger.h"
#include "client/gui/RapidXMLParser.h"
#include "tests/client/gui/GuiFakes.h"
#include "tests/client/gui/GuiLogRecord.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Writes down every call the parser makes, one line each.
class RecordingHandler : public CEGUI::XMLHandler, public GUI::XMLResourceGroupListener
{
public:
    const CEGUI::String& getDefaultResourceGroup() const override { return group; }
    void elementStart(const CEGUI::String& element, const CEGUI::XMLAttributes& attributes) override
    {
        std::string line = std::string("start ") + element.c_str();
        // Attributes come in the container's order, not the document's: Type='t' Name="w" is
        // written as Name=w Type=t.
        for (std::size_t i = 0; i < attributes.getCount(); ++i)
            line += std::string(" ") + attributes.getName(i).c_str() + "=" + attributes.getValue(i).c_str();
        // Recorded before the throw below, so the refused element is still in the list.
        calls.push_back(line);
        if (element == throwAt)
            throw std::runtime_error("handler refused");
    }
    void elementEnd(const CEGUI::String& element) override { calls.push_back(std::string("end ") + element.c_str()); }
    void text(const CEGUI::String& text) override { calls.push_back(std::string("text [") + text.c_str() + "]"); }
    void handleResourceGroup(const CEGUI::String& resourceGroup) override
    {
        calls.push_back(std::string("group ") + resourceGroup.c_str());
    }

    CEGUI::String group;
    CEGUI::String throwAt;
    std::vector<std::string> calls;
};

class RapidXMLParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GuiLogRecord::install();
        // Many tests here raise library exceptions on purpose; this keeps them from being printed
        // to the error stream.
        CEGUI::Exception::setStdErrEnabled(false);
        logger = GUI::GUILogger::setUp([] { return false; });
    }

    // Returns the calls only if parsing succeeds. An exception passes straight out, and the calls
    // made until then are lost with the local handler.
    std::vector<std::string> parse(const std::string& bytes, const char* throwAt = "")
    {
        CEGUI::RawDataContainer data;
        GuiFakes::fillContainer(data, bytes);
        RecordingHandler handler;
        handler.throwAt = throwAt;
        parser.parseXML(handler, data, "");
        return handler.calls;
    }

    std::unique_ptr<GUI::GUILogger> logger;
    GUI::RapidXMLParser parser;
};

using Calls = std::vector<std::string>;
}

TEST_F(RapidXMLParserTest, HandsOnTheFirstElementTree)
{
    const Calls window = {"start Window Name=w Type=t", "text [ a b ]", "start Property Value=1", "end Property",
                          "end Window", "group "};
    struct Case
    {
        const char* name;
        std::string bytes;
        Calls calls;
    };
    // The group call closes each list, even where the data holds no element at all.
    const Case cases[] = {
        {"plain", "<Window Type='t' Name=\"w\"> a b <Property Value='1'/></Window>", window},
        {"byte-order mark", "\xEF\xBB\xBF<Window Type='t' Name=\"w\"> a b <Property Value='1'/></Window>", window},
        {"declaration and comment", "<?xml version='1.0'?><!-- c --><Window Type='t' Name=\"w\"> a b <!-- x -->"
                                    "<Property Value='1'/></Window>\n",
         window},
        {"second top-level element", "<a/><b/>", {"start a", "end a", "group "}},
        {"entities and text around a child", "<a>x &amp; y<b/>\n z </a>",
         {"start a", "text [x & y]", "start b", "end b", "text [\n z ]", "end a", "group "}},
        // rapidxml's default flags make no node of text that is only white space.
        {"white-space-only text", "<a>  \n\t</a>", {"start a", "end a", "group "}},
        {"empty", "", {"group "}},
        {"white space only", " \n ", {"group "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes), c.calls);
    }
}

TEST_F(RapidXMLParserTest, MalformedDataRaisesTheParseError)
{
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    struct Case
    {
        std::string bytes;
        // Whether the log must also say that the nesting is too deep; the exception's message is
        // the same either way.
        bool tooDeep;
    };
    // Each "<a>" is 3 characters, so substr(0, 300 * 3) is 300 open tags. Two such halves make 600
    // levels, which are refused, while the next test needs 500 to pass.
    const Case cases[] = {
        {"text<a/>", false}, {"<a>text", false}, {"<a><b></a>", false}, {"<a b='1></a>", false}, {"<a", false},
        {"</a>", false}, {"<a/>text", false}, {"\xEF\xBB", false}, {nested, true},
        // Neither a comment nor a quoted value hides tags from the depth bound.
        {nested.substr(0, 300 * 3) + "<!-- </a></a> -->" + nested.substr(0, 300 * 3), true},
        {nested.substr(0, 300 * 3) + "<b x='</a>'/>" + nested.substr(0, 300 * 3), true},
    };
    for (const Case& c : cases)
    {
        // Shortened because the deepest text is 300000 characters long.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        // Drops messages from the case before, so the count below belongs to this one.
        GuiLogRecord::take();
        try
        {
            parse(c.bytes);
            ADD_FAILURE() << "parsed";
        }
        catch (const CEGUI::FileIOException& error)
        {
            EXPECT_STREQ(error.getMessage().c_str(),
                         "an error occurred while parsing the XML data - check it for potential errors!.");
        }
        EXPECT_EQ(GuiLogRecord::containing("nests deeper").size(), c.tooDeep ? 1u : 0u);
    }
}

TEST_F(RapidXMLParserTest, NestingWithinTheBoundParses)
{
    std::string document;
    for (int i = 0; i < 500; ++i)
        document += "<a x='>'>";
    // The open tags in the comment and the CDATA section must not count as nesting, nor may the
    // '>' in the quoted values above end a tag early.
    document += "<b/><!-- <a><a><a> --><![CDATA[<a><a>]]>";
    for (int i = 0; i < 500; ++i)
        document += "</a>";
    const Calls calls = parse(document);
    // 500 starts, the start and end of b, 500 ends and the group call: 1003. The CDATA section
    // brings no text call.
    ASSERT_EQ(calls.size(), 1003u);
    EXPECT_EQ(calls[500], "start b");
}

TEST_F(RapidXMLParserTest, HandlerExceptionsPassOn)
{
    // The handler's own exception has to arrive with its type unchanged, not turned into the parse
    // error.
    EXPECT_THROW(parse("<a><b/></a>", "b"), std::runtime_error);
}

TEST_F(RapidXMLParserTest, FilesComeThroughTheProvider)
{
    TempFolder tree;
    tree.write("layouts/good.layout", "<Root a='1'/>");
    tree.write("layouts/bad.layout", "<Root>");
    CEGUI::DynamicResourceProvider provider;
    provider.setResourceGroupDirectory("layouts", (tree.path() + "/layouts/").c_str());

    RecordingHandler good;
    parser.parseXMLFileWith(provider, good, "good.layout", "", "layouts");
    EXPECT_EQ(good.calls, (Calls{"start Root a=1", "end Root", "group layouts"}));

    RecordingHandler missing;
    parser.parseXMLFileWith(provider, missing, "missing.layout", "", "layouts");
    // A missing file raises nothing: no element is reported, but the group call still comes.
    EXPECT_EQ(missing.calls, (Calls{"group layouts"}));

    GuiLogRecord::take();
    RecordingHandler bad;
    EXPECT_THROW(parser.parseXMLFileWith(provider, bad, "bad.layout", "", "layouts"), CEGUI::FileIOException);
    // For a file the log also names the file and its group, exactly once, beside the exception.
    EXPECT_EQ(GuiLogRecord::containing("The last thrown exception was related to XML file 'bad.layout' from "
                                       "resource group 'layouts'.")
                  .size(),
              1u);
    // Without the library's system there is no provider: nothing is parsed.
    RecordingHandler alone;
    // Unlike the missing file above, this does not even bring the group call.
    parser.parseXMLFile(alone, "good.layout", "", "layouts");
    EXPECT_TRUE(alone.calls.empty());
}
