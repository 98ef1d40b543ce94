// Saving the designer's card and opening it again, through the real designer.
#include <QBitmap>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include "runtimefixture.h"

#include "fileworkwatch.h"
#include "largepictures.h"
#include "scopedhook.h"

#include "ecard/designer/packedlist.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/publishdirwindow.h"
#include "platform/imagebytes.h"
#include "platform/projectcipher.h"
#include "platform/projectcontainer.h"
#include "shell/projectfiles.h"
#include "shell/windownames.h"

namespace {

// Encodes a solid-colour image, 8 by 6 pixels unless a size is given, as PNG bytes, so each colour
// gives its own picture bytes.
QByteArray Png(QColor colour, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return ImageToBytes(image, "PNG");
}


} // namespace

TEST_F(RuntimeTest, BlankCardSavesTheWindowRowsOnly)
{
    Open();
    // Save returns the messages the save showed; the single success message means the file was
    // written.
    EXPECT_EQ(Save(QStringLiteral("blank")), QStringList{QStringLiteral("恭喜,保存成功")});
    const std::optional<ECardSnapshot> s = ReadECardProjectFile(ReadWholeFile(PathOf(QStringLiteral("blank.vte"))));
    ASSERT_TRUE(s);
    // The window row holds the same values BuildECardDatabase writes for a blank snapshot in the
    // file tests: a size of 380 by 250, one page in actions, the default packed texts, and a byte
    // list whose items are all empty.
    EXPECT_EQ(s->window.position, QStringLiteral("0;0;380;250"));
    EXPECT_EQ(s->window.actions, QStringLiteral("1"));
    EXPECT_EQ(s->window.texts, QStringLiteral("12;13;15;17;18;26;27;28;30;31;$我的电子名片0真真21677721500假0"));
    EXPECT_EQ(s->window.bytes, QByteArray("0;0;$"));
    EXPECT_TRUE(s->components.isEmpty());
}

