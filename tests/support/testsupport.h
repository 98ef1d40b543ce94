#pragma once
#include <gtest/gtest.h>

#include <QString>

#include "platform/sanitizer.h"

// Every test that touches program-wide state derives from this fixture: each test
// starts from the start values.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// Whether the tests run in the address-sanitizer build, where time and memory are
// many times what the plain build takes.
#ifdef CARD_ADDRESS_SANITIZER
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Path of a file in tests/fixtures.
QString FixturePath(const QString& name);

#include <functional>

// Runs body while no file may grow beyond limit bytes, as when the disk fills up
// midway through a write; false when the limit could not be set.
bool RunWithFileSizeLimit(long limit, const std::function<void()>& body);

#include <QByteArray>
#include <QImageReader>

// A 122 KB PNG declaring 5600 x 5600 pixels (125 MB decoded whole): the preview of
// the hostile project hostile/vtb_big_preview.vtb (read under the built-in key).
QByteArray HugeDeclaredPng();

// While it lives, Qt's picture readers refuse to make any image larger than megabytes:
// a decode that would hold a whole huge picture fails instead of passing unseen.
class ScopedPictureAllocationLimit {
public:
    explicit ScopedPictureAllocationLimit(int megabytes) : old_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~ScopedPictureAllocationLimit() { QImageReader::setAllocationLimit(old_); }
    ScopedPictureAllocationLimit(const ScopedPictureAllocationLimit&) = delete;
    ScopedPictureAllocationLimit& operator=(const ScopedPictureAllocationLimit&) = delete;

private:
    int old_;
};
