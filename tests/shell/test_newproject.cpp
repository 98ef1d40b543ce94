/*
 * Tests the new-project flow: the case-insensitive folder listings, NewPaperCardDialog with its
 * category combo and template list, CardSizeDialog, NewECardDialog, and OpenProjectDialog used as
 * the import picker. Each test finds widgets by object name through Child, clicks rows the way a
 * user would with ClickRow, and then checks the shared globals the dialogs write (gCardSize,
 * gElements, gDialogText, gTemplatePath, gPaperTemplateRoot, gECardTemplateRoot) and endedWith,
 * which stays empty while the program keeps running. ScriptedAnswers supplies the answers to
 * questions and the results of nested modal dialogs, in the order they are queued.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "answers.h"
#include "document/paperproject.h"
#include "document/state.h"
#include "platform/files.h"
#include "platform/programstate.h"
#include "shell/folderlisting.h"
#include "shell/newproject.h"
#include "shell/pickers.h"
#include "shell/projectfiles.h"
#include "shell/state.h"
#include "startsupport.h"
#include <QApplication>

namespace {

class NewProjectTest : public ShellTest {
protected:
    // Looks up a descendant by type and object name. A missing widget records a failure that names
    // it, but null is still returned to the caller.
    template <class T> static T* Child(QWidget& window, const char16_t* name)
    {
        T* child = window.findChild<T*>(QString::fromUtf16(name));
        EXPECT_TRUE(child) << QString::fromUtf16(name).toStdString();
        return child;
    }
    // Collects the row texts in row order, so a whole list can be compared with one QStringList.
    static QStringList Items(QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // Collects the combo's item texts in index order, for the same one-line comparison.
    static QStringList Items(QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    // doItemsLayout forces the view to lay out its items, so visualItemRect is valid even before
    // the view has painted. The click lands on the row's centre in the viewport, so the view
    // selects the row as it would for a real click.
    static void ClickRow(QListWidget* list, int row)
    {
        list->doItemsLayout();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

// Extension matching ignores case ("A.VTB", "c.Vtb"). It leaves out "x.vtbak" and files inside
// subfolders. Results sort without regard to case, so "A.VTB" comes before "b.vtb" and "alpha"
// before "sub" before "Zeta". ListFilesMatching takes ';'-separated patterns, also matched without
// regard to case.
TEST_F(NewProjectTest, FolderListingsIgnoreCase)
{
    const QString root = scratch.path();
    for (const char* name : {"b.vtb", "A.VTB", "c.Vtb", "notes.txt", "x.vtbak", "sub/inner.vtb"})
        Touch(root + QLatin1Char('/') + QString::fromUtf8(name));
    QDir(root).mkpath(QStringLiteral("Zeta"));
    QDir(root).mkpath(QStringLiteral("alpha"));
    EXPECT_EQ(ListFilesWithExtension(root, QStringLiteral("vtb")),
              (QStringList{QStringLiteral("A.VTB"), QStringLiteral("b.vtb"), QStringLiteral("c.Vtb")}));
    EXPECT_EQ(ListSubfolders(root),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("sub"), QStringLiteral("Zeta")}));
    EXPECT_EQ(ListFilesMatching(root, QStringLiteral("*.TXT;*.vtbak")),
              (QStringList{QStringLiteral("notes.txt"), QStringLiteral("x.vtbak")}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListFilesWithExtension(root + QStringLiteral("/missing"), QStringLiteral("vtb")).isEmpty());
}

TEST_F(NewProjectTest, OpensOnTheLastSampleCategoryWithItsTemplatesAndNoPreview)
{
    // The constructor points gPaperTemplateRoot at the samples beside the program, fills the combo
    // with its subfolders and selects the last of them.
    NewPaperCardDialog dialog;
    EXPECT_EQ(gPaperTemplateRoot, ProgramDir() + QStringLiteral("/sample/vtb/"));
    auto* categories = Child<QComboBox>(dialog, u"组合框1");
    auto* templates = Child<QListWidget>(dialog, u"列表框1");
    auto* preview = Child<QLabel>(dialog, u"图片框1");
    EXPECT_EQ(Items(categories), (QStringList{QStringLiteral("商务经典"), QStringLiteral("简约清新")}));
    EXPECT_EQ(categories->currentText(), QStringLiteral("简约清新"));
    EXPECT_EQ(Items(templates), (QStringList{QStringLiteral("竖版名片.vtb"), QStringLiteral("绿色简约.vtb")}));
    EXPECT_TRUE(preview->pixmap().isNull());

    dialog.show();
    // setCurrentIndex emits the same change signal a user's pick would, so the template list
    // refills for the first category.
    categories->setCurrentIndex(0); // as the user picks it
    EXPECT_EQ(Items(templates), (QStringList{QStringLiteral("圆形标志.vtb"), QStringLiteral("条码会员卡.vtb"),
                                             QStringLiteral("蓝色商务.vtb")}));
    // Row 2 is 蓝色商务.vtb. Selecting it puts that project's card into 图片框1, scaled to 180 pixels
    // wide.
    ClickRow(templates, 2);
    // The preview is the card the template holds, drawn small: the blue band on top.
    const QImage shown = preview->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.width(), 180);
    // Pixel (90, 5) lies in the card's top band: red below 60 and blue above 90 means the band is
    // blue.
    const QColor band = shown.pixelColor(90, 5);
    EXPECT_LT(band.red(), 60);
    EXPECT_GT(band.blue(), 90);
    EXPECT_GT(shown.pixelColor(150, 80).lightness(), 230); // white card body
}

TEST_F(NewProjectTest, TemplateOpensIntoTheCardAndClosesTheDialog)
{
    NewPaperCardDialog dialog;
    dialog.show();
    auto* templates = Child<QListWidget>(dialog, u"列表框1");
    // With no row selected, 超级按钮3 does nothing and the dialog stays open.
    QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮3"), Qt::LeftButton); // nothing chosen: ignored
    EXPECT_TRUE(dialog.isVisible());
    ClickRow(templates, 0); // 竖版名片
    QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮3"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // Opening 竖版名片 loads its card: size kCardSize55x90 with elements, the first a rectangle.
    // gDialogText is cleared afterwards, and the program keeps running.
    EXPECT_EQ(gCardSize, kCardSize55x90);
    ASSERT_FALSE(gElements.empty());
    EXPECT_EQ(gElements.front().Kind, kKindRectangle);
    EXPECT_TRUE(gDialogText.isEmpty());
    EXPECT_TRUE(endedWith.isEmpty());
}

TEST_F(NewProjectTest, AHugePreviewIsDecodedAtTheSizeShown)
{
    // A small project whose preview declares 5600 x 5600 pixels (125 MB whole); the
    // picture readers may make nothing beyond 16 MB.
    ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("hostile/vtb_big_preview.vtb")),
                            scratch.filePath(QStringLiteral("大图.vtb"))));
    // Caps what a picture reader may allocate at 16 for the rest of this test. The preview must
    // still appear, decoded at the label's size rather than its declared 5600 x 5600.
    const ScopedPictureAllocationLimit limit(16);
    NewPaperCardDialog dialog;
    // The root is redirected after construction, so both lists are refilled by hand: categories
    // first, then the templates of the chosen one.
    gPaperTemplateRoot = scratch.path() + QLatin1Char('/');
    dialog.FillPaperTemplateCategories(gPaperTemplateRoot);
    dialog.FillPaperTemplateList();
    dialog.show();
    ClickRow(Child<QListWidget>(dialog, u"列表框1"), 0);
    auto* preview = Child<QLabel>(dialog, u"图片框1");
    const QPixmap shown = preview->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The expected preview is a square whose side is the smaller of the label's width and height.
    EXPECT_EQ(shown.size(), QSize(1, 1) * std::min(preview->width(), preview->height()));
}

TEST_F(NewProjectTest, CategoryFoldersMissingListsTheRootItself)
{
    NewPaperCardDialog dialog;
    Touch(scratch.filePath(QStringLiteral("单张.vtb")));
    gPaperTemplateRoot = scratch.path() + QLatin1Char('/');
    dialog.FillPaperTemplateCategories(gPaperTemplateRoot);
    dialog.FillPaperTemplateList();
    EXPECT_EQ(Child<QComboBox>(dialog, u"组合框1")->count(), 0);
    EXPECT_EQ(Items(Child<QListWidget>(dialog, u"列表框1")), QStringList{QStringLiteral("单张.vtb")});
}

TEST_F(NewProjectTest, BlankPaperCardAsksForTheSizeAfterClosing)
{
    NewPaperCardDialog dialog;
    ScriptedAnswers answers;
    // The size dialog comes up modally only after the new-project dialog has hidden. Clicking
    // 图形按钮2 at (64, 60) picks 90x54 and closes it, and its result becomes the modal's result.
    answers.HandleModal([&](QDialog& sizes) {
        EXPECT_EQ(sizes.objectName(), QStringLiteral("CardSizeDialog"));
        EXPECT_FALSE(dialog.isVisible()); // the new-project dialog closed first
        QTest::mouseClick(sizes.findChild<QWidget*>(QStringLiteral("图形按钮2")), Qt::LeftButton, {}, QPoint(64, 60));
        return sizes.result();
    });
    dialog.show();
    QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮7"), Qt::LeftButton);
    EXPECT_EQ(gCardSize, kCardSize90x54);
    // A blank card has no elements.
    EXPECT_TRUE(gElements.empty());
    EXPECT_TRUE(endedWith.isEmpty());
}

TEST_F(NewProjectTest, SizeButtonsSetTheirSizes)
{
    const QPair<const char16_t*, QString> buttons[] = {
        {u"图形按钮1", kCardSize90x55}, {u"图形按钮2", kCardSize90x54}, {u"图形按钮3", kCardSize55x90}};
    for (const auto& [name, size] : buttons) {
        // State is reset each round, so a size left over from the previous button cannot make the
        // check pass.
        ResetProgramState();
        CardSizeDialog dialog;
        dialog.show();
        QTest::mouseClick(Child<QWidget>(dialog, name), Qt::LeftButton, {}, QPoint(64, 60));
        EXPECT_EQ(gCardSize, size);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(NewProjectTest, LeavingWithoutAChoiceEndsTheProgram)
{
    ScriptedAnswers answers;
    // Two "yes" answers are queued, one for each Esc below. Each yes ends the program with code 0,
    // hence {0, 0}, and no card size is set.
    answers.Answer(true);
    answers.Answer(true);
    {
        CardSizeDialog dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    {
        NewPaperCardDialog dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    EXPECT_EQ(endedWith, (QList<int>{0, 0}));
    EXPECT_TRUE(gCardSize.isEmpty());
}

// Esc and the window system's close (its close box, Alt+F4) ask the exit question first;
// "否" keeps the dialog open and the program running.
TEST_F(NewProjectTest, LeavingAsksTheExitQuestionAndNoKeepsTheDialog)
{
    const QString question = QStringLiteral("是否要退出Veltrane名片设计系统?");
    // Two ways of leaving times two dialogs makes four rounds. In each, a "no" must leave the
    // dialog shown and the program running.
    const std::function<void(QDialog&)> ways[] = {
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](QDialog& d) { d.close(); },
    };
    for (const auto& leave : ways) {
        for (const bool paper : {false, true}) {
            // Each round builds a fresh dialog behind a QDialog pointer, so both dialog types run
            // through the same checks and each is destroyed before the next round.
            std::unique_ptr<QDialog> dialog;
            if (paper)
                dialog = std::make_unique<NewPaperCardDialog>();
            else
                dialog = std::make_unique<CardSizeDialog>();
            SCOPED_TRACE(dialog->objectName().toStdString());
            dialog->show();
            // Made inside the round, so asked holds only this round's question, and exactly one is
            // expected.
            ScriptedAnswers answers;
            answers.Answer(false);
            leave(*dialog);
            ASSERT_EQ(answers.asked.size(), 1);
            EXPECT_EQ(answers.asked[0].text, question);
            EXPECT_EQ(answers.asked[0].title, QStringLiteral("询问"));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(endedWith.isEmpty());
        }
    }
}

TEST_F(NewProjectTest, ImportCancelledOrDamagedKeepsTheDialogOpen)
{
    const QString damaged = scratch.filePath(QStringLiteral("损坏.vtb"));
    QByteArray bytes = ReadWholeFile(ProgramDir() + QStringLiteral("/sample/vtb/商务经典/蓝色商务.vtb"));
    // Flips bit 0x20 of the middle byte to make a damaged copy; for example, 0x41 becomes 0x61.
    // The file then fails to open as a project.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    ASSERT_TRUE(WriteFileAtomically(damaged, bytes));

    NewPaperCardDialog dialog;
    dialog.show();
    ScriptedAnswers answers;
    // The first import's picker opens filtered to *.vtb. Clicking 透明标签1 closes it without a
    // choice, so nothing is imported and gDialogText stays empty.
    answers.HandleModal([](QDialog& picker) {
        EXPECT_EQ(picker.objectName(), QStringLiteral("OpenProjectDialog"));
        EXPECT_EQ(static_cast<OpenProjectDialog&>(picker).Files()->Filter(), QStringLiteral("*.vtb"));
        QTest::mouseClick(picker.findChild<QWidget*>(QStringLiteral("透明标签1")), Qt::LeftButton);
        return picker.result();
    });
    // The second import accepts with the damaged path. The only message shown is
    // kDamagedProjectMessage, no elements or size are loaded, and the dialog stays open.
    answers.HandleModal([&](QDialog& picker) {
        gDialogText = damaged; // as if accepted
        picker.accept();
        return picker.result();
    });
    QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮2"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(gDialogText.isEmpty());
    QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮2"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(answers.messages(), QStringList{kDamagedProjectMessage});
    EXPECT_TRUE(gElements.empty());
    EXPECT_TRUE(gCardSize.isEmpty());
}

TEST_F(NewProjectTest, ElectronicDialogBlankTemplateAndImport)
{
    // Of b.VTE, a.vte and c.vtb, only the two .vte names are listed, sorted without regard to
    // case.
    Touch(scratch.filePath(QStringLiteral("b.VTE")));
    Touch(scratch.filePath(QStringLiteral("a.vte")));
    Touch(scratch.filePath(QStringLiteral("c.vtb")));
    QStringList pathsOpened;
    // Registered under OpenECardProject. It records the path the dialog left in gDialogText,
    // clears it, and closes the active modal dialog, so the pick completes.
    Provide(QStringLiteral("OpenECardProject"), [&] {
        pathsOpened << gDialogText;
        gDialogText.clear();
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    int pages = 0;
    Provide(QStringLiteral("AddPage"), [&] { ++pages; });

    {
        NewECardDialog dialog;
        EXPECT_EQ(gECardTemplateRoot, ProgramDir() + QStringLiteral("/sample/vte/"));
        // The constructor set the sample root; the test points it at the scratch folder and
        // refills the list.
        gECardTemplateRoot = scratch.path() + QLatin1Char('/');
        dialog.FillECardTemplateList();
        auto* templates = Child<QListWidget>(dialog, u"列表框1");
        EXPECT_EQ(Items(templates), (QStringList{QStringLiteral("a.vte"), QStringLiteral("b.VTE")}));
        dialog.show();
        ClickRow(templates, 1);
        QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮3"), Qt::LeftButton);
        // Row 1 (b.VTE) opened with its full path through the handler, exactly once.
        EXPECT_EQ(pathsOpened, QStringList{scratch.filePath(QStringLiteral("b.VTE"))});
        EXPECT_TRUE(gDialogText.isEmpty());
    }
    {
        NewECardDialog dialog;
        dialog.show();
        ScriptedAnswers answers;
        // The e-card import picker filters *.vte and shows 标签1. Clicking 透明标签1 leaves it with
        // nothing opened, so pathsOpened keeps its single entry.
        answers.HandleModal([](QDialog& picker) {
            EXPECT_EQ(static_cast<OpenProjectDialog&>(picker).Files()->Filter(), QStringLiteral("*.vte"));
            EXPECT_TRUE(picker.findChild<QLabel*>(QStringLiteral("标签1"))->isVisible()); // "没有预览"
            QTest::mouseClick(picker.findChild<QWidget*>(QStringLiteral("透明标签1")), Qt::LeftButton);
            return picker.result();
        });
        QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮2"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(pathsOpened.size(), 1);

        // 超级按钮4 starts a blank e-card: it clears gTemplatePath, calls AddPage once and closes the
        // dialog.
        gTemplatePath = QStringLiteral("old.vte");
        QTest::mouseClick(Child<QPushButton>(dialog, u"超级按钮4"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(gTemplatePath.isEmpty());
    }
    EXPECT_TRUE(endedWith.isEmpty());
}