TEST_F(RuntimeTest, EveryKindRoundTripsInStackingOrder)
{
    // The card has three pages, which the reopened card must have again.
    Open(3);
    const QByteArray red = Png(Qt::red), green = Png(Qt::green), blue = Png(Qt::blue);
    // Add takes the kind number, the rectangle, the page and an optional text. Components are
    // numbered from 1 in the order they were added, so ComponentAt(1) is this picture box.
    Add(1, {5, 6, 70, 80}, 1, QStringLiteral("QR;1;2;3;$a;b"));
    static_cast<PictureBoxControl*>(ComponentAt(1)->Control())->SetPicture(red);
    Add(2, {10, 11, 60, 20}, 2);
    auto* label = static_cast<TextLabelControl*>(ComponentAt(2)->Control());
    QFont f = label->font();
    f.setFamily(QStringLiteral("宋体"));
    f.setBold(true);
    f.setUnderline(true);
    f.setPointSize(14);
    label->setFont(f);
    // The caption holds both separators and a line break, and all of them must come back
    // unchanged.
    label->SetCaption(QStringLiteral("张三;$\r\n李四"));
    label->SetTextColour(255);
    // Page -1 is given to the media player, and the reopened component must keep the page it got.
    Add(3, {0, 0, 120, 90}, -1, QStringLiteral("关闭\\media\\a.mp3"));
    static_cast<MediaPlayerControl*>(ComponentAt(3)->Control())->SetDisplayMode(QStringLiteral("mini"));
    Add(4, {1, 2, 3, 4}, 1);
    static_cast<ButtonControl*>(ComponentAt(4)->Control())->SetCaption(QStringLiteral("提交"));
    Add(5, {7, 8, 90, 40}, 1);
    auto* edit = static_cast<EditBoxControl*>(ComponentAt(5)->Control());
    edit->SetMultiLine(true);
    edit->SetContent(QStringLiteral("第一行\r\n第二行"));
    edit->SetScrollBars(2);
    Add(6, {9, 9, 50, 50}, 3);
    auto* shape = static_cast<ShapeBoxControl*>(ComponentAt(6)->Control());
    shape->SetShape(1);
    shape->SetFillColour(0x123456);
    shape->SetLineEffect(2);
    shape->SetLineWidth(4);
    shape->SetLineStyle(3);
    Add(7, {20, 30, 80, 16}, 1);
    auto* mail = static_cast<HyperlinkControl*>(ComponentAt(7)->Control());
    // With link kind 0 the mail target is what gets stored; the URL set after it is not written,
    // as the check on field 5 below shows.
    mail->SetLinkKind(0);
    mail->SetMailTarget(QStringLiteral("a@b.c?subject=Hi&Body=x%0dy"));
    mail->SetUrl(QStringLiteral("http://not.kept/"));
    // A second hyperlink, ComponentAt(8), keeps its URL.
    Add(7, {20, 60, 80, 16}, 1);
    static_cast<HyperlinkControl*>(ComponentAt(8)->Control())->SetUrl(QStringLiteral("http://example.com/"));
    Add(8, {0, 100, 200, 100}, 2, QStringLiteral("http://example.com/start"));
    Add(9, {30, 40, 60, 30}, 1, QStringLiteral("标题"));
    // The graphic button is the tenth component. Its component faces and its control's pictures
    // are set differently from each other, and its hot face is two NUL bytes, which is no picture.
    CardComponent* g = ComponentAt(10);
    g->font.face = QStringLiteral("黑体");
    g->font.italic = true;
    g->font.size = 12;
    g->textColour = 0xFF00;
    g->normalFace = red;
    g->hotFace = QByteArray("\0\0", 2);
    g->pressedFace = blue;
    static_cast<GraphicButtonControl*>(g->Control())->SetPictures(green, red, blue);
    // Every component gets the same actions, alternating visibility, and serial ids 101 to 110, so
    // these fields are checked for each kind.
    for (int i = 1; i <= 10; ++i) {
        ComponentAt(i)->actions = QStringLiteral("17;@8;11;$延时操作0.5");
        ComponentAt(i)->visible = i % 2 == 0;
        ComponentAt(i)->serialId = 100 + i;
    }
    // The components and their rectangles are copied before saving, to be compared with the
    // reopened card.
    const QList<CardComponent> before = gComponents;
    QList<QRect> rects;
    for (const CardComponent& c : gComponents)
        rects.append(c.Control()->Rect());
    const ECardSnapshot saved = CaptureECardSnapshot(*designer->Surface(), designer->WindowChoices());
    ASSERT_EQ(Save(QStringLiteral("all")), QStringList{QStringLiteral("恭喜,保存成功")});

    // Reopen returns the messages shown while opening; an empty list means the card opened.
    EXPECT_TRUE(Reopen(PathOf(QStringLiteral("all.vte"))).isEmpty());
    EXPECT_EQ(gPageTabs.size(), 3);
    ASSERT_EQ(gComponents.size(), 10);
    const ECardSnapshot reopened = CaptureECardSnapshot(*designer->Surface(), designer->WindowChoices());
    EXPECT_EQ(reopened.window, saved.window);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(reopened.components[i], saved.components[i]) << i;
        EXPECT_EQ(gComponents[i].name, before[i].name);
        EXPECT_EQ(gComponents[i].page, before[i].page);
        EXPECT_EQ(gComponents[i].Control()->Rect(), rects[i]) << i;
    }
    // The stored forms of the link kinds and the label.
    EXPECT_EQ(UnpackFieldList(saved.components[6].texts)[5], QStringLiteral("a@b.c?subject=Hi&Body=x%0dy"));
    EXPECT_EQ(UnpackFieldList(saved.components[7].texts)[5], QStringLiteral("http://example.com/"));
    EXPECT_EQ(static_cast<HyperlinkControl*>(gComponents[6].Control())->LinkKind(), 0);
    EXPECT_EQ(static_cast<TextLabelControl*>(gComponents[1].Control())->Caption(), QStringLiteral("张三;$\r\n李四"));
    EXPECT_EQ(gComponents[9].font, before[9].font);
    EXPECT_EQ(gComponents[9].hotFace, QByteArray("\0\0", 2));
    // Topmost last: the last component is drawn over the others where they meet.
    EXPECT_EQ(saved.components.last().category, QStringLiteral("9"));

    // Saved again, the reopened card is the same container, byte for byte.
    ASSERT_EQ(Save(QStringLiteral("again")), QStringList{QStringLiteral("恭喜,保存成功")});
    bool first = false, again = false;
    // DecipherProject sets its flag on success, and the two deciphered containers must be equal,
    // so a reopened card writes the same bytes it was read from.
    EXPECT_EQ(DecipherProject(ReadWholeFile(PathOf(QStringLiteral("again.vte"))), kElectronicProjectAlgorithm, &again),
              DecipherProject(ReadWholeFile(PathOf(QStringLiteral("all.vte"))), kElectronicProjectAlgorithm, &first));
    EXPECT_TRUE(first && again);
}

