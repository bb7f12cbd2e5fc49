// A client stand-in for the account tests: takes a test account of the current folder's
// "testacc.json" as a starting client does, writes its user id to the file named by its
// argument and holds the account until it is killed.
#include "client/start/StartParameter.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    GameClient::StartParameter parameter;
    GameClient::StartParameter::create(parameter);
    const std::string finished = argv[1];
    const std::string writing = finished + ".part";
    if (std::FILE* out = std::fopen(writing.c_str(), "w"))
    {
        std::fprintf(out, "%llu", static_cast<unsigned long long>(parameter.userId));
        std::fclose(out);
        std::rename(writing.c_str(), finished.c_str());
    }
    for (;;)
        ::pause();
}
