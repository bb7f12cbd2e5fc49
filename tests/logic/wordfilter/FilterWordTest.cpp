/*
 * Checks the word tree behind FilterWord: a list goes in as text through loadWords, or through
 * loadSetting, and the tests then look up words with findNode or walk the nodes from getRoot. The
 * tree is static state that outlives a test, so the fixture unloads it after each one to keep a
 * list from leaking into the next test. The last test drives the same tree from a Lua script.
 */
#include "logic/wordfilter/FilterWord.h"

#include "engine/script/LuaEngine.h"
#include "logic/bindings/FilterWordScriptClass.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using QUADRON::FilterWord;

namespace
{
class FilterWordTest : public ::testing::Test
{
protected:
    void TearDown() override { FilterWord::unloadSetting(); }

    static bool isWord(const char* word)
    {
        // Finding a node is not enough: after loading 'one' a path for 'on' can exist too, and
        // wordEnd tells a listed word from such a prefix.
        const FilterWord::Node* node = FilterWord::findNode(word);
        return node != nullptr && node->wordEnd;
    }
};
}

TEST_F(FilterWordTest, LineEndsAndCarriageReturnsFollowTheFileRules)
{
    // Each row loads a whole file's text. Blank lines add no word, spaces belong to the word, and
    // a line loses one carriage return even in its middle, so "ab\rc" is stored as "abc".
    const struct
    {
        const char* text;
        std::vector<const char*> words;
        std::vector<const char*> absent;
    } cases[] = {
        {"one\ntwo\n", {"one", "two"}, {"on", "one\r"}},
        {"one\r\ntwo\r\n", {"one", "two"}, {"one\r"}},
        {"ab\rc\n", {"abc"}, {"ab"}},
        {"\r\n\n  x \n", {"  x "}, {"x", ""}},
        {"a\rb\rc", {"a\rbc"}, {"abc"}}, // only the last carriage return goes
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        FilterWord::loadWords(c.text);
        for (const char* word : c.words)
            EXPECT_TRUE(isWord(word)) << word;
        for (const char* word : c.absent)
            EXPECT_FALSE(isWord(word)) << word;
    }
}

TEST_F(FilterWordTest, UpperCaseLatinLettersFoldAndOtherBytesStay)
{
    // Folding works on single bytes from A to Z. The UTF-8 letters É (C3 89) and é (C3 A9) differ
    // in their second byte and stay different words.
    FilterWord::loadWords("ABC\nabc\n\xC3\x89t\xC3\xA9\n");
    EXPECT_EQ(FilterWord::findNode("ABC"), FilterWord::findNode("abc"));
    const FilterWord::Node* root = FilterWord::getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->character, 0);
    EXPECT_FALSE(root->wordEnd);
    ASSERT_NE(root->firstChild, nullptr);
    EXPECT_EQ(root->firstChild->character, 'a');
    const FilterWord::Node* second = root->firstChild->nextSibling;
    ASSERT_NE(second, nullptr);
    // The cast is needed where char is signed: byte C3 would otherwise compare as -61, not 195.
    EXPECT_EQ(static_cast<unsigned char>(second->character), 195u);
    ASSERT_NE(second->firstChild, nullptr);
    EXPECT_EQ(static_cast<unsigned char>(second->firstChild->character), 137u);
    EXPECT_TRUE(isWord("\xC3\x89t\xC3\xA9"));
    EXPECT_FALSE(isWord("\xC3\xA9t\xC3\xA9"));
}

TEST_F(FilterWordTest, EachLoadBuildsAFreshTreeAndUnloadFreesIt)
{
    FilterWord::loadWords("first\n");
    FilterWord::loadWords("second\n");
    EXPECT_FALSE(isWord("first"));
    EXPECT_TRUE(isWord("second"));
    FilterWord::unloadSetting();
    EXPECT_EQ(FilterWord::getRoot(), nullptr);
    EXPECT_FALSE(isWord("second"));
}

TEST_F(FilterWordTest, AMissingWordListGivesAnEmptyTree)
{
    // Loading still reports success, and leaves a root without children, unlike the null root
    // after unloadSetting.
    EXPECT_TRUE(FilterWord::loadSetting());
    ASSERT_NE(FilterWord::getRoot(), nullptr);
    EXPECT_EQ(FilterWord::getRoot()->firstChild, nullptr);
}

TEST_F(FilterWordTest, AVeryLongWordFreesWithoutDeepRecursion)
{
    // One node a byte: a chain far deeper than a recursive free could walk on the stack.
    const ZEPH::String word(1 << 20, 'a');
    FilterWord::loadWords(word + "\n");
    EXPECT_TRUE(isWord(word.c_str()));
    FilterWord::unloadSetting();
}

TEST_F(FilterWordTest, ScriptsLoadAndUnloadTheList)
{
    LUA_REGISTER::LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    QUADRON::openFilterWordScriptClass(L);
    ASSERT_EQ(luaL_dostring(L, "loaded = FilterWord.loadSetting()"), LUA_OK) << lua_tostring(L, -1);
    lua_getglobal(L, "loaded");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_NE(FilterWord::getRoot(), nullptr);
    ASSERT_EQ(luaL_dostring(L, "FilterWord.unloadSetting()"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(FilterWord::getRoot(), nullptr);
}