// Every picture a card holds keeps its bytes through saving, opening (with the card
// painted) and saving again, whether it is drawn, past the card's bound of decoded
// pixels or no picture at all: the components' pictures, the button faces, the window
// background and the outline picture.
TEST_F(RuntimeTest, EveryPictureKeepsItsBytesWhetherShownOrNot)
{
    Open();
    // Three kinds of picture: one that can be drawn, one from HugeDeclaredPng, and bytes that are
    // no picture at all.
    const QByteArray small = Png(Qt::red), huge = HugeDeclaredPng(), broken("not a picture");
    const QList<QByteArray> boxes{small, huge, broken, Png(Qt::blue, QSize(300, 200))};
    for (int i = 0; i < boxes.size(); ++i) {
        // Four picture boxes, 20 pixels apart, become components 1 to 4.
        Add(1, {i * 20, 0, 150, 110});
        static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control())->SetPicture(boxes[i]);
    }
    // The first three are the component's faces and the last three the control's pictures, each a
    // different mix of the three kinds.
    const QList<QByteArray> faces{Png(Qt::green), huge, broken, small, broken, huge};
    Add(9, {0, 120, 60, 30}, 1, QStringLiteral("按钮"));
    CardComponent* button = ComponentAt(5);
    button->normalFace = faces[0];
    button->hotFace = faces[1];
    button->pressedFace = faces[2];
    static_cast<GraphicButtonControl*>(button->Control())->SetPictures(faces[3], faces[4], faces[5]);
    // The window background and the outline picture both use the huge picture, with the outline
    // switched on.
    designer->Surface()->SetBackgroundPicture(huge);
    gWindowShape.picture = huge;
    gWindowShape.enabled = 1;
    gWindowShape.transparentColour = 0xFF00FF;
    designer->Surface()->ShapeByPicture(huge, gWindowShape.transparentColour);
    // grab paints the card, so every picture that can be drawn is drawn before saving.
    designer->grab();
    ASSERT_EQ(Save(QStringLiteral("pictures")), QStringList{QStringLiteral("恭喜,保存成功")});

    EXPECT_TRUE(Reopen(PathOf(QStringLiteral("pictures.vte"))).isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
    // Once reopened, the card is shown and painted again before the pictures are read back.
    designer->grab();
    ASSERT_EQ(gComponents.size(), 5);
    for (int i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control())->Picture(), boxes[i]) << i;
    button = ComponentAt(5);
    const auto* buttonControl = static_cast<GraphicButtonControl*>(button->Control());
    // All six button pictures match the list they were set from, the broken and huge ones
    // included.
    EXPECT_EQ((QList<QByteArray>{button->normalFace, button->hotFace, button->pressedFace,
                                 buttonControl->NormalPicture(), buttonControl->HotPicture(),
                                 buttonControl->PressedPicture()}),
              faces);
    EXPECT_EQ(designer->Surface()->BackgroundPicture(), huge);
    EXPECT_EQ(gWindowShape.picture, huge);

    ASSERT_EQ(Save(QStringLiteral("again")), QStringList{QStringLiteral("恭喜,保存成功")});
    bool first = false, again = false;
    // The second save must give the same container as the first.
    EXPECT_EQ(DecipherProject(ReadWholeFile(PathOf(QStringLiteral("again.vte"))), kElectronicProjectAlgorithm, &again),
              DecipherProject(ReadWholeFile(PathOf(QStringLiteral("pictures.vte"))), kElectronicProjectAlgorithm,
                              &first));
    EXPECT_TRUE(first && again);
}

