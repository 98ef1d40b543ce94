// The rules of the folders, read off the sources: the electronic card takes nothing
// from the paper designer, the run time builds on the card (component list,
// controls, surface), never on the designer's window, and the files of the batch
// depend on each other in one direction only.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString SourceTree()
{
    return QStringLiteral(CARD_SOURCE_TREE);
}

QString Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file under folder (relative to src/) with each of its quoted includes.
QList<std::pair<QString, QString>> Includes(const QString& folder)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> found;
    QDirIterator it(SourceTree() + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const QRegularExpressionMatch& m : include.globalMatch(Read(path)))
            found.append({QDir(SourceTree()).relativeFilePath(path), m.captured(1)});
    }
    return found;
}

// The classes the headers under folder define.
QStringList ClassesOf(const QString& folder)
{
    static const QRegularExpression klass(QStringLiteral(R"(^\s*class\s+(\w+)[^;]*\{)"),
                                          QRegularExpression::MultilineOption);
    QStringList names;
    QDirIterator it(SourceTree() + QLatin1Char('/') + folder, {QStringLiteral("*.h")}, QDir::Files);
    while (it.hasNext())
        for (const QRegularExpressionMatch& m : klass.globalMatch(Read(it.next())))
            names.append(m.captured(1));
    return names;
}

// The units of folder (a header with its source file, by their base name) and the
// other units of the folder each includes.
QHash<QString, QSet<QString>> UnitDependencies(const QString& folder)
{
    QHash<QString, QSet<QString>> uses;
    const QString prefix = folder + QLatin1Char('/');
    for (const auto& [file, header] : Includes(folder)) {
        const QString unit = QFileInfo(file).baseName();
        uses[unit];
        if (header.startsWith(prefix) && QFileInfo(header).baseName() != unit)
            uses[unit].insert(QFileInfo(header).baseName());
    }
    return uses;
}

// A circle of units through unit ("a -> b -> a"), empty when there is none.
QString CircleThrough(const QHash<QString, QSet<QString>>& uses, const QString& unit)
{
    QStringList path{unit};
    QSet<QString> seen;
    std::function<bool(const QString&)> reaches = [&](const QString& from) {
        for (const QString& next : uses.value(from)) {
            path.append(next);
            if (next == unit)
                return true;
            if (!seen.contains(next)) {
                seen.insert(next);
                if (reaches(next))
                    return true;
            }
            path.removeLast();
        }
        return false;
    };
    return reaches(unit) ? path.join(QStringLiteral(" -> ")) : QString();
}

} // namespace

TEST(FolderRules, TheSourcesAreThere)
{
    EXPECT_GT(Includes(QStringLiteral("ecard")).size(), 100);
    EXPECT_TRUE(ClassesOf(QStringLiteral("ecard/designer")).contains(QStringLiteral("ECardDesignerWindow")));
}

// What both designers share (the text dialog, the grips, alignment) lives in shell.
TEST(FolderRules, TheElectronicCardIncludesNothingOfThePaperDesigner)
{
    for (const auto& [file, header] : Includes(QStringLiteral("ecard")))
        EXPECT_FALSE(header.startsWith(QStringLiteral("paper/"))) << file.toStdString() << ": " << header.toStdString();
}

TEST(FolderRules, TheRunTimeIncludesNoDesignerWindow)
{
    for (const auto& [file, header] : Includes(QStringLiteral("ecard/runtime")))
        EXPECT_NE(header, QStringLiteral("ecard/designer/designerwindow.h")) << file.toStdString();
}

TEST(FolderRules, TheTestRunWindowBuildsOnNoDesignerClass)
{
    static const QRegularExpression declaration(QStringLiteral(R"(class\s+TestRunWindow\s*:([^{]*)\{)"));
    const QRegularExpressionMatch m =
        declaration.match(Read(SourceTree() + QStringLiteral("/ecard/runtime/testrunwindow.h")));
    ASSERT_TRUE(m.hasMatch());
    const QStringList designerClasses = ClassesOf(QStringLiteral("ecard/designer"));
    static const QRegularExpression word(QStringLiteral(R"(\w+)"));
    for (const QRegularExpressionMatch& base : word.globalMatch(m.captured(1)))
        EXPECT_FALSE(designerClasses.contains(base.captured(0))) << base.captured(0).toStdString();
}

// A window's file opens the help page or another window through a file of its own
// or the other window's, never through the file that registers it.
TEST(FolderRules, TheBatchFilesDependOnEachOtherInOneDirection)
{
    const QHash<QString, QSet<QString>> uses = UnitDependencies(QStringLiteral("batch"));
    ASSERT_TRUE(uses.value(QStringLiteral("batchwindows")).contains(QStringLiteral("dbbatchwindow")));
    for (auto it = uses.begin(); it != uses.end(); ++it)
        EXPECT_EQ(CircleThrough(uses, it.key()), QString()) << it.key().toStdString();
}
