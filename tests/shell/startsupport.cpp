/*
 * Keeps shell tests from ending the program or starting processes: SetUp hooks exit requests into
 * endedWith and makes any process start record a failure, Provide swaps named entries for ones
 * that log their name to opened, and TearDown undoes both in reverse.
 */
#include "startsupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

void ShellTest::SetUp()
{
    StateTest::SetUp();
    ender_.emplace(ProgramEnderHook(), [this](int code) { endedWith << code; });
    // Returning false reports the start as not done.
    starter_.emplace(ProcessStarterHook(), [](const QString&, const QStringList&) {
        ADD_FAILURE() << "a process was started";
        return false;
    });
}

void ShellTest::TearDown()
{
    while (!provided_.empty())
        provided_.pop_back(); // the latest first, so each brings back what it replaced
    // The hooks go only after every provided entry is gone, the reverse of the order SetUp and
    // Provide set them up.
    starter_.reset();
    ender_.reset();
}

void ShellTest::Provide(const QString& name, NamedEntry entry)
{
    provided_.emplace_back(name, [this, name, entry] {
        opened << name;
        if (entry)
            entry();
    });
}

void ShellTest::Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

ModalResponder ClickButton(const QString& name)
{
    return [name](QDialog& dialog) {
        auto* target = dialog.findChild<QAbstractButton*>(name);
        EXPECT_NE(target, nullptr) << name.toStdString();
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
        return dialog.result();
    };
}
