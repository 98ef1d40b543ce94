/*
 * Exercises the designer window around the card: how typed or chosen zoom values resize the canvas
 * and set its scroll ranges. It checks that scrolling moves the canvas, the rulers and the
 * selection grips together. Printing and saving as a picture must render the card at full size
 * whatever the zoom. It also checks the questions asked by the title-band buttons, the millimetre
 * ticks on the rulers and the help button. Tool captions must split into words, lay out on at most
 * two lines and draw in one font. DesignerTest's Open loads a card, optionally at a zoom and a
 * card size, before each check.
 */
#include "designerfixture.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>

#include "answers.h"
#include "fileworkwatch.h"
#include "paper/canvasgeometry.h"
#include "paper/designercommands.h"
#include "paper/rulers.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "shell/toolfaces.h"

TEST(TypedZoom, OutOfRangeOrNoNumberBecomesHundred)
{
    // replaced says whether the box text is swapped for 100, and zoom is the value applied. Values
    // outside 1..100 or unparsable text give 100. Fractions are truncated, so 75.6 gives 75. The
    // range is checked after truncation: 100.00000001 passes as 100, while 0.5 truncates to 0 and
    // is replaced.
    struct Case {
        const char* text;
        int zoom;
        bool replaced;
    } const cases[] = {
        {"150", 100, true}, {"0", 100, true},    {"0.5", 100, true},
        {"x", 100, true},   {"", 100, true},     {"75.6", 75, false},
        {"1", 1, false},    {"100", 100, false}, {"100.00000001", 100, false},
    };
    for (const Case& c : cases) {
        const TypedZoom z = ParseTypedZoom(QString::fromUtf8(c.text));
        EXPECT_EQ(z.zoom, c.zoom) << c.text;
        EXPECT_EQ(z.replaced, c.replaced) << c.text;
    }
}

namespace {

// One card layout: id names the instantiated test, size is the card size string, zoom the percent
// and canvas the expected canvas widget size.
struct LayoutCase {
    const char* id;
    QString size;
    int zoom;
    QSize canvas;
    int hMax, vMax; // 0 when the canvas fits its viewport
};

} // namespace

class CanvasAndScrollRanges : public DesignerTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CanvasAndScrollRanges, FollowCardAndZoom)
{
    const LayoutCase& c = GetParam();
    Open({}, c.zoom, c.size);
    EXPECT_EQ(Canvas()->size(), c.canvas);
    // The canvas sits 5 pixels in from the viewport's top left, an offset the scroll maxima below
    // include.
    EXPECT_EQ(Canvas()->pos(), QPoint(5, 5));
    // A maximum is the canvas's far edge minus the viewport. For 900 x 550 at zoom 100 it is 5 +
    // 900 - 513 = 392 across and 5 + 550 - 357 = 198 down, the numbers implying a 513 x 357
    // viewport.
    EXPECT_EQ(Child<QScrollBar>("横向滚动条1")->maximum(), c.hMax);
    EXPECT_EQ(Child<QScrollBar>("纵向滚动条1")->maximum(), c.vMax);
    // The rendered card picture matches the canvas size, so an unknown size draws nothing.
    EXPECT_EQ(CanvasPicture(*window).size(), c.canvas);
}

// At zoom 50 a 90 x 55 card is 450 x 275 and fits, giving 0. The tall card at 100 overflows by 42
// across and 548 down, and an unrecognised size string yields an empty canvas.
INSTANTIATE_TEST_SUITE_P(Cards, CanvasAndScrollRanges,
                         ::testing::Values(LayoutCase{"Wide90x55Zoom50", kCardSize90x55, 50, {450, 275}, 0, 0},
                                           LayoutCase{"Wide90x55Zoom100", kCardSize90x55, 100, {900, 550}, 392, 198},
                                           LayoutCase{"Wide90x54Zoom50", kCardSize90x54, 50, {450, 270}, 0, 0},
                                           LayoutCase{"Tall55x90Zoom100", kCardSize55x90, 100, {550, 900}, 42, 548},
                                           LayoutCase{"UnknownSize", QStringLiteral("8*5cm"), 50, {0, 0}, 0, 0}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.id); });

TEST_F(DesignerTest, ACardThatFitsKeepsTheLayoutsNegativeMaximum)
{
    // The layout's own values for a card that fits: 5 + 275 - 357.
    Open({});
    // Open without a zoom shows the card 275 pixels high, so the stored maximum stays negative
    // while the bar itself is disabled.
    EXPECT_EQ(window->VerticalScrollMaximum(), -77);
    EXPECT_FALSE(Child<QScrollBar>("纵向滚动条1")->isEnabled());
}

