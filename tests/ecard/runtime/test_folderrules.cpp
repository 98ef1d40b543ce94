// The rules of the electronic card's folders, read off the sources: the electronic
// card takes nothing from the paper designer, the run time builds on the card
// (component list, controls, surface), never on the designer's window, and no
// files of the electronic card or of the batch lean on each other in a circle.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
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

// Every file under folder (relative to tree) with each of its quoted includes.
QList<std::pair<QString, QString>> Includes(const QString& folder, const QString& tree = SourceTree())
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QList<std::pair<QString, QString>> found;
    QDirIterator it(tree + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const QRegularExpressionMatch& m : include.globalMatch(Read(path)))
            found.append({QDir(tree).relativeFilePath(path), m.captured(1)});
    }
    return found;
}

// A header and the source of its name are one piece ("ecard/designer/pagestrip"):
// what the source includes, the header's users depend on too.
QString PieceOf(const QString& file)
{
    return file.left(file.lastIndexOf(QLatin1Char('.')));
}

// The first circle of pieces under folder that include each other (a -> b -> a),
// written "a -> b -> a"; empty when there is none. Includes of files outside the
// folder do not count.
QString CircleOfIncludes(const QString& folder, const QString& tree = SourceTree())
{
    const QList<std::pair<QString, QString>> includes = Includes(folder, tree);
    QHash<QString, QStringList> uses;
    for (const auto& [file, header] : includes)
        uses[PieceOf(file)];
    for (const auto& [file, header] : includes) {
        const QString from = PieceOf(file);
        const QString to = PieceOf(header);
        if (to != from && uses.contains(to) && !uses[from].contains(to))
            uses[from].append(to);
    }
    // Depth first; a piece met again while it is still on the path closes a circle.
    enum class Mark { None, OnPath, Done };
    QHash<QString, Mark> marks;
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& piece) -> QString {
        marks[piece] = Mark::OnPath;
        path.append(piece);
        for (const QString& next : std::as_const(uses[piece])) {
            if (marks.value(next) == Mark::OnPath)
                return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            if (marks.value(next) == Mark::None) {
                const QString circle = visit(next);
                if (!circle.isEmpty())
                    return circle;
            }
        }
        path.removeLast();
        marks[piece] = Mark::Done;
        return QString();
    };
    QStringList pieces = uses.keys();
    pieces.sort();
    for (const QString& piece : std::as_const(pieces)) {
        if (marks.value(piece) != Mark::None)
            continue;
        const QString circle = visit(piece);
        if (!circle.isEmpty())
            return circle;
    }
    return QString();
}

void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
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

// A header and its source are one piece: a source that includes a header whose source
// includes the first header's is a circle, however long, and one include fewer ends it.
TEST(FolderRules, ACircleOfIncludesIsFound)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QString root = tree.path();
    WriteFile(root + QStringLiteral("/f/window.h"), "#pragma once\n");
    WriteFile(root + QStringLiteral("/f/window.cpp"), "#include \"f/window.h\"\n#include \"f/strip.h\"\n");
    WriteFile(root + QStringLiteral("/f/strip.h"), "#pragma once\n#include \"f/state.h\"\n");
    WriteFile(root + QStringLiteral("/f/strip.cpp"), "#include \"f/strip.h\"\n#include \"f/commands.h\"\n");
    WriteFile(root + QStringLiteral("/f/commands.h"), "#pragma once\n");
    WriteFile(root + QStringLiteral("/f/commands.cpp"),
              "#include \"f/commands.h\"\n#include \"f/window.h\"\n#include \"other/window.h\"\n");
    WriteFile(root + QStringLiteral("/f/state.h"), "#pragma once\n");
    EXPECT_EQ(CircleOfIncludes(QStringLiteral("f"), root),
              QStringLiteral("f/commands -> f/window -> f/strip -> f/commands"));

    WriteFile(root + QStringLiteral("/f/commands.cpp"), "#include \"f/commands.h\"\n#include \"f/state.h\"\n");
    EXPECT_EQ(CircleOfIncludes(QStringLiteral("f"), root), QString());
}

TEST(FolderRules, NoFilesOfTheElectronicCardIncludeEachOtherInACircle)
{
    EXPECT_EQ(CircleOfIncludes(QStringLiteral("ecard")).toStdString(), "");
}

// A batch window opens the help page or another window through a file of its own or
// the other window's, never through the file that registers it.
TEST(FolderRules, TheBatchFilesDependOnEachOtherInOneDirection)
{
    EXPECT_EQ(CircleOfIncludes(QStringLiteral("batch")).toStdString(), "");
}
