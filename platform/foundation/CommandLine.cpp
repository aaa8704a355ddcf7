#include "CommandLine.h"

#include <iostream>

namespace platform {

int runCommandLine(const std::string& program, const std::function<int()>& work) {
    try {
        return work();
    } catch (const UsageError& error) {
        std::cerr << program << ": " << error.what() << " (see " << program << " --help)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << program << ": " << error.what() << "\n";
        return 1;
    } catch (...) {
        std::cerr << program << ": an unexpected error\n";
        return 1;
    }
}

} // namespace platform
