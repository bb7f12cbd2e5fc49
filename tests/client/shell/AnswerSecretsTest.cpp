#include "client/shell/AnswerSecrets.h"

#include <gtest/gtest.h>

namespace Pelorin
{
TEST(AnswerSecrets, TheValuesOfTokenSignatureAndMapAddressMembersAreMasked)
{
    struct Case
    {
        const char* body;
        const char* masked;
    };
    // An escaped quote does not end a value, and a brace inside a string does not close an object.
    // A value that is cut off or absent still gives a complete "***", and an unquoted one ends at
    // the space.
    const Case cases[] = {
        {R"({"code":1,"data":{"token":"t1","signature":"s\"2","region":3}})",
         R"({"code":1,"data":{"token":"***","signature":"***","region":3}})"},
        {R"({ "Token" : "a,b}" , "x":"token"})", R"({ "Token" : "***" , "x":"token"})"},
        {R"({"token":12345,"signature":{"k":["v","}"]},"n":1})", R"({"token":"***","signature":"***","n":1})"},
        {R"({"data":{"durl":"https://cdn/g.zip?sign=s","DownUrl":"https://cdn/d?sign=s","url":"kept"}})",
         R"({"data":{"durl":"***","DownUrl":"***","url":"kept"}})"},
        {R"({"tokens":"kept","my_token":"kept"})", R"({"tokens":"kept","my_token":"kept"})"},
        {R"({"token":"cut off)", R"({"token":"***")"},
        {R"({"signature":)", R"({"signature":"***")"},
        {R"(not json "token": secret rest)", R"(not json "token": "***" rest)"},
        {R"("\"token\":"x")", R"("\"token\":"x")"},
        {R"({"tok\u0065n":"t","\u0073ignature":"s","\u0074":"kept"})",
         R"({"tok\u0065n":"***","\u0073ignature":"***","\u0074":"kept"})"},
        {"", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.body);
        EXPECT_EQ(maskAnswerSecrets(test.body), test.masked);
    }
}
}
