#include "ecard/runtime/publishexport.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "ecard/card/cardsurface.h"
#include "ecard/card/designedcard.h"
#include "ecard/runtime/ecardproject.h"
#include "ecard/runtime/publishdialogs.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "shell/projectfiles.h"
#include "shell/prompt.h"

namespace {

// True when no part of the path from folder down to parts is a link, so nothing is
// written outside the folder.
bool StaysInside(const QString& folder, const QStringList& parts)
{
    QString path = folder;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isSymLink())
            return false;
    }
    return true;
}

QString Shown(const QStringList& parts)
{
    return parts.join(QLatin1Char('\\'));
}

} // namespace

QStringList OutputPathParts(const QString& relativePath)
{
    QString path = relativePath;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    const QStringList parts = path.split(QLatin1Char('\\'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (parts.isEmpty() || drive.match(parts.first()).hasMatch())
        return {};
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") ||
            part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\r')) || part.contains(QLatin1Char('\n')))
            return {};
    return parts;
}

namespace {

// One entry of an export, as decided on the window thread (every question asked
// there) before a file is made: refused with why, a folder to make, or a file to copy.
struct ExportStep {
    enum class Kind { Refused, Folder, Copy } kind = Kind::Refused;
    QStringList parts{};    // below the output folder
    QString failed{};       // Refused: what the report says
    QString source{};       // Copy: the file copied
    PublishEntry written{}; // Folder, Copy: the entry as written
};

// Decides what becomes of each entry below folder, asking mayReplace about each file
// that would replace one; nothing is made yet.
std::vector<ExportStep> PlanExport(const PublishEntryList& entries, const QString& folder,
                                   const std::function<bool(const QString&)>& mayReplace)
{
    std::vector<ExportStep> steps;
    const QDir root(folder);
    const auto refuse = [&steps](const QString& why) {
        steps.push_back({.kind = ExportStep::Kind::Refused, .failed = why});
    };
    for (const PublishEntry& e : entries) {
        if (IsFixedEntryName(e.relativePath))
            continue;
        const QStringList parts = OutputPathParts(e.relativePath);
        if (parts.isEmpty()) {
            refuse(e.relativePath + QStringLiteral(" (路径无效)"));
            continue;
        }
        const QString target = root.filePath(parts.join(QLatin1Char('/')));
        if (!StaysInside(folder, parts)) {
            refuse(Shown(parts) + QStringLiteral(" (目标是链接)"));
            continue;
        }
        PublishEntry written = e;
        written.fullPath = QDir::toNativeSeparators(target);
        if (e.isDirectory == 1) {
            // Folders are made, never copied: what they hold is listed by entries of its own.
            steps.push_back({.kind = ExportStep::Kind::Folder, .parts = parts, .written = written});
            continue;
        }
        const QFileInfo source(e.fullPath);
        if (source.isSymLink() || !source.isFile()) {
            refuse(Shown(parts) + QStringLiteral(" (源文件不存在或不是普通文件)"));
            continue;
        }
        const QFileInfo existing(target);
        if (existing.exists() && !existing.isFile()) {
            refuse(Shown(parts) + QStringLiteral(" (目标已存在且不是文件)"));
            continue;
        }
        if (existing.exists() && !mayReplace(written.fullPath)) {
            refuse(Shown(parts) + QStringLiteral(" (未覆盖)"));
            continue;
        }
        steps.push_back({.kind = ExportStep::Kind::Copy, .parts = parts, .source = e.fullPath, .written = written});
    }
    return steps;
}

// Makes the folders and copies the files of steps, in their order, telling done(n)
// after the n-th step: any thread.
ExportReport CarryOutExport(const std::vector<ExportStep>& steps, const QString& folder, PublishEntryList* outputs,
                            const std::function<void(int done)>& done)
{
    ExportReport report;
    const QDir root(folder);
    int finished = 0;
    for (const ExportStep& step : steps) {
        const QStringList& parts = step.parts;
        if (step.kind == ExportStep::Kind::Refused) {
            report.failed << step.failed;
        } else if (!StaysInside(folder, parts)) {
            // A link made since the step was decided is not written through either.
            report.failed << Shown(parts) + QStringLiteral(" (目标是链接)");
        } else if (step.kind == ExportStep::Kind::Folder) {
            if (root.mkpath(parts.join(QLatin1Char('/')))) {
                if (outputs)
                    outputs->append(step.written);
            } else {
                report.failed << Shown(parts) + QStringLiteral(" (无法创建文件夹)");
            }
        } else {
            const bool folderReady =
                parts.size() == 1 || root.mkpath(parts.mid(0, parts.size() - 1).join(QLatin1Char('/')));
            // Streamed: a file of any size the disk holds is copied without being held whole.
            if (folderReady && CopyUserFile(step.source, root.filePath(parts.join(QLatin1Char('/'))))) {
                report.written << Shown(parts);
                if (outputs)
                    outputs->append(step.written);
            } else {
                report.failed << Shown(parts) + QStringLiteral(" (复制失败)");
            }
        }
        if (done)
            done(++finished);
    }
    return report;
}

// Shown while an export writes its files: the bar counts the files written. It
// cannot be closed; the files are written to the end.
class ExportProgressWindow : public QDialog {
public:
    ExportProgressWindow(int steps, QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("输出进度"));
        setWindowTitle(QStringLiteral("输出电子名片"));
        setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
        auto* text = new QLabel(QStringLiteral("正在输出电子名片,请稍候..."), this);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("进度条1"));
        bar_->setRange(0, steps);
        bar_->setValue(0);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(bar_);
        resize(320, 90);
    }
    // Any thread: the bar shows done files written once the window thread's events
    // run. Told only while the window lives.
    void Tell(int done)
    {
        QMetaObject::invokeMethod(bar_, [bar = bar_, done] { bar->setValue(done); }, Qt::QueuedConnection);
    }
    void reject() override {} // Esc waits for the end

private:
    QProgressBar* bar_ = nullptr;
};

void TellOutcome(ExportReport& report, const QString& fileName, SaveOutcome outcome)
{
    if (outcome == SaveOutcome::Saved)
        report.written << fileName;
    else if (outcome == SaveOutcome::TooLarge)
        report.failed << fileName + QStringLiteral(" (") + kProjectTooLargeMessage + QStringLiteral(")");
    else
        report.failed << fileName + QStringLiteral(" (写入失败)");
}

} // namespace

