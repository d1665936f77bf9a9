// tunaria-tag: the tag command line; everything it does is in TagCommand.
#include "tagtool/TagCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = RunTagCommand(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
