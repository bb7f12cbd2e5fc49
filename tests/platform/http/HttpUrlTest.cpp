/*
 * Checks the address and header helpers on fixed inputs, with no server or connection involved.
 * The address cases cover building queries, comparing origins and hiding the private parts of an
 * address; the header cases cover case-blind names and the characters that must not reach a
 * request.
 */
#include "platform/http/HttpHeaders.h"
#include "platform/http/HttpUrl.h"

#include <gtest/gtest.h>

namespace Platform
{
TEST(HttpUrl, QueryEncodesNamesAndValuesAndWritesEmptyValuesAsTheNameAlone)
{
    // '&' and '=' inside a value are encoded, since they would otherwise start a new pair or split
    // this one.
    EXPECT_EQ(HttpUrl::encodeQuery({{"a b", "x&y"}, {"flag", ""}, {"k", "v=1"}}), "a%20b=x%26y&flag&k=v%3D1");
    EXPECT_EQ(HttpUrl::withQuery("http://h/p", {{"a", "1"}}), "http://h/p?a=1");
    // An address that already has a '?' is continued with '&', and an empty list adds no bare '?'.
    EXPECT_EQ(HttpUrl::withQuery("http://h/p?x=2", {{"a", "1"}}), "http://h/p?x=2&a=1");
    EXPECT_EQ(HttpUrl::withQuery("http://h/p", {}), "http://h/p");
}

TEST(HttpUrl, OriginsCompareSchemeHostAndPortIgnoringCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool same;
    };
    // 443 is the default port of https, so naming it changes nothing. What stands before '@' is a
    // user and not the host. An address that is not http or https, or has no host, matches
    // nothing, not even itself.
    const Case cases[] = {
        {"https://Api.Example/x", "https://api.example:443/y?z", true},
        {"http://api.example/", "https://api.example/", false},
        {"http://api.example:8080/", "http://api.example/", false},
        {"http://api.example/", "http://other.example/", false},
        {"http://api.example/", "http://api.example.evil/", false},
        {"http://user@evil.example/", "http://api.example/", false},
        {"ftp://api.example/", "ftp://api.example/", false},
        {"", "", false},
        {"/relative", "/relative", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(HttpUrl::sameOrigin(c.a, c.b), c.same);
    }
}

TEST(HttpUrl, ARedactedAddressKeepsItsOriginAndPathAndHidesUserQueryAndFragment)
{
    struct Case
    {
        const char* url;
        const char* shown;
    };
    // Only an '@' ahead of the path ends a user part, so "/a@b/c" stays whole. A fragment is
    // hidden behind the same "?***" as a query, and a "://" after the '?' does not make what
    // precedes it a scheme.
    const Case cases[] = {
        {"https://cdn.example/maps/g1.zip?sign=abc&t=1", "https://cdn.example/maps/g1.zip?***"},
        {"http://127.0.0.1:9/g1.zip", "http://127.0.0.1:9/g1.zip"},
        {"https://user:pw@cdn.example:8443/a@b/c", "https://cdn.example:8443/a@b/c"},
        {"https://user:pw@cdn.example?key=1", "https://cdn.example?***"},
        {"https://cdn.example/x#frag", "https://cdn.example/x?***"},
        {"/relative/path?token=1", "/relative/path?***"},
        {"name?a=b://c@d", "name?***"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpUrl::redacted(c.url), c.shown);
    }
}

TEST(HttpHeaders, NamesCompareIgnoringCaseAndKeepTheFirstSpelling)
{
    HttpHeaders headers;
    headers.set("Content-Type", "a");
    headers.set("content-type", "b");
    // Finds the name already there despite its case, so the value stays "b".
    headers.setIfAbsent("CONTENT-TYPE", "c");
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers.begin()->first, "Content-Type");
    EXPECT_EQ(*headers.find("content-TYPE"), "b");
    headers.remove("CONTENT-type");
    EXPECT_TRUE(headers.empty());
}

TEST(HttpHeaders, LineBreaksInNamesOrValuesAreUnsafe)
{
    HttpHeaders headers;
    headers.set("X-Ok", "value with spaces");
    EXPECT_EQ(headers.firstUnsafe(), nullptr);
    headers.set("X-Bad", "a\r\nInjected: 1");
    ASSERT_NE(headers.firstUnsafe(), nullptr);
    EXPECT_EQ(headers.firstUnsafe()->first, "X-Bad");
    EXPECT_FALSE(HttpHeaders::isSafeName("X\nY"));
    EXPECT_FALSE(HttpHeaders::isSafeName(""));
    EXPECT_FALSE(HttpHeaders::isSafeName("A:B"));
    // The length is given because a string built from the bare literal would end at the NUL and
    // hold only "a".
    EXPECT_FALSE(HttpHeaders::isSafeValue(std::string("a\0b", 3)));
}
}
