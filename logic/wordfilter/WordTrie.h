#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <map>

namespace QUADRON
{
struct WordTrieNode
{
    ZEPH::String key; // one character; empty at the root
    std::map<ZEPH::String, WordTrieNode> children;
    bool isWordEnd = false;
};

// A character trie of lower-cased words. Its search is greedy and never backs off: with 'ab'
// and 'abcd' stored, 'abcx' finds nothing, since the walk passes the end of 'ab'.
class WordTrie
{
public:
    void insert(const ZEPH::String& word);
    // The node where a match of the text's start ends, or null; the match length minus one is
    // left in getMatchCount. The text must not be empty.
    const WordTrieNode* search(const char* text, std::size_t length);

    std::int32_t getMatchCount() const { return m_nMatchCount; }
    void resetMatchCount() { m_nMatchCount = 0; }
    bool empty() const { return m_root.children.empty() && !m_root.isWordEnd; }
    // The length of the longest word inserted: no search reads further into its text.
    std::size_t longestWord() const { return m_nLongestWord; }

private:
    std::int32_t m_nMatchCount = 0;
    std::size_t m_nLongestWord = 0;
    WordTrieNode m_root;
};
}
