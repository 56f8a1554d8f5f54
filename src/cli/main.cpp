#include <iostream>

#include "cli/option_scan.h"

int main(int argc, char* argv[]) {
    luminex::Console console{std::cout, std::cerr};
    return luminex::luminexPrepMain(argc, argv, console);
}
