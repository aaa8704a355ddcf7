#pragma once

#include "platform/widgetkit/WidgetHost.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tftest {

// A program that appends its arguments, one a line, to a file: the stand-in for the desktop's
// opener and for the app in click tests.
std::filesystem::path writeRecordingProgram(const std::filesystem::path& folder,
                                            const std::filesystem::path& record);
std::vector<std::string> recordedLines(const std::filesystem::path& record);

// The centre of the first node of a laid-out widget whose button performs something.
platform::CGPoint buttonCentre(const platform::LayoutTree& tree);

// Runs a program to its end: its exit status (minus the signal that ended it) and its output.
struct Finished {
    int status = -1;
    std::string output;
    std::string errors;
};
Finished runToEnd(const std::vector<std::string>& arguments);

// Whether a file is a whole PNG: the signature and a picture that decodes.
bool isWholePNG(const std::filesystem::path& file);

} // namespace tftest
