/*
 * Checks how the designer creates card components. FitPictureToWindow, which sizes a picture
 * against the card window, and NextComponentNumber, which picks the number in a component's name,
 * are tested directly. The Creation fixture then runs CreateComponent for a kind. Its dialogs are
 * answered by a ScriptedAnswers object filled before the call, and the outcome is read from
 * gComponents, gSelectedComponent and the designer's windows. Pictures land after the command
 * returns, so each picture case waits on WaitForPlacedPictures before it reads the records.
 */
#include <QFontMetrics>
#include <QThread>
#include <atomic>

#include "creationfixture.h"
#include "ecard/designer/creation.h"
#include "platform/drawingchild.h"
#include "platform/files.h"
#include "scopedhook.h"

TEST(PictureFitting, ThePictureTakesTheCardWindowsSizeAlongItsLongerSide)
{
    // A picture that fits inside 380 x 250 keeps its size. Otherwise its longer side, the width on
    // a tie, takes the window's size on that axis, and the other side follows the ratio. 300 x 260
    // overflows only in height, yet its width is the longer side, so it becomes 380 wide and 260 *
    // 380 / 300 = 329 high, taller than the window. 300 x 600 becomes 250 high and 125 wide.
    const struct {
        QSize natural, fitted;
    } cases[] = {
        {{200, 100}, {200, 100}}, {{760, 300}, {380, 150}}, {{300, 600}, {125, 250}},
        {{400, 400}, {380, 380}}, {{300, 260}, {380, 329}}, {{380, 10}, {380, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPictureToWindow(c.natural, {380, 250}), c.fitted)
            << c.natural.width() << "x" << c.natural.height();
    // A card window with a side of 0 fits nothing.
    EXPECT_EQ(FitPictureToWindow({760, 300}, {0, 250}), QSize(760, 300));
    EXPECT_EQ(FitPictureToWindow({760, 300}, {380, 0}), QSize(760, 300));
}

TEST(ComponentNaming, TheSmallestUnusedPositiveNumberOfTheKind)
{
    // Only the names are set, so the numbering here depends on names alone. The second argument of
    // NextComponentNumber is the kind; 1 is the kind captioned 图片.
    auto named = [](const QStringList& names) {
        QList<CardComponent> records;
        for (const QString& name : names) {
            CardComponent record;
            record.name = name;
            records << record;
        }
        return records;
    };
    // None of these block a number: names of another kind, duplicates, zero, negative or
    // non-numeric suffixes, or a bare caption with no colon. 图片:1.9 takes number 1 by its leading
    // digits, so the answer there is 2.
    const struct {
        QStringList names;
        int next;
    } cases[] = {
        {{}, 1},
        {{QStringLiteral("图片:1"), QStringLiteral("图片:3")}, 2},
        {{QStringLiteral("图片:1"), QStringLiteral("图片:2"), QStringLiteral("图片:3")}, 4},
        {{QStringLiteral("文字:1")}, 1},
        {{QStringLiteral("图片:1"), QStringLiteral("图片:1"), QStringLiteral("图片:2")}, 3},
        {{QStringLiteral("图片:0"), QStringLiteral("图片:-4"), QStringLiteral("图片:x")}, 1},
        {{QStringLiteral("图片:1.9"), QStringLiteral("图片")}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextComponentNumber(named(c.names), 1), c.next) << c.names.join(QLatin1Char(',')).toStdString();
}

class Creation : public CreationTest {};

TEST_F(Creation, PicturesAreFittedNamedAndSelected)
{
    Open();
    // Each size gets its own answers, a picture file and then page 1. The wait lets each picture
    // land before the next command starts.
    for (const QSize size : {QSize(760, 300), QSize(200, 100), QSize(300, 600)}) {
        ScriptedAnswers answers;
        AnswerPicture(answers, PictureBytes(size));
        AnswerPage(answers, 1);
        designer->Commands()->CreateComponent(QStringLiteral("1"));
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    }
    ASSERT_EQ(gComponents.size(), 3);
    // All three start at the origin, with the sizes from the fitting table above against the 380 x
    // 250 card window.
    EXPECT_EQ(RectOf(1), QRect(0, 0, 380, 150));
    EXPECT_EQ(RectOf(2), QRect(0, 0, 200, 100));
    EXPECT_EQ(RectOf(3), QRect(0, 0, 125, 250));
    EXPECT_EQ(gComponents[0].name, QStringLiteral("图片:1"));
    EXPECT_EQ(gComponents[1].name, QStringLiteral("图片:2"));
    EXPECT_EQ(gComponents[2].name, QStringLiteral("图片:3"));
    EXPECT_EQ(gComponents[2].kind, QStringLiteral("1"));
    EXPECT_EQ(gComponents[2].serialId, 1);
    EXPECT_FALSE(gComponents[2].visible);
    // The newest component is selected by its 1-based position, and the name field shows its name.
    EXPECT_EQ(gSelectedComponent, 3);
    EXPECT_EQ(FieldText("编辑框_类型"), QStringLiteral("图片:3"));
    // The new picture is drawn on top.
    const QImage shot = GrabLanded(Client());
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(40, 120, 200));

    // A gap in the numbers is filled first.
    gComponents[1].name = QStringLiteral("图片:7");
    ScriptedAnswers answers;
    AnswerPicture(answers, PictureBytes({20, 20}));
    AnswerPage(answers, 1);
    designer->Commands()->CreateComponent(QStringLiteral("1"));
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    // The names are now 图片:1, 图片:7 and 图片:3, so the smallest free number is 2, even though this is
    // the fourth record.
    EXPECT_EQ(gComponents.last().name, QStringLiteral("图片:2"));
}

TEST_F(Creation, ADrawingIsDrawnOnThePoolToLearnItsSize)
{
    // An EMF tells its size only once drawn: its child runs on the pool, the window
    // thread going on, and the picture lands at the size drawn.
    Open();
    bool read = false;
    const QByteArray emf = ReadWholeFile(FixturePath(QStringLiteral("redrectangle.emf")), &read);
    ASSERT_TRUE(read);
    const QSize drawn = ImageSizeFromBytes(emf);
    ASSERT_FALSE(drawn.isEmpty());
    // The hook records which thread starts the drawing child. Every start must come from a thread
    // other than the application's own.
    std::atomic<int> onPool{0}, onWindowThread{0};
    const ScopedHook<DrawingChildStarted> told(DrawingChildStartedHook(), [&](qint64) {
        ++(QThread::currentThread() == qApp->thread() ? onWindowThread : onPool);
    });
    ScriptedAnswers answers;
    AnswerPicture(answers, emf);
    AnswerPage(answers, 1);
    designer->Commands()->CreateComponent(QStringLiteral("1"));
    // Drawing on the pool can take a while, so the record is first awaited with a 60-second limit
    // before the wait for placement.
    ASSERT_TRUE(QTest::qWaitFor([] { return !gComponents.isEmpty(); }, 60000));
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    EXPECT_EQ(RectOf(1), QRect(QPoint(0, 0), drawn));
    // The control holds the EMF bytes as given, not a raster made from the drawing.
    EXPECT_EQ(static_cast<PictureBoxControl*>(gComponents[0].Control())->Picture(), emf);
    EXPECT_GE(onPool.load(), 1);
    EXPECT_EQ(onWindowThread.load(), 0);
}

TEST_F(Creation, APictureWhoseHeaderReadsButWhoseDataDoesNotIsRefused)
{
    // A PNG cut short after its header: the header reads, the pixels do not. It is
    // refused when created and when it replaces the picture of a component.
    Open();
    const QByteArray png = PictureBytes({200, 100});
    // The cut keeps the four-byte IDAT tag and two bytes after it, so everything before the pixel
    // data is whole.
    const QByteArray cut = png.left(png.indexOf("IDAT") + 6);
    {
        // Counting picture boxes before the attempt shows that a refused picture leaves no control
        // behind.
        const auto boxes = Client()->findChildren<PictureBoxControl*>().size();
        ScriptedAnswers answers;
        AnswerPicture(answers, cut);
        designer->Commands()->CreateComponent(QStringLiteral("1"));
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
        EXPECT_TRUE(gComponents.isEmpty());
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("所选图片无法读取")});
        EXPECT_EQ(Client()->findChildren<PictureBoxControl*>().size(), boxes);
    }
    ScriptedAnswers answers;
    AnswerPicture(answers, png);
    AnswerPage(answers, 1);
    designer->Commands()->CreateComponent(QStringLiteral("1"));
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    ASSERT_EQ(gComponents.size(), 1);
    EXPECT_EQ(RectOf(1), QRect(0, 0, 200, 100));
    // Replacing the selected component's picture with the cut bytes keeps the old bytes and the
    // old drawing. The fresh answers object holds only this refusal's message.
    designer->Selection()->SelectComponent(1);
    AnswerPicture(answers, cut);
    AdjustSelected();
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    EXPECT_EQ(static_cast<PictureBoxControl*>(gComponents[0].Control())->Picture(), png);
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("所选图片无法读取")});
    EXPECT_EQ(GrabLanded(Client()).pixelColor(10, 10), QColor(40, 120, 200));
}

