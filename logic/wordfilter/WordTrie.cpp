/*
 * Stores words as chains of one-character nodes and matches the start of a text against them,
 * leaving the match length minus one in m_nMatchCount.
 */
#include "logic/wordfilter/WordTrie.h"

#include <algorithm>

namespace QUADRON
{
void WordTrie::insert(const ZEPH::String& word)
{
    WordTrieNode* node = &m_root;
    for (char character : word)
    {
        const ZEPH::String key(1, character);
        WordTrieNode& child = node->children[key];
        child.key = key;
        node = &child;
    }
    node->isWordEnd = true;
    m_nLongestWord = std::max(m_nLongestWord, word.size());
}

// Iterative form of the walk, so a long text cannot exhaust the stack.
const WordTrieNode* WordTrie::search(const char* text, std::size_t length)
{
    m_nMatchCount = 0;
    const WordTrieNode* node = &m_root;
    for (std::size_t i = 0; i < length; ++i)
    {
        const auto child = node->children.find(ZEPH::String(1, text[i]));
        if (child == node->children.end())
        {
            if (node->isWordEnd)
            {
                // The count holds the characters walked: with 'ab' and 'abcd' stored, the text
                // 'abx' stops at 2, and a match of length 2 must leave 1.
                --m_nMatchCount;
                return node;
            }
            m_nMatchCount = 0;
            return nullptr;
        }
        const WordTrieNode& next = child->second;
        // A leaf ends the longest word on this path, so the text after it is not read.
        if (next.children.empty())
            return &next;
        if (i + 1 == length)
            return next.isWordEnd ? &next : nullptr;
        ++m_nMatchCount;
        node = &next;
    }
    return nullptr;
}
}
