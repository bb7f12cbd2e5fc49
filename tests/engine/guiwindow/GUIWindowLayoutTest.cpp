/*
 * Loads JSON and binary layouts from a temporary game folder and checks the window trees they give
 * by name, property and exported record. The other direction, export and WriteJSON, goes to a
 * writable folder beside it and is read back through the same loaders. A Python script makes the
 * binary samples and judges the JSON written. Refused layouts are checked three ways: a null
 * result, a captured log message and an unchanged count of live windows, which shows that no
 * half-built tree is left.
 */
#include "GUIWindowFixture.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include "rapidjson/document.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZEPH;

namespace
{
// Path of the script that run() hands to python3; the macro has to be defined as text for this to
// compile.
const std::string kLayoutFiles = PELORIN_LAYOUT_FILES;

// The engine root, made before the test's resource folders so that they stay the current ones.
struct WritableRoot
{
    explicit WritableRoot(const std::string& folder)
    {
        // Made with its missing parents before the root is pointed at it; an existing folder is no
        // error.
        std::filesystem::create_directories(folder);
        Singleton<Root>::create()->setWriteablePath(folder.c_str());
    }
    ~WritableRoot() { Singleton<Root>::destroy(); }
};

// Layout files in a temporary game folder; the root's writable folder beside it.
class GUIWindowLayout : public GUIWindowFixture
{
protected:
    GUIWindowLayout()
    {
        LogCapture::install();
        parent = make("parent");
        // 200 by 100 pixels, the size from which the tests below work out relative edges.
        parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 100));
    }

    void writeGame(const std::string& name, const std::string& bytes) const { tree.write("game/" + name, bytes); }
    std::string writable(const std::string& name = "") const { return tree.path() + "/writable/" + name; }
    // Searches what has been captured so far, so the texts looked for carry the file's name to
    // tell one failure from another.
    static bool logged(const std::string& text) { return LogCapture::countContaining(text) > 0; }
    // True only for exit status 0, so a script that fails stops the tests that assert on it.
    bool run(const std::string& arguments) const
    {
        return std::system(("/usr/bin/python3 " + kLayoutFiles + " " + arguments).c_str()) == 0;
    }
    static rapidjson::Document exported(const GUIWindow& window)
    {
        rapidjson::Document document(rapidjson::kObjectType);
        // Passed once as the document and once as the record to fill, so the returned document is
        // itself the window's record.
        window.ExportJSONData(document, document);
        return document;
    }

    // Declared first because the initialisers below take their paths from it; members go in
    // reverse order, so the folder outlives the singletons and managers that use it.
    TempFolder tree;
    WritableRoot root{writable()};
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"layoutgame"};
    GUIWindow* parent = nullptr;
};

// Its child has a type nobody registers, to show the fall back to a plain window, and its values
// are texts even for numbers and flags.
const char* const kSmallLayout = R"({"Dialog": {"Window": {"Type": "DefaultWindow", "Name": "main",
    "Property": [{"Name": "Text", "Value": "hi"}, {"Name": "Level", "Value": "3"}],
    "Window": [{"Type": "NoSuchWidget", "Name": "child", "Property": [{"Name": "Visible", "Value": "false"}]}]}}})";
}

TEST_F(GUIWindowLayout, ANewWindowExportsOnlyWhatDiffersFromTheDefaultTable)
{
    GUIWindow* window = make("fresh");
    const rapidjson::Document record = exported(*window);
    EXPECT_STREQ(record["Type"].GetString(), "DefaultWindow");
    EXPECT_STREQ(record["Name"].GetString(), "fresh");
    // A window without children gets no "Window" member at all, not an empty array.
    EXPECT_FALSE(record.HasMember("Window"));
    // The one base property without a default is always written.
    ASSERT_EQ(record["Property"].Size(), 1u);
    EXPECT_STREQ(record["Property"][0]["Name"].GetString(), "enableSilpOutOfBounds");
    EXPECT_STREQ(record["Property"][0]["Value"].GetString(), "false");
    for (const auto& [name, value] : window->GetAllProperties())
    {
        const GUIString* fallback = m_pManager->FindDefault(name.c_str());
        // The type and name are written as the record's own Type and Name, and the third property
        // has no default to compare with. The rest must equal their defaults, or the list above
        // would hold more than one entry.
        if (name != "WindowType" && name != "WindowName" && name != "enableSilpOutOfBounds")
        {
            EXPECT_TRUE(fallback != nullptr && *fallback == value.c_str()) << name;
        }
    }
}