TEST_F(DesignerTest, ScrollingMovesCanvasRulerAndGrips)
{
    Open({Box(100, 50, 200, 100)}, 100);
    // A click at (150, 100) at zoom 100 lands inside the box and selects it, putting grips around
    // it.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(150, 100));
    const QPoint gripBefore = GripPos("标签6");
    Child<QScrollBar>("纵向滚动条1")->setValue(50);
    // The canvas moves with the scroll value, from y 5 to 5 - 50 = -45.
    EXPECT_EQ(Canvas()->y(), -45);
    EXPECT_EQ(Child("纵尺")->y(), -27);
    // The grips move by the same 50, so they stay on the element's edges.
    EXPECT_EQ(GripPos("标签6"), gripBefore - QPoint(0, 50));
    Child<QScrollBar>("横向滚动条1")->setValue(30);
    // Across, a value of 30 moves the canvas from x 5 to 5 - 30 = -25.
    EXPECT_EQ(Canvas()->x(), -25);
    EXPECT_EQ(Child("横尺")->x(), -7);
}

TEST_F(DesignerTest, TypedZoomIsAppliedOnEveryKeystroke)
{
    // A green box covering the whole 900 x 550 card, so any canvas pixel shows whether the card
    // was redrawn.
    Open({Box(0, 0, 900, 550, 0x00FF00)});
    auto* edit = Child<QComboBox>("组合框1")->lineEdit();
    struct Case {
        const char* typed;
        const char* shown;
        int zoom;
    } const cases[] = {{"150", "100", 100}, {"0", "100", 100}, {"75.6", "75.6", 75}, {"q", "100", 100}};
    for (const Case& c : cases) {
        // Selecting all makes each case replace the previous text.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(gZoomPercent, c.zoom) << c.typed;
        // Canvas size uses integer division; at 75 the height is 550 * 75 / 100 = 412.
        EXPECT_EQ(Canvas()->size(), QSize(900 * c.zoom / 100, 550 * c.zoom / 100)) << c.typed;
        // The whole card is drawn again: the green box fills the canvas.
        EXPECT_EQ(Pixel(Canvas()->width() - 1, Canvas()->height() - 1), QColor(0, 255, 0)) << c.typed;
    }
}

TEST_F(DesignerTest, ChoosingAZoomItemRedrawsTheCard)
{
    Open({Box(100, 100, 100, 100)});
    auto* box = Child<QComboBox>("组合框1");
    box->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, so the signal a user's pick sends is emitted
    // by hand.
    emit box->activated(2); // what a pick from the list sends
    EXPECT_EQ(gZoomPercent, 75);
    // Item 2 is 75 %, so the card becomes 675 x 412.
    EXPECT_EQ(Canvas()->size(), QSize(675, 412));
    // The box spans card 100..200, which is canvas 75..150 at 75 %, so canvas (100, 100) is inside
    // it and (70, 70) just outside.
    EXPECT_EQ(Pixel(100, 100), QColor(255, 0, 0));
    EXPECT_EQ(Pixel(70, 70), QColor(255, 255, 255));
}

TEST_F(DesignerTest, PrintHandsTheCardAloneToThePrintLayoutAtAnyZoom)
{
    Open({Box(0, 0, 10, 10)}, 75);
    std::vector<size_t> listed;
    std::vector<QImage> cards;
    // Runs once the print layout opens, recording how many cards were handed over and rendering
    // the first.
    const auto look = [&] {
        listed.push_back(gPrintList.size());
        if (!gPrintList.empty())
            cards.push_back(RenderPrintCard(gPrintList.front()));
    };
    EXPECT_EQ(ModalOpenedBy([&] { Child<QAbstractButton>("超级按钮18888")->click(); }, look),
              QStringLiteral("PrintLayoutWindow"));
    // The second print runs at zoom 1, so both prints show the handed card does not depend on the
    // zoom.
    SetZoom(1);
    EXPECT_EQ(ModalOpenedBy([] { PrintCurrentCard(); }, look), QStringLiteral("PrintLayoutWindow"));
    EXPECT_EQ(listed, (std::vector<size_t>{1, 1}));
    for (const QImage& card : cards) {
        // Each card is rendered at its full 900 x 550 size, the 10 x 10 box covering (5, 5) but
        // not (15, 5).
        EXPECT_EQ(card.size(), QSize(900, 550));
        EXPECT_EQ(card.pixelColor(5, 5), QColor(255, 0, 0));
        EXPECT_EQ(card.pixelColor(15, 5), QColor(255, 255, 255));
    }
    // The print list is emptied once the print layout closes.
    EXPECT_TRUE(gPrintList.empty());
}