// A shape kind none of the samples draws reopens and is written back unchanged; the
// other values of the shape box are still clamped.
TEST_F(RuntimeTest, AShapeKindOutsideTheSamplesIsKept)
{
    Open();
    // A shape box is given shape kind 7 and line effect 9.
    Add(6, {9, 9, 50, 50});
    auto* shape = static_cast<ShapeBoxControl*>(ComponentAt(1)->Control());
    shape->SetShape(7);
    shape->SetLineEffect(9);
    // The default fill and line colours are kept as decimal text, the form in which the packed
    // fields hold them.
    const QString fill = QString::number(shape->FillColour()), line = QString::number(shape->LineColour());
    ASSERT_EQ(Save(QStringLiteral("odd")), QStringList{QStringLiteral("恭喜,保存成功")});
    EXPECT_TRUE(Reopen(PathOf(QStringLiteral("odd.vte"))).isEmpty());
    ASSERT_EQ(gComponents.size(), 1);
    const auto* reopened = static_cast<ShapeBoxControl*>(gComponents[0].Control());
    // Kind 7 stays as it was, while line effect 9 reopens clamped to 2.
    EXPECT_EQ(reopened->Shape(), 7);
    EXPECT_EQ(reopened->LineEffect(), 2);
    ASSERT_EQ(Save(QStringLiteral("again")), QStringList{QStringLiteral("恭喜,保存成功")});
    const std::optional<ECardSnapshot> s = ReadECardProjectFile(ReadWholeFile(PathOf(QStringLiteral("again.vte"))));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->components.size(), 1);
    // The first four packed fields are the shape kind, the fill colour, the line colour and the
    // line effect, as the expected list shows.
    EXPECT_EQ(UnpackFieldList(s->components[0].texts).mid(0, 4),
              (QStringList{QStringLiteral("7"), fill, line, QStringLiteral("2")}));
}

TEST_F(RuntimeTest, PictureShapeAndUnknownKindsReopen)
{
    Open();
    gWindowShape.enabled = 7; // any non-zero value is on
    gWindowShape.transparentColour = 0xFF00FF;
    // An outline picture the size of the card, 380 by 250, all in the transparent colour except
    // for a black 100 by 100 square.
    QImage outline(380, 250, QImage::Format_RGB32);
    outline.fill(QColor(255, 0, 255));
    QPainter(&outline).fillRect(QRect(10, 10, 100, 100), Qt::black);
    gWindowShape.picture = ImageToBytes(outline, "PNG");
    // A component of unknown kind "X", with default values and no control.
    CardComponent odd;
    odd.kind = QStringLiteral("X");
    odd.name = QStringLiteral("怪");
    gComponents.append(odd);
    const ECardSnapshot s = CaptureECardSnapshot(*designer->Surface(), designer->WindowChoices());
    // Field 8 of the window texts holds "真" because the shape is switched on, even though enabled
    // held 7.
    EXPECT_TRUE(UnpackFieldList(s.window.texts)[8] == QStringLiteral("真"));
    // The unknown component has no control, so its position is saved as all zeros.
    EXPECT_EQ(s.components[0].position, QStringLiteral("0;0;0;0"));
    ASSERT_EQ(Save(QStringLiteral("shape")), QStringList{QStringLiteral("恭喜,保存成功")});
    Reopen(PathOf(QStringLiteral("shape.vte")));
    ASSERT_TRUE(PicturesLanded());
    // Once reopened, the shape setting is brought to 1.
    EXPECT_EQ(gWindowShape.enabled, 1);
    // After the first '$' of the window's byte list come the joined items, which here are the
    // outline picture alone.
    EXPECT_EQ(gWindowShape.picture, s.window.bytes.mid(s.window.bytes.indexOf('$') + 1));
    EXPECT_FALSE(designer->Surface()->mask().isEmpty()) << "the outline follows the picture";
    ASSERT_EQ(gComponents.size(), 1);
    EXPECT_EQ(gComponents[0].kind, QStringLiteral("X"));
    // The unknown kind comes back with no control.
    EXPECT_EQ(gComponents[0].control, nullptr);
}