TEST_F(GUIWindowLayout, AnAutoSizeWindowExportsItsAreaRelativeToItsParent)
{
    // Position and size, not edges: x 50 and width 100 put the right edge at 150, y 20 and height
    // 20 the bottom at 40.
    GUIWindow* window = makeChild(parent, "fit", 50, 20, 100, 20);
    window->SetProperty("AutoSize", "true");
    const rapidjson::Document record = exported(*window);
    std::string area;
    for (const auto& each : record["Property"].GetArray())
        if (std::string(each["Name"].GetString()) == "Area")
            area = each["Value"].GetString();
    // Pixels over the parent's size: 50/200, 20/100, 150/200 and 40/100. The window itself keeps
    // its pixel edges, as the next line shows.
    EXPECT_EQ(area, "{{0.25,0},{0.2,0},{0.75,0},{0.4,0}}");
    EXPECT_EQ(window->GetPropertyString("Area"), "{{0,50},{0,20},{0,150},{0,40}}");
}

TEST_F(GUIWindowLayout, WriteJSONWritesWhatPythonsJsonDumpsWritesAndReadsBack)
{
    GUIWindow* main = makeChild(parent, "main", 10, 10, 100, 50);
    // Holds what JSON writers can differ on: a letter outside ASCII, quotes, a backslash and a
    // line break.
    main->SetProperty("Text", "caf\xC3\xA9 \"quoted\" back\\slash\nline");
    GUIWindow* child = makeChild(main, "child", 1, 2, 3, 4);
    child->SetProperty("BackgroundColor", "0 0.5 1 1");
    makeChild(child, "grandchild", 0, 0, 5, 5);

    ASSERT_TRUE(m_pManager->WriteJSON(*main, "main.json"));
    // The file is written under a temporary name first; a finished write must leave nothing of it.
    EXPECT_FALSE(std::filesystem::exists(writable("main.json.tmp")));
    EXPECT_TRUE(run("judge " + writable("main.json")));
    const std::string bytes = fileBytes(writable("main.json"));
    // rfind with position 0 can match only at the start, so this asks whether the file begins with
    // the text, four-space indents included.
    EXPECT_EQ(bytes.rfind("{\n    \"Dialog\": {\n        \"Window\": {\n            \"Type\": \"DefaultWindow\",", 0), 0u);

    // Copied over because layouts are loaded from the game folder, not from the writable one.
    writeGame("main.json", bytes);
    GUIWindow* loaded = m_pManager->LoadWindowFromFile("main.json");
    ASSERT_NE(loaded, nullptr);
    // RapidJSON compares objects whatever the order of their members but arrays in order, so this
    // covers the whole tree, children included.
    EXPECT_TRUE(exported(*loaded) == exported(*main));
}

TEST_F(GUIWindowLayout, JSONLayoutsTakeTheFirstMembersWhateverTheirNamesAndIgnoreAByteOrderMark)
{
    writeGame("plain.json", kSmallLayout);
    std::string renamed = kSmallLayout;
    // The first replace is done before the second find runs, as C++17 orders such chains. That
    // matters: "Outer" is one letter shorter than "Dialog", so an offset found earlier would be
    // one too high. Only the outer "Window" is renamed; the child list is looked up by that name
    // and must keep it.
    renamed.replace(renamed.find("Dialog"), 6, "Outer").replace(renamed.find("\"Window\""), 8, "\"Inner\"");
    writeGame("renamed.json", renamed);
    writeGame("marked.json", "\xEF\xBB\xBF" + std::string(kSmallLayout));

    for (const char* name : {"plain.json", "renamed.json", "marked.json"})
    {
        SCOPED_TRACE(name);
        GUIWindow* window = m_pManager->LoadWindowFromJSON(name);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetName(), "main");
        EXPECT_EQ(window->GetText(), "hi");
        EXPECT_EQ(window->GetLevel(), 3);
        // The owner dialog is named after the layout's top window, and the child below carries the
        // same name.
        EXPECT_EQ(window->GetOwnerDialogName(), "main");
        ASSERT_EQ(window->GetChildCount(), 1);
        GUIWindow* child = window->GetChildByIndex(0);
        EXPECT_STREQ(child->GetType().name, "DefaultWindow");
        EXPECT_EQ(child->GetName(), "child");
        EXPECT_FALSE(child->IsVisible());
        EXPECT_EQ(child->GetOwnerDialogName(), "main");
    }
}