TEST_F(DesignerTest, SaveAsPictureWritesTheWholeCard)
{
    // A box over the left half of the card, 450 of its 900 width.
    Open({Box(0, 0, 450, 550, 0xFF0000)}, 75);
    const auto dir = FreshTempDir();
    const QString path = dir->filePath(QStringLiteral("名片.png"));
    ScriptedAnswers answers;
    // The save dialog is answered yes with this path.
    answers.Answer(true, path);
    {
        // Drawn, encoded and written beside the window, its input held meanwhile.
        const FileWorkWatch watch;
        SaveCardPicture(window.get());
        // The watch records which file work ran on the window thread, expected none, and which ran
        // beside it with input held, expected only the picture.
        EXPECT_EQ(watch.OnWindowThread(), QStringList());
        EXPECT_EQ(watch.BesideHeld(), QStringList{path});
    }
    // The wait cursor is gone once saving finishes.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(900, 550));
    // Saved at full size despite zoom 75: (10, 10) lies inside the box and (800, 10) in the white
    // right half.
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(0, 0, 255));
    EXPECT_EQ(saved.pixelColor(800, 10), QColor(255, 255, 255));
    ASSERT_EQ(answers.messages().size(), 1);
    EXPECT_TRUE(answers.messages()[0].startsWith(QStringLiteral("图片已保存")));
}

TEST_F(DesignerTest, QuestionsAnsweredNoChangeNothing)
{
    Open({Box(0, 0, 10, 10)});
    ScriptedAnswers answers;
    // Three no answers, queued in order for the three questions below.
    answers.Answer(false);
    answers.Answer(false);
    answers.Answer(false);
    window->findChild<QAbstractButton*>(QStringLiteral("超级按钮2"))->click();
    window->findChild<QAbstractButton*>(QStringLiteral("超级按钮8"))->click();
    window->findChild<QAbstractButton*>(QStringLiteral("超级按钮18"))->click();
    ASSERT_EQ(answers.asked.size(), 3);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("是否要退出Veltrane名片设计系统?"));
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("询问"));
    EXPECT_EQ(answers.asked[1].text, QStringLiteral("是否要新建或打开其他项目?\r\n注意:此操作将会清空当前的项目."));
    EXPECT_EQ(answers.asked[2].text, QStringLiteral("是否要进入电子名片制作模式?\r\n注意:此操作将会清空当前的项目."));
    EXPECT_EQ(answers.asked[1].title, QStringLiteral("询问"));
    EXPECT_EQ(answers.asked[2].title, QStringLiteral("询问"));
    // Every question answered no leaves the window open and the card with its one element.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ElementCount(), 1);
}

TEST_F(DesignerTest, RulersMarkCardMillimetres)
{
    Open({}, 100);
    // At zoom 100 a card millimetre is 10 canvas pixels; tick 0 lies over the canvas's left edge.
    const QImage ruler = Child<RulerBoard>("横尺")->Picture();
    const int zero =
        Canvas()->mapTo(window.get(), QPoint(0, 0)).x() - Child("横尺")->mapTo(window.get(), QPoint(0, 0)).x();
    // Ticks are read three pixels above the ruler's bottom edge.
    const int bottom = ruler.height() - 3;
    for (int mm : {0, 1, 5, 10, 20})
        EXPECT_LT(ruler.pixelColor(zero + mm * 10, bottom).lightness(), 128) << mm;
    EXPECT_GT(ruler.pixelColor(zero + 5, bottom).lightness(), 200);
}

TEST_F(DesignerTest, PrintWithoutPrintLayoutShowsItsStandIn)
{
    Open({});
    // Printing an empty card still opens the modal named PrintLayoutWindow.
    EXPECT_EQ(ModalOpenedBy([&] { Child<QAbstractButton>("超级按钮18888")->click(); }),
              QStringLiteral("PrintLayoutWindow"));
}

