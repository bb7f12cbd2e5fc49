#pragma once

#include "engine/memory/String.h"

#include <memory>

namespace QUADRON
{
// The character tree of the word list "Media/Setting/words.txt": one node per byte, 'A' to 'Z'
// folded to lower case, children in insertion order. Main thread only.
class FilterWord
{
public:
    struct Node
    {
        char character = 0;
        bool wordEnd = false;
        Node* firstChild = nullptr;
        Node* nextSibling = nullptr;
    };

    // Reads the word list of the game; a missing or empty list gives an empty tree. Always true.
    static bool loadSetting();
    // Frees the tree and empties the world's sensitive-word filter.
    static void unloadSetting();
    // Builds a fresh tree from the text of a word list: one word a line, the last carriage
    // return of each line removed, empty lines skipped.
    static void loadWords(const ZEPH::String& text);

    // Null while no tree is loaded.
    static const Node* getRoot();
    // The node where the word ends (folded as on loading), or null when the tree lacks the path.
    static const Node* findNode(const ZEPH::String& word);
};
}