TEST_F(GUIWindowLayout, MissingAndMalformedJSONLayoutsAreLoggedAndGiveNull)
{
    // Text that breaks off, a dialog that is a number and so holds no window, and a type that is
    // not text. The first two are refused; the third still loads.
    writeGame("broken.json", "{\"Dialog\": {\"Window\": {");
    writeGame("flat.json", "{\"Dialog\": 3}");
    writeGame("untyped.json", R"({"D": {"W": {"Type": 5}}})");
    EXPECT_EQ(m_pManager->LoadWindowFromJSON("missing.json"), nullptr);
    EXPECT_TRUE(logged("GUIWindowManager::LoadWindowFromJSON: missing.json not exist!"));
    EXPECT_EQ(m_pManager->LoadWindowFromJSON("broken.json"), nullptr);
    EXPECT_TRUE(logged("[broken.json] parse error"));
    EXPECT_EQ(m_pManager->LoadWindowFromJSON("flat.json"), nullptr);
    EXPECT_TRUE(logged("[flat.json] parse error"));
    EXPECT_EQ(m_pManager->CreateWindowFromTemplate("p", "gone.json"), nullptr);
    EXPECT_TRUE(logged("dialog file not found [gone.json]."));
    // Only the fixture's parent is live, so no refusal left a window behind.
    EXPECT_EQ(m_pManager->GetLiveWindowCount(), 1u);

    // A root without a text type or name is an unnamed plain window.
    GUIWindow* untyped = m_pManager->LoadWindowFromJSON("untyped.json");
    ASSERT_NE(untyped, nullptr);
    EXPECT_STREQ(untyped->GetType().name, "DefaultWindow");
    EXPECT_EQ(untyped->GetName(), "");
}

TEST_F(GUIWindowLayout, OneTemplateGivesSeparateTreesUnderTwoPrefixes)
{
    writeGame("item.json", kSmallLayout);
    // The prefix and an underscore go before the name at each level, so main and child become
    // slot1_main and slot1_child.
    GUIWindow* first = m_pManager->CreateWindowFromTemplate("slot1", "item.json");
    GUIWindow* second = m_pManager->CreateWindowFromTemplate("slot2", "item.json");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetName(), "slot1_main");
    EXPECT_EQ(second->GetName(), "slot2_main");
    ASSERT_EQ(first->GetChildCount(), 1);
    ASSERT_EQ(second->GetChildCount(), 1);
    EXPECT_EQ(first->GetChildByIndex(0)->GetName(), "slot1_child");
    EXPECT_EQ(second->GetChildByIndex(0)->GetName(), "slot2_child");
    EXPECT_NE(first->GetChildByIndex(0), second->GetChildByIndex(0));
    EXPECT_EQ(first->GetText(), "hi");
}

// A template's windows are all named prefix_name, whatever name properties its records hold:
// instances of one template never share a window name. A plain layout applies them as set.
TEST_F(GUIWindowLayout, ATemplatesRecordsCannotRenameTheirWindows)
{
    // Three attempts at a rename: WindowName with a value, WindowType, which also sets the name,
    // and WindowName without a value.
    writeGame("renaming.json", R"({"Dialog": {"Window": {"Type": "DefaultWindow", "Name": "main",
        "Property": [{"Name": "WindowName", "Value": "escaped"}, {"Name": "Text", "Value": "hi"}],
        "Window": [{"Type": "DefaultWindow", "Name": "child", "Property": [{"Name": "WindowType", "Value": "Button"}]},
                   {"Name": "bare", "Property": [{"Name": "WindowName"}]}]}}})");
    GUIWindow* made = m_pManager->CreateWindowFromTemplate("t", "renaming.json");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "t_main");
    // Only the naming properties are held back; the others of the same record still apply.
    EXPECT_EQ(made->GetText(), "hi");
    ASSERT_EQ(made->GetChildCount(), 2);
    EXPECT_EQ(made->GetChildByIndex(0)->GetName(), "t_child");
    EXPECT_EQ(made->GetChildByIndex(1)->GetName(), "t_bare");

    // The same file without a prefix, where the three renames take effect.
    GUIWindow* plain = m_pManager->LoadWindowFromJSON("renaming.json");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetName(), "escaped");
    ASSERT_EQ(plain->GetChildCount(), 2);
    EXPECT_EQ(plain->GetChildByIndex(0)->GetName(), "Button");
    // A property without a value is applied as empty text, which wipes the name "bare".
    EXPECT_EQ(plain->GetChildByIndex(1)->GetName(), "");
}