TEST_F(DesignerTest, ToolStripCaptionsStayInsideTheFrame)
{
    Open({});
    QWidget* frame = Child("选择夹1");
    // A 4 pixel margin inside the tool frame that every button must stay within.
    const QRect inside = frame->rect().adjusted(4, 4, -4, -4);
    for (const char* name :
         {"超级按钮8", "超级按钮7", "超级按钮18888", "超级按钮17", "超级按钮4", "超级按钮5", "超级按钮6", "超级按钮9",
          "超级按钮23", "超级按钮13", "超级按钮10", "超级按钮11", "超级按钮15", "超级按钮16", "超级按钮12"}) {
        auto* button = Child<QAbstractButton>(name);
        // Each button must be a direct child of the frame, so its geometry is in frame
        // coordinates.
        ASSERT_EQ(button->parentWidget(), frame) << name;
        EXPECT_TRUE(inside.contains(button->geometry())) << name;
    }
    EXPECT_EQ(Child<QAbstractButton>("超级按钮12")->text(), QStringLiteral("处理菜单"));
}

// The captions of the tool strip and the title band are drawn in one font, at the
// full size, each inside its own button: 保存为项目或图片 like its neighbours.
TEST_F(DesignerTest, ToolCaptionsShareOneFont)
{
    Open({});
    const char* const names[] = {"超级按钮8",  "超级按钮7",  "超级按钮18888", "超级按钮17", "超级按钮4",  "超级按钮5",
                                 "超级按钮6",  "超级按钮9",  "超级按钮23",    "超级按钮13", "超级按钮10", "超级按钮11",
                                 "超级按钮15", "超级按钮16", "超级按钮12",    "超级按钮18", "超级按钮3",  "超级按钮2"};
    const QFont first = Child<QAbstractButton>(names[0])->font();
    // Every caption uses an 11 pixel font.
    EXPECT_EQ(first.pixelSize(), 11);
    for (const char* name : names) {
        auto* button = Child<QAbstractButton>(name);
        EXPECT_EQ(button->font(), first) << name;
        // ToolFaceCaption lays the caption out for the button's size; its pixel size matching the
        // font shows no caption was shrunk.
        const CaptionLayout shown = ToolFaceCaption(button->size(), button->text());
        EXPECT_EQ(shown.pixelSize, first.pixelSize()) << name;
        for (const QString& line : shown.text.split(u'\n'))
            EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(line), button->width() - 2) << name;
    }
    EXPECT_EQ(Child<QAbstractButton>("超级按钮7")->text(), QStringLiteral("保存为项目或图片"));
}

TEST(ToolCaptions, ChineseCaptionsAreSplitIntoWords)
{
    // Chinese captions split into words, and Latin words split at spaces with leading and repeated
    // spaces dropped. A Latin run ends where Chinese begins.
    EXPECT_EQ(
        CaptionWords(QStringLiteral("新建或打开项目")),
        (QStringList{QStringLiteral("新建"), QStringLiteral("或"), QStringLiteral("打开"), QStringLiteral("项目")}));
    EXPECT_EQ(CaptionWords(QStringLiteral("保存为项目或图片")),
              (QStringList{QStringLiteral("保存"), QStringLiteral("为"), QStringLiteral("项目"), QStringLiteral("或"),
                           QStringLiteral("图片")}));
    EXPECT_EQ(CaptionWords(QStringLiteral("说明书")), (QStringList{QStringLiteral("说明"), QStringLiteral("书")}));
    EXPECT_EQ(
        CaptionWords(QStringLiteral(" Save  as PNG图片")),
        (QStringList{QStringLiteral("Save"), QStringLiteral("as"), QStringLiteral("PNG"), QStringLiteral("图片")}));
}