// The file's work runs beside the window (built, enciphered and written; read and
// deciphered), the window answering meanwhile with the input held; the messages are
// as before and the card reopens as it was saved.
TEST_F(RuntimeTest, SaveAndOpenWorkBesideTheWindowWithTheInputHeld)
{
    Open(2);
    Add(1, {5, 6, 70, 80});
    static_cast<PictureBoxControl*>(ComponentAt(1)->Control())->SetPicture(Png(Qt::red, QSize(64, 48)));
    Add(2, {10, 11, 60, 20}, 2);
    const ECardSnapshot before = CaptureECardSnapshot(*designer->Surface(), designer->WindowChoices());
    const QString path = PathOf(QStringLiteral("旁边.vte"));
    {
        // For its scope the watch records which file work ran on the window thread and which ran
        // beside it with the input held.
        const FileWorkWatch watch;
        EXPECT_EQ(Save(QStringLiteral("旁边")), QStringList{QStringLiteral("恭喜,保存成功")});
        EXPECT_EQ(watch.OnWindowThread(), QStringList());
        EXPECT_EQ(watch.BesideHeld(), QStringList{path});
    }
    // After saving no override cursor is left.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the input is let go of";
    {
        const FileWorkWatch watch;
        EXPECT_TRUE(Reopen(path).isEmpty());
        EXPECT_EQ(watch.OnWindowThread(), QStringList());
        EXPECT_EQ(watch.BesideHeld(), QStringList{path});
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const ECardSnapshot after = CaptureECardSnapshot(*designer->Surface(), designer->WindowChoices());
    // The reopened card captures the same window row and components as before saving.
    EXPECT_EQ(after.window, before.window);
    EXPECT_EQ(after.components, before.components);

    // A damaged file: read beside the window too, and said so as before.
    const QString damaged = PathOf(QStringLiteral("damaged.vte"));
    // 3000 bytes of a single value, which cannot decipher to a card.
    ASSERT_TRUE(WriteFileAtomically(damaged, QByteArray(3000, '\x5A')));
    const FileWorkWatch watch;
    // The damaged file is also read beside the window and gives the damaged-project message.
    EXPECT_EQ(Reopen(damaged), QStringList{kDamagedProjectMessage});
    EXPECT_EQ(watch.BesideHeld(), QStringList{damaged});
}

TEST_F(RuntimeTest, SaveRefusalsKeepTheOldFile)
{
    Open();
    ASSERT_EQ(Save(QStringLiteral("keep")), QStringList{QStringLiteral("恭喜,保存成功")});
    const QByteArray old = ReadWholeFile(PathOf(QStringLiteral("keep.vte")));
    Add(2, {1, 1, 50, 20});
    {
        // The scripted answers in order: the name "keep", the folder, and no to overwriting.
        ScriptedAnswers answers; // 否 to the overwrite question
        answers.Answer(true, QStringLiteral("keep"));
        answers.Answer(true, folder.path());
        answers.Answer(false);
        SaveECardProject();
        EXPECT_EQ(answers.messages(), QStringList{QStringLiteral("用户取消操作,保存失败")});
    }
    // A name of eleven Chinese characters is too long for its field, so building the file fails
    // and the old file keeps its bytes.
    ComponentAt(1)->name = QStringLiteral("十一个汉字的组件名字太长");
    EXPECT_EQ(Save(QStringLiteral("keep")), QStringList{QStringLiteral("保存失败,请重试")});
    EXPECT_EQ(ReadWholeFile(PathOf(QStringLiteral("keep.vte"))), old);

    ComponentAt(1)->name = QStringLiteral("文字:1");
    // A caption of 20000 characters makes the file larger than the 3000-byte file size limit
    // below, so writing fails, and the old file still keeps its bytes.
    static_cast<TextLabelControl*>(ComponentAt(1)->Control())->SetCaption(QString(20000, QLatin1Char('x')));
    QStringList messages;
    ASSERT_TRUE(RunWithFileSizeLimit(3000, [&] { messages = Save(QStringLiteral("keep")); }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("保存失败,请重试")});
    EXPECT_EQ(ReadWholeFile(PathOf(QStringLiteral("keep.vte"))), old);
}

// Six phone photos of 12 MB each in picture boxes: the file passes 64 MB, saves, and
// opens again with every picture's bytes as they were, each drawn in its box.
TEST_F(RuntimeTest, ACardOfLargePhotosSavesAndReopensWithEveryPictureExact)
{
    Open();
    QList<QByteArray> photos;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    for (int i = 0; i < 6; ++i) {
        // Each photo is a 12 MiB JPEG from JpegCarrying, with its own colour and seed, placed in
        // its own 60 by 45 box.
        photos << JpegCarrying(qsizetype(12) << 20, colours[i], quint64(i + 1));
        Add(1, {i * 60, 0, 60, 45});
        static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control())->SetPicture(photos[i]);
    }
    ASSERT_EQ(Save(QStringLiteral("照片")), QStringList{QStringLiteral("恭喜,保存成功")});
    const QString saved = PathOf(QStringLiteral("照片.vte"));
    // Six such photos make the file larger than 64 MiB.
    EXPECT_GT(QFileInfo(saved).size(), qint64(64) << 20);

    EXPECT_TRUE(Reopen(saved).isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
    ASSERT_EQ(gComponents.size(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* box = static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control());
        // EXPECT_TRUE with == reports a mismatch without printing the megabytes of both pictures.
        EXPECT_TRUE(box->Picture() == photos[i]) << "picture " << i;
        // The pixel at (30, 22), near the middle of the 60 by 45 box, need only be close to the
        // photo's colour, since JPEG does not keep colours exactly.
        EXPECT_TRUE(NearJpegColour(GrabLanded(box).pixelColor(30, 22), colours[i])) << "picture " << i;
    }
}

// A save whose file would pass the project limit says so and writes nothing: the
// file on disk keeps its bytes and the card stays open. A small limit stands in for
// the real one.
TEST_F(RuntimeTest, ASavePastTheProjectLimitIsRefusedAndTheFileKeepsItsBytes)
{
    Open();
    ASSERT_EQ(Save(QStringLiteral("keep")), QStringList{QStringLiteral("恭喜,保存成功")});
    const QByteArray old = ReadWholeFile(PathOf(QStringLiteral("keep.vte")));
    // A 2 MiB photo.
    const QByteArray photo = JpegCarrying(qsizetype(2) << 20, Qt::red, 7);
    Add(1, {0, 0, 60, 45});
    static_cast<PictureBoxControl*>(ComponentAt(1)->Control())->SetPicture(photo);

    // For the scope of the hook the project limit is 1 MiB, which the photo alone passes.
    const ScopedHook<qint64> limit(ProjectFileLimitHook(), qint64(1) << 20);
    // The message names its fixed limit whatever value the hook sets.
    EXPECT_EQ(Save(QStringLiteral("keep")), QStringList{QStringLiteral("项目文件超过512MB,无法保存")});
    EXPECT_EQ(ReadWholeFile(PathOf(QStringLiteral("keep.vte"))), old);
    // Only the old file is in the folder, so nothing was left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.vte")});
    EXPECT_TRUE(designer->isVisible());
    ASSERT_EQ(gComponents.size(), 1);
    // The card stays open with its picture as it was.
    EXPECT_TRUE(static_cast<PictureBoxControl*>(ComponentAt(1)->Control())->Picture() == photo);
}

TEST_F(RuntimeTest, TypedNamesThatLeaveTheFolderOrHideTheFileAreRefused)
{
    Open();
    const QString refusedPath = QStringLiteral("文件名不能包含 / \\ 或 ..");
    const struct {
        QString name, message;
    } cases[] = {
        {QString(), QStringLiteral("文件名不能为空")}, {QStringLiteral("a/b"), refusedPath},
        {QStringLiteral("a\\b"), refusedPath},         {QStringLiteral(".."), refusedPath},
        {QStringLiteral("a\nb"), refusedPath},
    };
    for (const auto& c : cases) {
        ScriptedAnswers answers;
        answers.Answer(true, c.name);
        // After the refusal the name box is asked again and cancelled, so each case shows exactly
        // one message.
        answers.Answer(false); // then the name box is cancelled
        SaveECardProject();
        EXPECT_EQ(answers.messages(), QStringList{c.message}) << c.name.toStdString();
    }
    // Nothing was written, hidden files included.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    {
        ScriptedAnswers answers; // the folder browser cancelled: silent
        answers.Answer(true, QStringLiteral("x"));
        answers.Answer(false);
        SaveECardProject();
        EXPECT_TRUE(answers.messages().isEmpty());
    }
}