// Child records that are no objects are unnamed plain windows with nothing in them.
TEST_F(GUIWindowLayout, ChildRecordsThatAreNoObjectsGiveEmptyWindows)
{
    writeGame("values.json", R"({"Dialog": {"Window": {"Name": "main", "Window": [
        -1, 2.5, "text", [{"Name": "inner"}], null, true, {"Name": "last", "Window": [7]}]}}})");
    // Both trees are built before the first pass of the loop, since the braced list is filled
    // first.
    for (GUIWindow* made : {m_pManager->LoadWindowFromJSON("values.json"),
                            m_pManager->CreateWindowFromTemplate("t", "values.json")})
    {
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetChildCount(), 7);
        // The array counts as no object either: the record named inner inside it makes no window.
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(made->GetChildByIndex(i)->GetChildCount(), 0);
            EXPECT_STREQ(made->GetChildByIndex(i)->GetType().name, "DefaultWindow");
        }
        // The one real object is read as usual, and the 7 in its list becomes an empty child.
        EXPECT_EQ(made->GetChildByIndex(6)->GetChildCount(), 1);
    }
}

TEST_F(GUIWindowLayout, JSONLayoutsNestedPastTheLimitAreRefusedWithoutExhaustingTheStack)
{
    // Far deeper than a recursive parse survives, and windows nested one level too deep.
    const auto nested = [](int depth) {
        // Builds depth windows, each holding the next, around a last empty one, so the tree is
        // depth + 1 levels deep.
        std::string text = R"({"D": {"W": )";
        for (int i = 0; i < depth; ++i)
            text += R"({"Type": "DefaultWindow", "Name": "n", "Window": [)";
        text += "{}";
        for (int i = 0; i < depth; ++i)
            text += "]}";
        return text + "}}";
    };
    // The brackets sit in a member the layout has no use for, so only the parser meets them. A
    // parser that called itself once per bracket would go 200000 calls deep.
    writeGame("arrays.json", R"({"D": {"W": {"Name": "arrays", "Extra": )" + std::string(200000, '[') +
                                 std::string(200000, ']') + "}}}");
    writeGame("deep.json", nested(GUIWindowManager::MaxLayoutDepth));
    writeGame("fits.json", nested(GUIWindowManager::MaxLayoutDepth - 1));

    GUIWindow* arrays = m_pManager->LoadWindowFromJSON("arrays.json");
    ASSERT_NE(arrays, nullptr);
    EXPECT_EQ(arrays->GetName(), "arrays");
    // Counted after the first layout is loaded, so that its window is not taken for one left by a
    // refusal.
    const std::size_t live = m_pManager->GetLiveWindowCount();
    EXPECT_EQ(m_pManager->LoadWindowFromJSON("deep.json"), nullptr);
    EXPECT_TRUE(logged("[deep.json] nests its windows deeper than 256 levels"));
    EXPECT_EQ(m_pManager->CreateWindowFromTemplate("t", "deep.json"), nullptr);
    EXPECT_EQ(m_pManager->GetLiveWindowCount(), live);
    EXPECT_NE(m_pManager->LoadWindowFromJSON("fits.json"), nullptr);
    // The deepest tree allowed has one window per level: MaxLayoutDepth - 1 named n and the empty
    // one inside them.
    EXPECT_EQ(m_pManager->GetLiveWindowCount(), live + GUIWindowManager::MaxLayoutDepth);
}