TEST_F(Creation, BytesThatAreNoPictureCreateNothing)
{
    Open();
    ScriptedAnswers answers;
    // Bytes with no picture header at all take the same refusal as the cut PNG, under the message
    // title 提示.
    AnswerPicture(answers, QByteArray("not a picture at all"));
    designer->Commands()->CreateComponent(QStringLiteral("1"));
    ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("所选图片无法读取")});
    EXPECT_EQ(answers.asked.last().title, QStringLiteral("提示"));
    EXPECT_TRUE(gDialogBytes.isEmpty());
}

TEST_F(Creation, ATwoLineLabelIsAsWideAsItsWidestLineAndTwoLinesHigh)
{
    Open();
    ScriptedAnswers answers;
    AnswerText(answers, [](QDialog& dialog) {
        // A new text: the text-type row is hidden and the size says 10.
        EXPECT_TRUE(In(dialog, "组合框3")->isHidden());
        EXPECT_EQ(In<QLineEdit>(dialog, "编辑框1")->text(), QStringLiteral("10"));
        EXPECT_EQ(In<QComboBox>(dialog, "组合框1")->currentText(), QStringLiteral("新宋体"));
        // The text is typed with a bare newline; the label's caption stores a carriage return
        // before each line break.
        In<QPlainTextEdit>(dialog, "编辑框2")->setPlainText(QStringLiteral("AB\nCDEF"));
    });
    AnswerPage(answers, 1);
    designer->Commands()->CreateComponent(QStringLiteral("2"));
    ASSERT_EQ(gComponents.size(), 1);
    QFont font(QStringLiteral("新宋体"));
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    // The width is the advance of CDEF, the wider of the two lines, and the height is two line
    // heights of 10-point 新宋体.
    EXPECT_EQ(RectOf(1), QRect(0, 0, metrics.horizontalAdvance(QStringLiteral("CDEF")), 2 * metrics.height()));
    auto* label = static_cast<TextLabelControl*>(gComponents[0].Control());
    EXPECT_EQ(label->Caption(), QStringLiteral("AB\r\nCDEF"));
    EXPECT_EQ(gComponents[0].name, QStringLiteral("文字:1"));
}

