#pragma once
#include <gtest/gtest.h>

#include <QString>

// Every test that touches program-wide state derives from this fixture: each test
// starts from the start values.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Path of a file in tests/fixtures.
QString FixturePath(const QString& name);

#include <functional>

// Runs body while no file may grow beyond limit bytes, as when the disk fills up
// midway through a write; false when the limit could not be set.
bool RunWithFileSizeLimit(long limit, const std::function<void()>& body);