TEST_F(RuntimeTest, DamagedOrForeignFilesAreRefusedAndTheDialogStays)
{
    Open();
    ASSERT_EQ(Save(QStringLiteral("good")), QStringList{QStringLiteral("恭喜,保存成功")});
    const QByteArray good = ReadWholeFile(PathOf(QStringLiteral("good.vte")));
    QByteArray flipped = good;
    // One bit of byte 40 is flipped.
    flipped[40] = char(flipped[40] ^ 1);
    ProjectContainer empty;
    // The refused files are half the file, the flipped file, nothing, plain text, and an empty
    // container enciphered for the paper project.
    const QList<QByteArray> bad = {good.left(good.size() / 2), flipped, QByteArray(),
                                   QByteArray("not a project at all"),
                                   EncipherProject(empty.ToBytes(), kPaperProjectAlgorithm)};
    for (int i = 0; i < bad.size(); ++i) {
        const QString path = PathOf(QStringLiteral("bad%1.vte").arg(i));
        ASSERT_TRUE(WriteFileAtomically(path, bad[i]));
        EXPECT_EQ(Reopen(path), QStringList{QStringLiteral("文件已损坏或不是名片项目文件")}) << i;
        // Each refusal leaves the blank card with one page and no components.
        EXPECT_EQ(gPageTabs.size(), 1) << "the blank card chosen afterwards";
        EXPECT_TRUE(gComponents.isEmpty());
    }
    // A file that does not exist gets the same message.
    EXPECT_EQ(Reopen(PathOf(QStringLiteral("missing.vte"))),
              QStringList{QStringLiteral("文件已损坏或不是名片项目文件")});
    // 300 MB of zeros (sparse: nothing is written) is refused from its first bytes.
    QFile zeros(PathOf(QStringLiteral("zeros.vte")));
    // resize without any writing leaves a file of that size on disk.
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly) && zeros.resize(qint64(300) << 20));
    zeros.close();
    EXPECT_EQ(Reopen(zeros.fileName()), QStringList{QStringLiteral("文件已损坏或不是名片项目文件")});
    EXPECT_TRUE(gComponents.isEmpty());
}