TEST_F(Creation, CancellingAnyDialogCreatesNothing)
{
    Open();
    {
        ScriptedAnswers answers;
        // Empty picture bytes answer the file choice as a cancel.
        AnswerPicture(answers, QByteArray());
        designer->Commands()->CreateComponent(QStringLiteral("1"));
        ASSERT_TRUE(cardtest::WaitForPlacedPictures());
    }
    {
        ScriptedAnswers answers;
        AnswerText(answers, {}, false);
        designer->Commands()->CreateComponent(QStringLiteral("2"));
    }
    // Kinds 3 to 9 all go through the properties dialog, each refused with false. Afterwards no
    // record exists and the selection is -1.
    for (int kind = 3; kind <= 9; ++kind) {
        ScriptedAnswers answers;
        AnswerProperties(answers, {}, false);
        designer->Commands()->CreateComponent(QString::number(kind));
    }
    EXPECT_TRUE(gComponents.isEmpty());
    EXPECT_EQ(gSelectedComponent, -1);
}

TEST_F(Creation, AComponentPutOnAnotherPageShowsThatPageWithTheComponentSelected)
{
    Open(2);
    const QString title = designer->Surface()->Title();
    const int n = CreateThroughDialog(4, {}, 2);
    EXPECT_EQ(gComponents[n - 1].page, 2);
    EXPECT_EQ(gCurrentPage, 2);
    EXPECT_TRUE(gComponents[n - 1].Control()->isVisible());
    EXPECT_EQ(gSelectedComponent, n);
    auto* tabs = Child<QTabWidget>("选择夹2");
    EXPECT_EQ(tabs->currentIndex(), 1);
    // What the user types where the left edge shows moves the component and leaves
    // the card window as it was.
    auto* field = qobject_cast<QLineEdit*>(tabs->currentWidget()->childAt(60, 48));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->objectName(), QStringLiteral("编辑框_左边"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("80"));
    // Typing alone, with no Enter, moves the component to x 80 while the card window's title stays
    // as it was.
    EXPECT_EQ(RectOf(n).x(), 80);
    EXPECT_EQ(designer->Surface()->Title(), title);
}

