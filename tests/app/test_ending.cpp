// The program ended through its own end (EndProgram, as the designers' exits end it)
// while a photo decodes on the pool and while a drawing child draws: the process
// exits with the status asked, by no signal, with nothing said by the sanitizers,
// and the drawing child does not outlive it.
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The longest a run may take on a busy machine; only a bound.
constexpr int kRunBoundMs = 180000;

// A 7000 x 5000 photo-like PNG (smooth, with a fine grain), as a camera's picture
// saved as PNG: decoding it takes the pool a good part of a second.
bool WriteLargePng(const QString& path)
{
    QImage image(7000, 5000, QImage::Format_RGB32);
    quint32 grain = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            grain = grain * 1103515245u + 12345u;
            const int g = int(grain >> 29);
            row[x] = qRgb((x / 28 + g) & 255, (y / 20 + g) & 255, ((x + y) / 48) & 255);
        }
    }
    QImageWriter writer(path, "png");
    writer.setQuality(80);
    return writer.write(image);
}

// Whether the process is gone (or only waits to be reaped).
bool ProcessGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

struct Ended {
    QProcess::ExitStatus status;
    int code;
    QByteArray output;
    QString errors;
};

Ended RunProbe(const QStringList& arguments)
{
    QProcess probe;
    probe.start(QStringLiteral(CARD_END_PROBE), arguments);
    probe.waitForFinished(kRunBoundMs);
    if (probe.state() != QProcess::NotRunning) {
        probe.kill();
        probe.waitForFinished();
    }
    return {probe.exitStatus(), probe.exitCode(), probe.readAllStandardOutput(),
            QString::fromUtf8(probe.readAllStandardError())};
}

void ExpectCleanEnd(const Ended& run, const std::string& what)
{
    EXPECT_EQ(run.status, QProcess::NormalExit) << what << run.errors.toStdString();
    EXPECT_EQ(run.code, 0) << what << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains("ending")) << what << run.errors.toStdString();
    for (const char* report : {"Sanitizer", "runtime error", "LeakSanitizer"})
        EXPECT_FALSE(run.errors.contains(QLatin1String(report))) << what << run.errors.toStdString();
}

} // namespace

TEST(EndingTheProgram, WhileAPhotoDecodesOnThePool)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(WriteLargePng(png));
    for (const char* after : {"0", "50", "200"}) {
        const Ended run = RunProbe({QStringLiteral("photo"), png, QString::fromLatin1(after)});
        ExpectCleanEnd(run, std::string("photo, ended ") + after + " ms after its decode started: ");
    }
}

TEST(EndingTheProgram, WhileADrawingChildDraws)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The stand-in child draws for ten minutes unless it is ended.
    const QString child = dir.filePath(QStringLiteral("child.sh"));
    {
        QFile script(child);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec sleep 600\n");
    }
    QFile::setPermissions(child, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char* after : {"0", "50", "200"}) {
        const Ended run = RunProbe({QStringLiteral("drawing"), child, QString::fromLatin1(after)});
        const std::string what = std::string("drawing, ended ") + after + " ms after its child started: ";
        ExpectCleanEnd(run, what);
        const QList<QByteArray> words = run.output.split('\n').value(0).split(' ');
        ASSERT_EQ(words.value(0), "started") << what << run.output.toStdString();
        const qint64 pid = words.value(1).toLongLong();
        ASSERT_GT(pid, 0) << what;
        // The child was killed by the end: it is gone once the probe is (as an orphan
        // it is reaped by the system a moment later).
        const QDeadlineTimer reaped(10000);
        while (!ProcessGone(pid) && !reaped.hasExpired())
            QThread::msleep(20);
        EXPECT_TRUE(ProcessGone(pid)) << what << "the drawing child outlived the program";
    }
}