TEST_F(GUIWindowLayout, BinaryLayoutsLoadAsTheirJSONTwins)
{
    // The script writes the binary layouts and the JSON files they are compared with into the game
    // folder.
    ASSERT_TRUE(run("binary " + tree.path() + "/game"));
    GUIWindow* binary = m_pManager->LoadWindowFromBinary("tree.binary");
    GUIWindow* json = m_pManager->LoadWindowFromJSON("tree.json");
    ASSERT_NE(binary, nullptr);
    ASSERT_NE(json, nullptr);
    // Compares the exported records, so types, names, children and the properties that differ from
    // their defaults must agree.
    EXPECT_TRUE(exported(*binary) == exported(*json));
    EXPECT_EQ(binary->GetText(), "h\xC3\xA9llo");
    EXPECT_EQ(binary->GetOwnerDialogName(), "root");
    ASSERT_EQ(binary->GetChildCount(), 2);
    EXPECT_STREQ(binary->GetChildByIndex(1)->GetType().name, "DefaultWindow");
    const GUIWindow* label = binary->child("label");
    ASSERT_NE(label, nullptr);
    // A text far longer than a single length byte could count.
    EXPECT_EQ(label->GetText().length(), 5000u);
    EXPECT_EQ(label->GetLevel(), 7);
    EXPECT_EQ(binary->child("panel")->GetBackgroundColor(), Color(0, 0, 1, 0.5f));

    GUIWindow* zero = m_pManager->LoadWindowFromBinary("zero.binary");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->GetName(), "cut");
}

