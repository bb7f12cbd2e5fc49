#include "client/shell/ShellMain.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return Pelorin::WinMain(std::vector<std::string>(argv, argv + argc));
}