TEST(ToolCaptions, LongCaptionsBreakBetweenWholeWordsAndFit)
{
    // At 46 pixels, longer captions break once between whole words while a short one stays on one
    // line.
    EXPECT_EQ(LayOutCaption(QStringLiteral("新建或打开项目"), 46).text, QStringLiteral("新建或\n打开项目"));
    EXPECT_EQ(LayOutCaption(QStringLiteral("批量制作功能"), 46).text, QStringLiteral("批量\n制作功能"));
    EXPECT_EQ(LayOutCaption(QStringLiteral("复制"), 46).text, QStringLiteral("复制"));
    EXPECT_EQ(LayOutCaption(QStringLiteral("Save as picture"), 46).text, QStringLiteral("Save as\npicture"));
    struct Face {
        const char* caption;
        int width; // the caption's width inside a strip (48) or title-band (62) button
    } const faces[] = {
        {"新建或打开项目", 46}, {"保存为项目或图片", 46}, {"打印输出", 46}, {"批量制作功能", 46}, {"插入文字", 46},
        {"处理菜单", 46},       {"制作电子名片", 60},     {"说明书", 60},   {"退出软件", 60},
    };
    for (const Face& face : faces) {
        const QString caption = QString::fromUtf8(face.caption);
        const CaptionLayout layout = LayOutCaption(caption, face.width);
        const QStringList lines = layout.text.split(u'\n');
        // There are at most two lines, and joined back they give the caption exactly, so no
        // characters are lost or added.
        EXPECT_LE(lines.size(), 2) << face.caption;
        EXPECT_EQ(lines.join(QString()), caption) << face.caption;
        // Every line is made of whole words.
        const QStringList words = CaptionWords(caption);
        // Each line is rebuilt from consecutive words; a line ending inside a word would rebuild
        // longer than itself and fail.
        int word = 0;
        for (const QString& line : lines) {
            QString rebuilt;
            while (rebuilt.size() < line.size() && word < words.size())
                rebuilt += words[word++];
            EXPECT_EQ(rebuilt, line) << face.caption;
        }
        // Widths are measured in the Song font at the size the layout chose, which may be below
        // the buttons' 11.
        const QFont font = SongFont(layout.pixelSize, false, FontUnit::Pixels);
        for (const QString& line : lines)
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), face.width) << face.caption;
        // The layout shrinks to no less than 8 pixels.
        EXPECT_GE(layout.pixelSize, 8) << face.caption;
    }
}

TEST_F(DesignerTest, GripsScrolledOutOfViewAreHidden)
{
    const char* const top[] = {"标签6", "标签2", "标签5"};
    const char* const others[] = {"标签4", "标签3", "标签7", "标签8", "标签9"};
    // At zoom 100 the box's top edge sits at card y 50 and its bottom at 150.
    Open({Box(100, 50, 200, 100)}, 100);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, QPoint(150, 100));
    auto* scroll = Child<QScrollBar>("纵向滚动条1");
    // The top edge scrolls above the viewport; the rest of the element stays in view.
    scroll->setValue(100);
    for (const char* name : top)
        EXPECT_FALSE(Child(name)->isVisible()) << name;
    for (const char* name : others)
        EXPECT_TRUE(Child(name)->isVisible()) << name;
    // The whole element out of view: no grip floats over the zoom box or the tool strip.
    scroll->setValue(198);
    for (const char* name : {"标签6", "标签2", "标签5", "标签4", "标签3", "标签7", "标签8", "标签9"})
        EXPECT_FALSE(Child(name)->isVisible()) << name;
    // Hidden grips still follow the element, so 标签9 lies above 画板3.
    EXPECT_LT(GripPos("标签9").y(), Child("画板3")->mapTo(window.get(), QPoint(0, 0)).y());
    // Scrolled back, every grip shows again.
    scroll->setValue(0);
    for (const char* name : {"标签6", "标签2", "标签5", "标签4", "标签3", "标签7", "标签8", "标签9"})
        EXPECT_TRUE(Child(name)->isVisible()) << name;
}

// 说明书 hands the help page beside the executable to the desktop; with no viewer a
// "提示" box gives its address.
TEST_F(DesignerTest, HelpOpensTheHelpPageOrSaysWhereItLies)
{
    Open({});
    QList<QUrl> tried;
    // The hook records every address handed to the desktop and reports failure, as when no viewer
    // is present.
    const ScopedHook<AddressOpener> noViewer(AddressOpenerHook(), [&](const QUrl& url) {
        tried << url;
        return false;
    });
    ScriptedAnswers answers;
    window->findChild<QAbstractButton*>(QStringLiteral("超级按钮3"))->click();
    // Exactly one attempt, to a local file that must exist.
    ASSERT_EQ(tried.size(), 1);
    const QString page = tried[0].toLocalFile();
    EXPECT_TRUE(page.endsWith(QStringLiteral("help/index.html"))) << page.toStdString();
    EXPECT_TRUE(QFileInfo::exists(page));
    ASSERT_EQ(answers.asked.size(), 1);
    // The failure is reported in a 提示 box whose text contains the page's path.
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(answers.asked[0].text.contains(page));
}
