#include "platform/temporary_name.h"

#include <chrono>
#include <random>

namespace luminex {

std::string nextTemporaryName(std::string_view alphabet, unsigned processId) {
    static std::minstd_rand random(
        static_cast<unsigned>(std::random_device{}() ^ processId ^
                              static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())));
    std::string name = ".luminex-prep-";
    for (int letter = 0; letter < 6; ++letter) {
        name += alphabet[random() % alphabet.size()];
    }
    return name;
}

}  // namespace luminex
