// Lists, trees and message boxes in which every glyph of the program's Song face
// shows, judged on the pixels Qt draws: "ecard_a.vte" must not draw as "ecard a.vte".
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/textroom.h"
#include "scopedhook.h"
#include "underscores.h"

namespace {

const QString kUnderscored = QStringLiteral("ecard_a.vte");
const QString kSpaced = QStringLiteral("ecard a.vte");

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// Every kind of row the program lists names in, in the program's font.
TEST(LegibleRows, AnUnderscoreShowsInEveryKindOfRow)
{
    for (int size : {9, 10, 12}) {
        const ScopedApplicationFont programFont(SongFont(size));

        QListWidget list;
        list.addItems({kUnderscored, kSpaced});
        QListWidget icons;
        icons.setViewMode(QListView::IconMode);
        icons.setIconSize(QSize(32, 32));
        icons.setGridSize(QSize(96, 64));
        icons.setWordWrap(true);
        icons.addItems({kUnderscored, kSpaced});
        QTreeView tree;
        QStandardItemModel model;
        auto* folder = new QStandardItem(QStringLiteral("sub"));
        folder->appendRow(new QStandardItem(kUnderscored));
        folder->appendRow(new QStandardItem(kSpaced));
        model.appendRow(folder);
        tree.setModel(&model);
        tree.expandAll();

        const struct {
            const char* what;
            QAbstractItemView* view;
            QModelIndex underscored, spaced;
        } cases[] = {
            {"list", &list, list.model()->index(0, 0), list.model()->index(1, 0)},
            {"icons", &icons, icons.model()->index(0, 0), icons.model()->index(1, 0)},
            {"tree", &tree, model.index(0, 0, folder->index()), model.index(1, 0, folder->index())},
        };
        for (const auto& c : cases) {
            KeepRowsLegible(c.view);
            c.view->resize(400, 300);
            c.view->show();
            ExpectUnderscoreShown(*c.view, c.underscored, c.spaced, c.what);
        }
    }
}

// The tree of the file-or-folder chooser (the publish directory's 添加文件) lists the
// disk's own names.
TEST(LegibleRows, TheFileOrFolderTreeShowsAnUnderscore)
{
    const ScopedApplicationFont programFont(SongFont(9));
    const QTemporaryDir dir;
    Touch(dir.filePath(kUnderscored));
    Touch(dir.filePath(kSpaced));
    const ScopedHook<ModalResponder> look(ModalResponderHook(), [&](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("tree"));
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        tree->expand(model->index(dir.path()));
        // The model lists a folder on a thread of its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->index(dir.filePath(kSpaced)).isValid(); }));
        ExpectUnderscoreShown(*tree, model->index(dir.filePath(kUnderscored)), model->index(dir.filePath(kSpaced)),
                              "file-or-folder tree");
        dialog.reject();
        return dialog.result();
    });
    AskFileOrFolder(QStringLiteral("请选择文件夹"), dir.path());
}

// Message boxes hold their whole text, the last line's underscore too, and are wide
// enough for a window manager to show their whole title.
TEST(LegibleMessages, BoxesHoldTheirTextAndTitle)
{
    const ScopedApplicationFont programFont(SongFont(9));
    const QString exported = QStringLiteral("已输出到/tmp/out:\r\ne.vte\r\nrun.exe\r\n");
    const struct {
        const char* what;
        QString title;   // as shown
        QString lastLine; // the text's last line, with an underscore
        std::function<void(const QString& text)> ask;
    } cases[] = {
        {"saved", QStringLiteral("名片设计"), QStringLiteral("恭喜,保存成功 card_a"),
         [](const QString& text) { ShowMessage(text); }},
        {"exported", QStringLiteral("message"), exported + QStringLiteral("out_e.vtjg"),
         [](const QString& text) { ShowMessage(text, QStringLiteral("message")); }},
        {"question", QStringLiteral("是否要退出"), QStringLiteral("退出 card_a?"),
         [](const QString& text) { AskYesNo(text, QStringLiteral("是否要退出")); }},
    };
    for (const auto& c : cases) {
        QImage labels[2];
        for (int spaced = 0; spaced < 2; ++spaced) {
            QString text = c.lastLine;
            if (spaced)
                text.replace(QLatin1Char('_'), QLatin1Char(' '));
            const ScopedHook<ModalResponder> look(ModalResponderHook(), [&](QDialog& dialog) {
                auto& box = static_cast<QMessageBox&>(dialog);
                EXPECT_EQ(box.windowTitle(), c.title) << c.what;
                // Under a window manager the icon and three buttons beside a title
                // took 117 pixels of a bar whose font draws 12-pixel lines.
                QFont bold = box.font();
                bold.setBold(true);
                const QFontMetrics title(bold);
                EXPECT_GE(box.width(), title.horizontalAdvance(c.title) + title.height() * 117 / 12) << c.what;
                auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                const QFontMetrics metrics(label->font());
                const QStringList lines = text.split(QStringLiteral("\r\n"));
                for (const QString& line : lines)
                    EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << c.what;
                EXPECT_GE(label->height(), (lines.size() - 1) * metrics.lineSpacing() + UnderscoreReach(label->font()))
                    << c.what;
                labels[spaced] = label->grab().toImage();
                box.reject();
                return dialog.result();
            });
            c.ask(text);
        }
        ASSERT_EQ(labels[0].size(), labels[1].size()) << c.what;
        EXPECT_TRUE(labels[0] != labels[1]) << c.what << ": the last line's underscore is cut off";
    }
}