TEST_F(RuntimeTest, OddWindowRowsOpenWithinRange)
{
    Open();
    // pages is the value stored in the window's actions, texts are its packed fields, and the last
    // two members are the page count and outer size expected after reopening.
    struct Case {
        QString pages;
        QStringList texts;
        QString position;
        int expectedPages;
        QSize size;
    };
    const QStringList six = {QStringLiteral("六项"), QStringLiteral("1"), QStringLiteral("假"),
                             QStringLiteral("假"),   QStringLiteral("0"), QStringLiteral("255")};
    // A page count of 0, or one that is not a number, gives one page, and 5000 is cut to 1000. A
    // position with two values gives a size of 0 by 0, and a width of 99999 with a height of -5
    // become 4096 and 0.
    const Case cases[] = {
        {QStringLiteral("0"), six, QStringLiteral("0;0;500;300"), 1, {500, 300}},
        {QStringLiteral("x"), six, QStringLiteral("5;6"), 1, {0, 0}},
        {QStringLiteral("3"), {}, QStringLiteral("1;1;99999;-5"), 3, {4096, 0}},
        {QStringLiteral("5000"), six, QStringLiteral("0;0;400;200"), 1000, {400, 200}},
    };
    for (const Case& c : cases) {
        ECardSnapshot s;
        s.window.category = QStringLiteral("窗口");
        s.window.actions = c.pages;
        s.window.position = c.position;
        s.window.texts = EncodeFieldList(c.texts);
        // A byte list with no items.
        s.window.bytes = "$";
        // A label row with only two position values and only the font field in its texts.
        ECardRow shortLabel;
        shortLabel.category = QStringLiteral("2");
        shortLabel.name = QStringLiteral("短");
        shortLabel.position = QStringLiteral("5;6");
        shortLabel.texts = EncodeFieldList({QStringLiteral("宋体")});
        s.components = {shortLabel};
        const QString path = PathOf(QStringLiteral("odd.vte"));
        ASSERT_TRUE(WriteFileAtomically(path, BuildECardProjectFile(s)));
        EXPECT_TRUE(Reopen(path).isEmpty());
        EXPECT_EQ(gPageTabs.size(), c.expectedPages) << c.pages.toStdString();
        EXPECT_EQ(designer->Surface()->OuterSize(), c.size);
        ASSERT_EQ(gComponents.size(), 1);
        // The short position gives a rectangle of zero size at (5, 6), and the missing caption
        // field gives an empty caption.
        EXPECT_EQ(gComponents[0].Control()->Rect(), QRect(5, 6, 0, 0));
        EXPECT_EQ(static_cast<TextLabelControl*>(gComponents[0].Control())->Caption(), QString());
        // With the six fields present, the card gets the title, background mode 1, no control box,
        // no border and background colour 255, and the shape stays off.
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(designer->Surface()->Title(), QStringLiteral("六项"));
            EXPECT_EQ(designer->Surface()->BackgroundMode(), 1);
            EXPECT_FALSE(designer->Surface()->HasControlBox());
            EXPECT_FALSE(designer->Surface()->HasBorder());
            EXPECT_EQ(designer->Surface()->BackgroundColour(), 255);
            EXPECT_EQ(gWindowShape.enabled, 0);
            EXPECT_TRUE(designer->Surface()->mask().isEmpty());
        }
    }
}