TEST_F(GUIWindowLayout, LoadWindowFromFileTakesTheBinaryTwinFirstAndOnlyJSONNamesOtherwise)
{
    ASSERT_TRUE(run("binary " + tree.path() + "/game"));
    GUIWindow* a = m_pManager->LoadWindowFromFile("a.json");
    ASSERT_NE(a, nullptr);
    // Asked for by its JSON name, yet the file beside it ending in .binary is taken.
    EXPECT_EQ(a->GetName(), "from-binary");
    // Another extension gives null, while a name without one, as below, is still loaded.
    EXPECT_EQ(m_pManager->LoadWindowFromFile("b.txt"), nullptr);
    GUIWindow* c = m_pManager->LoadWindowFromFile("c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), "no-extension");

    // With the binary twin gone the same request falls back to the JSON file, so the first answer
    // may not be remembered.
    std::filesystem::remove(tree.path() + "/game/a.binary");
    a = m_pManager->LoadWindowFromFile("a.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "from-json");
    EXPECT_EQ(m_pManager->LoadWindowFromFile("none.json"), nullptr);
    // The message comes from the JSON loader, the last one tried.
    EXPECT_TRUE(logged("GUIWindowManager::LoadWindowFromJSON: none.json not exist!"));
}

TEST_F(GUIWindowLayout, CutShortAndTooDeepBinaryLayoutsAreRefusedAndTheirWindowsDestroyed)
{
    ASSERT_TRUE(run("binary " + tree.path() + "/game"));
    struct Refusal
    {
        const char* file;
        const char* logged;
    };
    // A layout may break off in its header, in a text, between children or in a count; each place
    // must be noticed before anything is read past the end. The deep ones fail by the same limit
    // of levels as JSON.
    const Refusal refusals[] = {
        {"cut_header.binary", "cut_header.binary ends inside its header"},
        {"cut_name.binary", "cut_name.binary ends inside its header"},
        {"cut_string.binary", "cut_string.binary ends inside a window record"},
        {"cut_child.binary", "cut_child.binary ends inside a window record"},
        {"cut_count.binary", "cut_count.binary ends inside a window record"},
        {"deep.binary", "[deep.binary] nests its windows deeper than 256 levels"},
        {"very_deep.binary", "[very_deep.binary] nests its windows deeper than 256 levels"},
    };
    const std::size_t live = m_pManager->GetLiveWindowCount();
    for (const Refusal& each : refusals)
    {
        SCOPED_TRACE(each.file);
        EXPECT_EQ(m_pManager->LoadWindowFromFile(each.file), nullptr);
        EXPECT_TRUE(logged(each.logged));
        // Windows made before the fault was met must be destroyed again, so the count is back
        // where it was after each file.
        EXPECT_EQ(m_pManager->GetLiveWindowCount(), live);
    }
    // The refused trees are only destroyed so far and wait in the dead pool; this frees them
    // before the deepest allowed layout is built.
    m_pManager->CleanDeadPool();
    EXPECT_NE(m_pManager->LoadWindowFromFile("deep_ok.binary"), nullptr);
    EXPECT_EQ(m_pManager->GetLiveWindowCount(), live + GUIWindowManager::MaxLayoutDepth);
}

TEST_F(GUIWindowLayout, WriteJSONStaysInsideTheWritableFolder)
{
    GUIWindow* window = make("window");
    // Lies right beside the writable folder, where "../outside.json" leads.
    const std::string outside = tree.path() + "/outside.json";
    std::filesystem::create_directories(tree.path() + "/elsewhere");
    std::filesystem::create_directories(writable("sub"));
    // Both links to outside.json point at a file that does not exist yet, so a write that followed
    // one would create it and be seen below.
    std::filesystem::create_symlink(outside, writable("link.json"));
    std::filesystem::create_symlink(tree.path() + "/elsewhere", writable("away"));
    // The temporary name used while writing plain.json; a link there must stop that write too.
    std::filesystem::create_symlink(outside, writable("plain.json.tmp"));

    // Parent steps, an absolute path, links to a file and to a folder, and names without a file
    // part. "sub/../x.json" would end up inside the folder, but a parent step is refused wherever
    // it leads.
    for (const std::string& name : {std::string("../outside.json"), std::string("sub/../../outside.json"),
                                    std::string("sub/../x.json"), outside, std::string("link.json"),
                                    std::string("away/x.json"), std::string("plain.json"), std::string(""),
                                    std::string("sub/")})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_pManager->WriteJSON(*window, name.c_str()));
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(std::filesystem::is_empty(tree.path() + "/elsewhere"));
    EXPECT_TRUE(logged("GUIWindowManager::WriteJSON: refused ../outside.json"));

    // A missing folder is not created: the name is allowed and the write itself fails, with a
    // message of its own.
    EXPECT_FALSE(m_pManager->WriteJSON(*window, "missing/x.json"));
    EXPECT_TRUE(logged("GUIWindowManager::WriteJSON: could not write"));
    EXPECT_TRUE(m_pManager->WriteJSON(*window, "sub/x.json"));
    EXPECT_TRUE(std::filesystem::exists(writable("sub/x.json")));
}

TEST_F(GUIWindowLayout, CloneGivesPrefixedChildrenAndTheSourcesPixelSize)
{
    GUIWindow* source = make("source");
    parent->AddChildWindow(source, "", -1);
    // In the parent's 200 by 100 pixels this is 50..150 by 10..50, so the window is 100 by 40.
    source->SetArea2(URect(UDim(0.25f, 0), UDim(0, 10), UDim(0.75f, 0), UDim(0.5f, 0)));
    source->SetProperty("Text", "copied");
    source->SetProperty("Sparkle", "user");
    GUIWindow* child = makeChild(source, "child", 1, 1, 10, 10);
    makeChild(child, "leaf", 0, 0, 2, 2);

    GUIWindow* copy = m_pManager->CloneWindow("copy_", *source);
    EXPECT_EQ(copy->GetName(), "copy_source");
    EXPECT_EQ(copy->GetText(), "copied");
    // Sparkle is not a base property, and such user properties are not copied.
    EXPECT_EQ(copy->GetPropertyString("Sparkle"), "nil");
    // The left and top edges are kept as they were; the right edge is the left plus 100 pixels and
    // the bottom is 10 + 40 = 50, so the copy no longer stretches with a parent.
    EXPECT_EQ(copy->GetArea(), URect(UDim(0.25f, 0), UDim(0, 10), UDim(0.25f, 100), UDim(0, 50)));
    ASSERT_EQ(copy->GetChildCount(), 1);
    GUIWindow* copiedChild = copy->GetChildByIndex(0);
    EXPECT_EQ(copiedChild->GetName(), "copy_child");
    EXPECT_EQ(copiedChild->GetPropertyString("Area"), "{{0,1},{0,1},{0,11},{0,11}}");
    ASSERT_EQ(copiedChild->GetChildCount(), 1);
    EXPECT_EQ(copiedChild->GetChildByIndex(0)->GetName(), "copy_leaf");
    // The source keeps its own child; the copy's children are new windows.
    EXPECT_EQ(source->GetChildCount(), 1);
}
