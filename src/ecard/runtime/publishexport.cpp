#include "ecard/runtime/publishexport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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

ExportReport ExportPublishedFiles(const PublishEntryList& entries, const QString& folder,
                                  const std::function<bool(const QString&)>& mayReplace, PublishEntryList* outputs)
{
    ExportReport report;
    const QDir root(folder);
    for (const PublishEntry& e : entries) {
        if (IsFixedEntryName(e.relativePath))
            continue;
        const QStringList parts = OutputPathParts(e.relativePath);
        if (parts.isEmpty()) {
            report.failed << e.relativePath + QStringLiteral(" (路径无效)");
            continue;
        }
        const QString target = root.filePath(parts.join(QLatin1Char('/')));
        if (!StaysInside(folder, parts)) {
            report.failed << Shown(parts) + QStringLiteral(" (目标是链接)");
            continue;
        }
        PublishEntry written = e;
        written.fullPath = QDir::toNativeSeparators(target);
        if (e.isDirectory == 1) {
            // Folders are made, never copied: what they hold is listed by entries of its own.
            if (!root.mkpath(parts.join(QLatin1Char('/')))) {
                report.failed << Shown(parts) + QStringLiteral(" (无法创建文件夹)");
                continue;
            }
            if (outputs)
                outputs->append(written);
            continue;
        }
        const QFileInfo source(e.fullPath);
        if (source.isSymLink() || !source.isFile()) {
            report.failed << Shown(parts) + QStringLiteral(" (源文件不存在或不是普通文件)");
            continue;
        }
        const QFileInfo existing(target);
        if (existing.exists() && !existing.isFile()) {
            report.failed << Shown(parts) + QStringLiteral(" (目标已存在且不是文件)");
            continue;
        }
        if (existing.exists() && !mayReplace(written.fullPath)) {
            report.failed << Shown(parts) + QStringLiteral(" (未覆盖)");
            continue;
        }
        const bool folderReady =
            parts.size() == 1 || root.mkpath(parts.mid(0, parts.size() - 1).join(QLatin1Char('/')));
        // Streamed: a file of any size the disk holds is copied without being held whole.
        if (!folderReady || !CopyUserFile(e.fullPath, target)) {
            report.failed << Shown(parts) + QStringLiteral(" (复制失败)");
            continue;
        }
        report.written << Shown(parts);
        if (outputs)
            outputs->append(written);
    }
    return report;
}

void ExportECard()
{
    const QString name = AskSaveFileName(QStringLiteral("请输入输出电子名片的文件名"));
    if (name.isEmpty())
        return;
    const QString folder = AskFolder(QStringLiteral("请选择电子名片输出到的目录"));
    if (folder.isEmpty())
        return;

    bool replaceAll = false;
    const auto mayReplace = [&](const QString& path) {
        if (replaceAll)
            return true;
        const int32_t answer = ConfirmOverwriteIfExists(path, 1);
        replaceAll = answer == 2;
        return answer != 1;
    };
    const auto writeOne = [&](const QString& fileName, const std::function<SaveOutcome(const QString&)>& write,
                              ExportReport& report) {
        const QString path = QDir(folder).filePath(fileName);
        const QFileInfo existing(path);
        if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
            report.failed << fileName + QStringLiteral(" (目标已存在且不是文件)");
            return;
        }
        if (existing.exists() && !mayReplace(QDir::toNativeSeparators(path))) {
            report.failed << fileName + QStringLiteral(" (未覆盖)");
            return;
        }
        const SaveOutcome outcome = write ? write(path) : SaveOutcome::Failed;
        if (outcome == SaveOutcome::Saved)
            report.written << fileName;
        else if (outcome == SaveOutcome::TooLarge)
            report.failed << fileName + QStringLiteral(" (") + kProjectTooLargeMessage + QStringLiteral(")");
        else
            report.failed << fileName + QStringLiteral(" (写入失败)");
    };

    ExportReport report;
    writeOne(name + QStringLiteral(".vte"), WriteECardProject, report);

    const PublishEntryList entries = ReadDirectorySchemaFile(WorkingSchemaPath()).value_or(PublishEntryList());
    PublishEntryList outputs;
    for (const PublishEntry& e : entries)
        if (IsFixedEntryName(e.relativePath))
            outputs.append(e);
    const ExportReport files = ExportPublishedFiles(entries, folder, mayReplace, &outputs);
    report.written << files.written;
    report.failed << files.failed;

    writeOne(
        name + QStringLiteral(".vtjg"),
        [&](const QString& path) {
            return SaveDirectorySchema(path, outputs) ? SaveOutcome::Saved : SaveOutcome::Failed;
        },
        report);

    QString text = QStringLiteral("已输出到") + QDir::toNativeSeparators(folder) + QStringLiteral(":\r\n") +
                   report.written.join(QStringLiteral("\r\n"));
    if (!report.failed.isEmpty())
        text += QStringLiteral("\r\n以下内容输出失败:\r\n") + report.failed.join(QStringLiteral("\r\n"));
    ShowMessage(text, QStringLiteral("message"));
}
