/*
 * Checks how a mesh finds and reads the material list that lies beside it. The list's name is
 * derived from the mesh's, its JSON text gives a material name and typed parameters, and prepare
 * reads it together with the mesh. Text that lacks a required part is refused as a whole, and the
 * values read earlier then stay in place.
 */
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/resource/FileResourceManager.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(MeshMaterialList, TheListIsNamedAfterTheMeshEverywhereItsExtensionOccurs)
{
    EXPECT_EQ(Mesh::materialListName("a.mesh"), "a.matl");
    // Both occurrences are replaced, not just the last one, so the list on disk must follow the
    // same pattern.
    EXPECT_EQ(Mesh::materialListName("x.mesh.bak.mesh"), "x.matl.bak.matl");
    EXPECT_EQ(Mesh::materialListName("dir/h.skin"), "dir/h.matl");
    // A name that does not end in a mesh extension has no list, even with .mesh in the middle.
    EXPECT_EQ(Mesh::materialListName("a.mesh.txt"), "");
}

TEST(MeshMaterialList, ParsesNameAndParametersAndRefusesWhatLacksThem)
{
    struct Case
    {
        const char* label;
        std::string text;
        bool parses;
        const char* name;
        // Each pair holds the value first and the type second, the reverse of the order in the
        // JSON.
        std::map<std::string, std::pair<std::string, std::string>> params;
    };
    // The UTF-8 byte order mark that some editors put before the text. It has to be skipped, as
    // JSON itself cannot begin with it.
    const std::string bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"plain", R"({"MtlName":"Stone","Params":{"tint":{"type":"vec4","value":"1,0,0,1"}},"x":1})", true, "Stone",
         {{"tint", {"1,0,0,1", "vec4"}}}},
        {"byte order mark", bom + R"({"MtlName":"B","Params":{}})", true, "B", {}},
        {"duplicate names keep the last",
         R"({"MtlName":"D","Params":{"p":{"type":"f","value":"1"},"p":{"type":"f","value":"2"}}})", true, "D",
         {{"p", {"2", "f"}}}},
        {"no MtlName", R"({"Params":{}})", false, "", {}},
        {"no Params", R"({"MtlName":"N"})", false, "", {}},
        {"Params not an object", R"({"MtlName":"N","Params":[]})", false, "", {}},
        {"a parameter without value", R"({"MtlName":"N","Params":{"p":{"type":"f"}}})", false, "", {}},
        {"a value that is no string", R"({"MtlName":"N","Params":{"p":{"type":"f","value":1}}})", false, "", {}},
        {"malformed", R"({"MtlName":"N",)", false, "", {}},
        {"only a byte order mark", bom, false, "", {}},
        {"an array root", "[]", false, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        Mesh mesh("m.mesh");
        // The length is passed along with the pointer, so the text's end does not depend on a
        // terminator.
        EXPECT_EQ(mesh.parseMtlText(c.text.data(), c.text.size(), "m.matl"), c.parses);
        // The mesh is new for each case, so after a refusal the name and the parameters must still
        // be empty.
        EXPECT_EQ(mesh.getMtlName(), c.name);
        std::map<std::string, std::pair<std::string, std::string>> params;
        for (const auto& [name, param] : mesh.getMtlParams())
            params[name.c_str()] = {param.value.c_str(), param.type.c_str()};
        EXPECT_EQ(params, c.params);
    }
}

TEST(MeshMaterialList, TheListIsReadByThePrepareAndARefusedOneKeepsTheEarlierValues)
{
    TempFolder tree;
    // The roots are set up before the file manager and, being declared earlier, are also destroyed
    // after it.
    TestRootPaths roots{tree.str("game"), tree.str("root/"), tree.str("cache")};
    FileResourceManager files{"meshgame"};
    tree.write("game/x.mesh.bak.mesh", meshStream(2, {MeshRecord{}}));
    // Written under the name that the rule gives for x.mesh.bak.mesh, so prepare finds it only if
    // it applies that rule.
    tree.write("game/x.matl.bak.matl", R"({"MtlName":"Bak","Params":{"a":{"type":"t","value":"v"}}})");
    Mesh mesh("x.mesh.bak.mesh");
    ASSERT_TRUE(mesh.prepare());
    EXPECT_EQ(mesh.getSubMeshCount(), 1u);
    EXPECT_EQ(mesh.getMtlName(), "Bak");
    tree.write("game/x.matl.bak.matl", "{broken");
    // The broken text is refused before anything is stored, so "Bak" and its one parameter
    // survive.
    EXPECT_FALSE(mesh.parseMtl());
    EXPECT_EQ(mesh.getMtlName(), "Bak");
    EXPECT_EQ(mesh.getMtlParams().size(), 1u);

    // No list exists for this mesh, which counts as a failed parse.
    Mesh missing("none.mesh");
    EXPECT_FALSE(missing.parseMtl());
}
}
