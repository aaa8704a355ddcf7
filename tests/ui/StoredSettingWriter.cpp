// Another process that writes the store while a test's views read it.
//
//   stored_setting_writer DATABASE KEY NUMBER   stores NUMBER under KEY, exits 1 when it could not
#include "platform/defaults/UserDefaults.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: stored_setting_writer DATABASE KEY NUMBER\n");
        return 2;
    }
    auto suite = platform::UserDefaults::atPath(argv[1]);
    if (!suite)
        return 1;
    suite->setInteger(argv[2], std::stoll(argv[3]));
    return platform::UserDefaults::writePendingChanges() ? 0 : 1;
}