TEST_F(Creation, ACancelledNewDialogAfterAnAdjustAppendsAndRenamesNothing)
{
    Open();
    const int n = CreateThroughDialog(4);
    // The adjust types OK into the caption field 编辑框10 of the existing button.
    AdjustThroughDialog([](QDialog& dialog) { Type(dialog, "编辑框10", QStringLiteral("OK")); });
    ASSERT_EQ(gComponents.size(), 1);
    {
        ScriptedAnswers answers;
        AnswerProperties(answers, {}, false);
        designer->Commands()->CreateComponent(QStringLiteral("4"));
    }
    // The cancelled dialog for a second button leaves the record count, name and caption as the
    // create and adjust set them.
    EXPECT_EQ(gComponents.size(), 1);
    EXPECT_EQ(gComponents[n - 1].name, QStringLiteral("按钮:1"));
    EXPECT_EQ(static_cast<ButtonControl*>(gComponents[0].Control())->Caption(), QStringLiteral("OK"));
}

TEST_F(Creation, EveryKindTakesItsSize)
{
    Open();
    // The kinds are created in this order, each the first of its kind, so each name ends in :1.
    const struct {
        int kind;
        QSize size;
    } cases[] = {{8, {100, 100}}, {7, {80, 26}}, {6, {120, 120}}, {4, {80, 60}}, {5, {248, 20}}, {3, {248, 176}}};
    for (const auto& c : cases) {
        const int n = CreateThroughDialog(c.kind);
        EXPECT_EQ(RectOf(n), QRect(QPoint(0, 0), c.size)) << c.kind;
        EXPECT_EQ(gComponents[n - 1].name, KindCaption(c.kind) + QStringLiteral(":1"));
    }
    // Clicking radio button 单选框7 makes the edit box multi-line, which raises its height from 20 to
    // 50.
    const int multi = CreateThroughDialog(5, [](QDialog& dialog) { In<QRadioButton>(dialog, "单选框7")->click(); });
    EXPECT_EQ(RectOf(multi).size(), QSize(248, 50));
    EXPECT_TRUE(static_cast<EditBoxControl*>(gComponents[multi - 1].Control())->MultiLine());
}

TEST_F(Creation, AGraphicButtonIsAsLargeAsItsFaces)
{
    Open();
    const QByteArray face = PictureBytes({60, 24}, QColor(200, 200, 210));
    const int n = CreateThroughDialog(9, [face](QDialog& dialog) {
        // The faces are set before RenderButtonFaces so the dialog renders from them; all three
        // are one 60 x 24 face.
        gButtonFaces = {face, face, face};
        static_cast<ComponentPropertiesDialog&>(dialog).RenderButtonFaces();
        Type(dialog, "编辑框3", QStringLiteral("Go"));
    });
    // The button takes the face size, and its rendered normal picture is also 60 x 24.
    EXPECT_EQ(RectOf(n).size(), QSize(60, 24));
    auto* button = static_cast<GraphicButtonControl*>(gComponents[n - 1].Control());
    EXPECT_EQ(button->Tag(), QStringLiteral("Go"));
    EXPECT_EQ(ImageFromOwnBytes(button->NormalPicture()).size(), QSize(60, 24));
    // The record keeps the source faces, not the rendered ones.
    EXPECT_EQ(gComponents[n - 1].normalFace, face);

    // Without faces: a plain face of 80 x 26.
    const int plain = CreateThroughDialog(9, [](QDialog& dialog) {
        gButtonFaces = {};
        static_cast<ComponentPropertiesDialog&>(dialog).RenderButtonFaces();
    });
    // With an empty face list the button falls back to 80 x 26.
    EXPECT_EQ(RectOf(plain).size(), QSize(80, 26));
}
