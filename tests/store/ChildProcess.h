#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tftest {

// A real child process of the test, started from an argument vector, with a pipe to its standard
// input and one from its standard output (and standard error too, when asked). The destructor kills
// and reaps it if it still runs.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& arguments, bool withStandardError = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of output without its newline; none at the end of the output or after the
    // time-out, which only guards against a child that hangs.
    std::optional<std::string> readLine(double timeoutSeconds = 60);
    // Every line until the end of the output.
    std::vector<std::string> readAllLines();
    void closeInput();
    void kill(int signal);
    // Waits for the end: the exit status, or minus the signal that ended it.
    int wait();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool reaped_ = false;
    int status_ = 0;
};

// A helper executable built beside the tests.
std::string helperPath(const std::string& name);

} // namespace tftest
