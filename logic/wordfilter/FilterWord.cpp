/*
 * Builds a byte tree from the word list and looks words up in it. Loading and lookup fold bytes
 * alike and descend through the same child search, which adds nodes only while loading. All calls
 * share one root pointer, and each load or unload deletes the old tree, so node pointers handed
 * out earlier must not be used afterwards.
 */
#include "logic/wordfilter/FilterWord.h"

#include "logic/wordfilter/SensitiveWordFilter.h"

#include "engine/resource/FileResourceManager.h"

#include <vector>

namespace QUADRON
{
namespace
{
const char* const WordListPath = "Media/Setting/words.txt";

FilterWord::Node*& root()
{
    static FilterWord::Node* s_root = nullptr;
    return s_root;
}

// Iterative: a long word list makes sibling chains far deeper than the stack.
void freeTree(FilterWord::Node* node)
{
    std::vector<FilterWord::Node*> pending{node};
    while (!pending.empty())
    {
        FilterWord::Node* current = pending.back();
        pending.pop_back();
        // A leaf pushes two nulls, and the root is null before the first load.
        if (current == nullptr)
            continue;
        pending.push_back(current->firstChild);
        pending.push_back(current->nextSibling);
        delete current;
    }
}

char fold(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

FilterWord::Node* childWith(FilterWord::Node* node, char character, bool create)
{
    // Without a match, link ends on the null pointer closing the sibling chain, so storing there
    // appends the node.
    FilterWord::Node** link = &node->firstChild;
    for (; *link != nullptr; link = &(*link)->nextSibling)
    {
        if ((*link)->character == character)
            return *link;
    }
    if (!create)
        return nullptr;
    *link = new FilterWord::Node{character, false, nullptr, nullptr};
    return *link;
}

void addWord(FilterWord::Node* tree, const ZEPH::String& word)
{
    FilterWord::Node* node = tree;
    for (char byte : word)
        node = childWith(node, fold(byte), true);
    node->wordEnd = true;
}
}

bool FilterWord::loadSetting()
{
    ZEPH::String text;
    if (ZEPH::FileResourceManager* resources = ZEPH::FileResourceManager::Instance())
        resources->readFileInGame(WordListPath, text);
    loadWords(text);
    return true;
}

void FilterWord::unloadSetting()
{
    freeTree(root());
    root() = nullptr;
    if (SensitiveWordFilter* filter = SensitiveWordFilter::Instance())
        filter->clear();
}

void FilterWord::loadWords(const ZEPH::String& text)
{
    freeTree(root());
    root() = new Node();
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == ZEPH::String::npos)
            end = text.size();
        ZEPH::String line = text.substr(start, end - start);
        const std::size_t carriageReturn = line.rfind('\r');
        if (carriageReturn != ZEPH::String::npos)
            line.erase(carriageReturn, 1);
        // An empty word would mark the root itself as a word end.
        if (!line.empty())
            addWord(root(), line);
        // Without a final newline, start passes the text's size and the loop stops: "ab\ncd" gives
        // starts 0, 3 and 6.
        start = end + 1;
    }
}

const FilterWord::Node* FilterWord::getRoot()
{
    return root();
}

// The result may be only a prefix: with just "abc" loaded, "ab" finds a node whose wordEnd is
// false.
const FilterWord::Node* FilterWord::findNode(const ZEPH::String& word)
{
    Node* node = root();
    for (std::size_t i = 0; node != nullptr && i < word.size(); ++i)
        node = childWith(node, fold(word[i]), false);
    return node;
}
}
