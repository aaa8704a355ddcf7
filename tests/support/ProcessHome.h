#pragma once

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <memory>

namespace tftest {

// The app-group suite is opened once per process, so one home serves every test of the process:
// a program registers it once with `testing::AddGlobalTestEnvironment(new ProcessHome)`.
class ProcessHome : public testing::Environment {
public:
    void SetUp() override { home_ = std::make_unique<TemporaryHome>(); }
    void TearDown() override { home_.reset(); }

private:
    std::unique_ptr<TemporaryHome> home_;
};

} // namespace tftest