TEST_F(RuntimeTest, TheExportedCardReopens)
{
    Open(2);
    Add(2, {10, 11, 60, 20}, 2);
    static_cast<TextLabelControl*>(ComponentAt(1)->Control())->SetCaption(QStringLiteral("张三"));
    designer->Surface()->SetTitle(QStringLiteral("输出"));
    RegisterPublishDirectoryWindows();
    // The working schema file is removed before and after, so the export starts without it and
    // leaves none behind.
    QFile::remove(WorkingSchemaPath());
    {
        ScriptedAnswers answers;
        answers.Answer(true, QStringLiteral("out"));
        answers.Answer(true, folder.path());
        // Export runs by its operation name, asks for the name "out" and the folder, and shows one
        // message naming the file.
        RunNamedEntry(kExportECardOperation);
        ASSERT_EQ(answers.messages().size(), 1);
        EXPECT_TRUE(answers.messages().first().contains(QStringLiteral("out.vte")));
    }
    EXPECT_TRUE(Reopen(PathOf(QStringLiteral("out.vte"))).isEmpty());
    EXPECT_EQ(designer->Surface()->Title(), QStringLiteral("输出"));
    EXPECT_EQ(gPageTabs.size(), 2);
    ASSERT_EQ(gComponents.size(), 1);
    // The label stays on page 2.
    EXPECT_EQ(gComponents[0].page, 2);
    EXPECT_EQ(static_cast<TextLabelControl*>(gComponents[0].Control())->Caption(), QStringLiteral("张三"));
    QFile::remove(WorkingSchemaPath());
}

TEST_F(RuntimeTest, AReopenedShapedCardShowsItsSettingsAndOutline)
{
    Open();
    // The combo boxes are found by their object names.
    auto* kind = designer->findChild<QComboBox*>(QStringLiteral("组合框_层次1"));
    auto* shape = designer->findChild<QComboBox*>(QStringLiteral("组合框_可见3"));
    shape->setCurrentIndex(1); // 椭圆
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // designer's handlers, for the shape first and then for the window kind.
    emit shape->activated(1);
    kind->setCurrentIndex(2); // 外形窗口
    emit kind->activated(2);
    auto* border = designer->findChild<QComboBox*>(QStringLiteral("组合框_可见5"));
    border->setCurrentIndex(1); // 无
    emit border->activated(1);
    // The outline before saving, to be compared with the reopened one.
    const QRegion outline = designer->Surface()->mask();
    ASSERT_FALSE(outline.isEmpty());
    ASSERT_EQ(Save(QStringLiteral("oval")), QStringList{QStringLiteral("恭喜,保存成功")});
    Reopen(PathOf(QStringLiteral("oval.vte")));
    EXPECT_EQ(designer->findChild<QComboBox*>(QStringLiteral("组合框_层次1"))->currentIndex(), 2);
    EXPECT_EQ(designer->findChild<QComboBox*>(QStringLiteral("组合框_可见3"))->currentIndex(), 1);
    EXPECT_EQ(designer->findChild<QComboBox*>(QStringLiteral("组合框_可见5"))->currentIndex(), 1);
    EXPECT_FALSE(designer->Surface()->HasBorder());
    EXPECT_EQ(designer->Surface()->mask(), outline);
    // The top-left corner lies outside the oval.
    EXPECT_FALSE(designer->Surface()->mask().contains(QPoint(0, 0)));
}

TEST_F(RuntimeTest, ShippedCardsOpenInTheDesignerAndSaveWhatTheyHeld)
{
    const QDir samples(ProgramDir() + QStringLiteral("/sample/vte"));
    const QStringList files = samples.entryList({QStringLiteral("*.vte")}, QDir::Files);
    ASSERT_GE(files.size(), 2);
    int pictures = 0;
    for (const QString& name : files) {
        EXPECT_TRUE(Reopen(samples.filePath(name)).isEmpty()) << name.toStdString();
        designer->grab(); // every picture shown, so decoded at its size
        // Each sample is saved under the same name, "copy", and exactly one message is shown.
        ASSERT_EQ(Save(QStringLiteral("copy")).size(), 1) << name.toStdString();
        const std::optional<ECardSnapshot> shipped = ReadECardProjectFile(ReadWholeFile(samples.filePath(name)));
        const std::optional<ECardSnapshot> saved =
            ReadECardProjectFile(ReadWholeFile(PathOf(QStringLiteral("copy.vte"))));
        ASSERT_TRUE(shipped && saved) << name.toStdString();
        EXPECT_EQ(saved->window, shipped->window) << name.toStdString();
        // The saved rows equal the shipped ones, so opening and saving again lost nothing.
        EXPECT_EQ(saved->components, shipped->components) << name.toStdString();
        for (const ECardRow& row : shipped->components)
            pictures += row.category == QStringLiteral("1") || row.category == QStringLiteral("9");
    }
    EXPECT_GT(pictures, 0); // pictures among them, decoded and saved again
}