ExportReport ExportPublishedFiles(const PublishEntryList& entries, const QString& folder,
                                  const std::function<bool(const QString&)>& mayReplace, PublishEntryList* outputs)
{
    return CarryOutExport(PlanExport(entries, folder, mayReplace), folder, outputs, {});
}

void ExportECard()
{
    const QString name = AskSaveFileName(QStringLiteral("请输入输出电子名片的文件名"));
    if (name.isEmpty())
        return;
    const QString folder = AskFolder(QStringLiteral("请选择电子名片输出到的目录"));
    if (folder.isEmpty())
        return;

    // Every question is asked first, here; then the files are written beside the
    // window, a progress window counting them.
    bool replaceAll = false;
    const auto mayReplace = [&](const QString& path) {
        if (replaceAll)
            return true;
        const int32_t answer = ConfirmOverwriteIfExists(path, 1);
        replaceAll = answer == 2;
        return answer != 1;
    };
    // Whether fileName may be written in folder; when not, refused says why.
    const auto mayWrite = [&](const QString& fileName, QStringList& refused) {
        const QString path = QDir(folder).filePath(fileName);
        const QFileInfo existing(path);
        if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
            refused << fileName + QStringLiteral(" (目标已存在且不是文件)");
            return false;
        }
        if (existing.exists() && !mayReplace(QDir::toNativeSeparators(path))) {
            refused << fileName + QStringLiteral(" (未覆盖)");
            return false;
        }
        return true;
    };

    ExportReport report;
    const QString cardName = name + QStringLiteral(".vte");
    const QString listName = name + QStringLiteral(".vtjg");
    const DesignedCard* designed = CurrentDesignedCard();
    const CardSurfaceWindow* surface = designed ? designed->CardSurface() : nullptr;
    std::optional<ECardSnapshot> card;
    const bool writesCard = mayWrite(cardName, report.failed);
    if (writesCard && surface)
        card = CaptureECardSnapshot(*surface, designed->WindowChoices());
    const QString schema = WorkingSchemaPath();
    PublishEntryList entries;
    RunFileWork([&entries, &schema] { entries = ReadDirectorySchemaFile(schema).value_or(PublishEntryList()); });
    PublishEntryList outputs;
    for (const PublishEntry& e : entries)
        if (IsFixedEntryName(e.relativePath))
            outputs.append(e);
    const std::vector<ExportStep> steps = PlanExport(entries, folder, mayReplace);
    // The directory file's question comes once the files are decided, as it always has.
    QStringList listRefused;
    const bool writesList = mayWrite(listName, listRefused);

    const int stepCount = int(steps.size()) + 2;
    ExportProgressWindow progress(stepCount, surface ? surface->window() : nullptr);
    progress.show();
    SaveOutcome cardOutcome = SaveOutcome::Failed;
    ExportReport files;
    bool listSaved = false;
    RunFileWork([&] {
        if (writesCard && card)
            cardOutcome = WriteECardSnapshot(QDir(folder).filePath(cardName), *card);
        progress.Tell(1);
        files = CarryOutExport(steps, folder, &outputs, [&progress](int done) { progress.Tell(1 + done); });
        if (writesList)
            listSaved = SaveDirectorySchema(QDir(folder).filePath(listName), outputs);
        progress.Tell(stepCount);
    });
    progress.hide();

    if (writesCard)
        TellOutcome(report, cardName, cardOutcome);
    report.written << files.written;
    report.failed << files.failed;
    if (writesList)
        TellOutcome(report, listName, listSaved ? SaveOutcome::Saved : SaveOutcome::Failed);
    report.failed << listRefused;

    QString text = QStringLiteral("已输出到") + QDir::toNativeSeparators(folder) + QStringLiteral(":\r\n") +
                   report.written.join(QStringLiteral("\r\n"));
    if (!report.failed.isEmpty())
        text += QStringLiteral("\r\n以下内容输出失败:\r\n") + report.failed.join(QStringLiteral("\r\n"));
    ShowMessage(text, QStringLiteral("message"));
}
