// The test run through the real designer: the frame, the card window, the run-time
// controls and their actions.
#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QNetworkReply>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "httpserver.h"
#include "runtimefixture.h"

#include "ecard/card/windowshapes.h"
#include "ecard/designer/packedlist.h"
#include "ecard/runtime/actionrunner.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/runtimecontrols.h"
#include "ecard/runtime/state.h"
#include "ecard/runtime/testrunwindow.h"
#include "platform/desktop.h"
#include "platform/imagebytes.h"
#include "platform/picturedecoder.h"
#include "platform/textcodec.h"
#include "../../document/cardpictures.h"
#include "shell/startup.h"

namespace {

// The card window the test-run frame shows.
TestRunWindow* RunWindow(const TestRunFrameWindow& frame)
{
    return frame.findChild<TestRunWindow*>();
}

// The action runs in progress in a card window.
int RunningActionCount(const TestRunWindow& run)
{
    // Only direct children are counted. The delay test expects one ActionRun per click still
    // waiting.
    return int(run.findChildren<ActionRun*>(Qt::FindDirectChildrenOnly).size());
}

// An action entry as the action editor writes it.
QString Entry(const QStringList& fields)
{
    return EncodeFieldList(fields);
}

// An action list of entries.
QString Actions(const QStringList& entries)
{
    // The header lists the cumulative end offsets of the entries, in GbLength units, each followed
    // by ';'. An '@' comes next, then the entries themselves. Entries measuring 10 and 6 give
    // "10;16;@" followed by both entries.
    QByteArray header, body;
    int end = 0;
    for (const QString& e : entries) {
        end += GbLength(e);
        header += QByteArray::number(end) + ';';
    }
    QString out = QString::fromLatin1(header) + QLatin1Char('@');
    for (const QString& e : entries)
        out += e;
    return out;
}

// Receives the links the run hands to the desktop.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object as the QDesktopServices handler for the scheme, so URLs with that
    // scheme reach Open instead of a desktop program. The destructor unregisters it. Open must
    // remain a slot because it is invoked by its name.
    explicit LinkCatcher(const QString& scheme) : scheme_(scheme)
    {
        QDesktopServices::setUrlHandler(scheme_, this, "Open");
    }
    ~LinkCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }

private:
    QString scheme_;
};

} // namespace

class TestRunTest : public RuntimeTest {
protected:
    // Opens the test run; body drives the frame while it is open.
    void Run(const std::function<void(TestRunFrameWindow&)>& body)
    {
        ScriptedAnswers answers;
        Run(answers, body);
    }
    // StartTestRun shows the frame modally. The queued handler runs body against it and then
    // clicks 超级按钮7 if the frame is still open, so every run ends through 返回 and StartTestRun
    // returns.
    void Run(ScriptedAnswers& answers, const std::function<void(TestRunFrameWindow&)>& body)
    {
        answers.HandleModal([&](QDialog& dialog) {
            auto& frame = static_cast<TestRunFrameWindow&>(dialog);
            frame.show();
            body(frame);
            if (dialog.isVisible())
                frame.findChild<QAbstractButton*>(QStringLiteral("超级按钮7"))->click();
            return dialog.result();
        });
        designer->StartTestRun();
    }
    // n is 1-based. It is valid only while a run is open, because gRuntimeComponents is emptied
    // when the run ends.
    static QWidget* Control(int n) { return gRuntimeComponents.at(n - 1).control.data(); }
    // What a picture box of that size on the design surface draws for bytes that do
    // not decode.
    QImage UndecodableFrame(QSize size) const
    {
        // Prototype 1 is the picture box. Drawn at the given size with bytes that do not decode,
        // it gives the reference image for a picture that was not shown.
        std::unique_ptr<ComponentControl> broken(designer->Surface()->ClonePrototype(1));
        broken->SetRect(QRect(QPoint(0, 0), size));
        static_cast<PictureBoxControl*>(broken.get())->SetPicture("not a picture");
        return broken->grab().toImage();
    }
    static void ClickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }
    // Takes pairs of virtual path and full path and writes a GB-encoded working copy: a [数量]
    // section with the pair count, then one [位置N] section per pair, numbered from 1. Four strings
    // give 数量=2. An odd last string is ignored.
    static void WriteSchema(const QStringList& entries)
    {
        QString text = QStringLiteral("[数量]\r\n数量=%1\r\n").arg(entries.size() / 2);
        for (int i = 0; i + 1 < entries.size(); i += 2)
            text += QStringLiteral("[位置%1]\r\n相对路径=\"%2\"\r\n全路径=%3\r\n")
                        .arg(i / 2 + 1)
                        .arg(entries[i], entries[i + 1]);
        ASSERT_TRUE(WriteFileAtomically(WorkingSchemaPath(), ToGb(text)));
    }
};

TEST_F(TestRunTest, ScrollRangesFollowTheCardWindow)
{
    Open();
    designer->Surface()->SetOuterSize({1000, 800});
    Run([](TestRunFrameWindow& frame) {
        // The 1000 x 800 card is larger than the frame's view, so both bars get a range. Scrolling
        // moves 外形框2, the container that holds the card window at (0, 0).
        EXPECT_EQ(frame.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"))->maximum(), 318);
        EXPECT_EQ(frame.findChild<QScrollBar*>(QStringLiteral("横向滚动条1"))->maximum(), 260);
        EXPECT_EQ(RunWindow(frame)->size(), QSize(1000, 800));
        EXPECT_EQ(RunWindow(frame)->parentWidget()->objectName(), QStringLiteral("外形框2"));
        EXPECT_EQ(RunWindow(frame)->pos(), QPoint(0, 0));
        frame.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"))->setValue(100);
        EXPECT_EQ(frame.findChild<QWidget*>(QStringLiteral("外形框2"))->pos(), QPoint(0, -100));
    });
    designer->Surface()->SetOuterSize({380, 250});
    Run([](TestRunFrameWindow& frame) {
        auto* bar = frame.findChild<QScrollBar*>(QStringLiteral("横向滚动条1"));
        // A 380 x 250 card fits the view, so both ranges are 0 and setting a value does not move
        // the container.
        EXPECT_EQ(bar->maximum(), 0);
        EXPECT_EQ(frame.findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"))->maximum(), 0);
        bar->setValue(50);
        EXPECT_EQ(frame.findChild<QWidget*>(QStringLiteral("外形框2"))->pos(), QPoint(0, 0));
    });
}

TEST_F(TestRunTest, PagesShowTheirComponentsAndPointersShowWhatActs)
{
    // The card has three pages. Add takes a component kind, a rectangle and a page, where -1 means
    // all pages. The first component shows only on page 2.
    Open(3);
    Add(2, {0, 0, 50, 20}, 2);   // on page 2, visible flag 0
    Add(2, {0, 30, 50, 20}, -1); // all pages, flag 0: never
    Add(4, {0, 60, 50, 20}, -1); // all pages, flag 1: always
    ComponentAt(3)->visible = true;
    Add(9, {60, 0, 50, 20}, 1); // graphic button: always the hand
    // An action list holding only the '@' separator, with no entries, is enough to give component
    // 1 the hand cursor.
    ComponentAt(1)->actions = QStringLiteral("@");
    Add(4, {60, 30, 50, 20}, 1);
    ComponentAt(5)->actions = Actions({Entry({QStringLiteral("页面跳转"), QStringLiteral("第2页")})});
    Run([&](TestRunFrameWindow& frame) {
        EXPECT_EQ(RunWindow(frame)->Title(), QStringLiteral("我的电子名片"));
        ASSERT_EQ(gRuntimeComponents.size(), 5);
        EXPECT_FALSE(Control(1)->isVisible());
        EXPECT_FALSE(Control(2)->isVisible());
        EXPECT_TRUE(Control(3)->isVisible());
        EXPECT_EQ(Control(1)->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(Control(2)->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(Control(4)->cursor().shape(), Qt::PointingHandCursor);
        ClickOn(Control(5));
        // Component 5's page jump switches to page 2: component 1 appears, component 5 disappears,
        // and component 3, set visible on all pages, stays.
        EXPECT_EQ(gRunPage, 2);
        EXPECT_TRUE(Control(1)->isVisible());
        EXPECT_FALSE(Control(2)->isVisible());
        EXPECT_TRUE(Control(3)->isVisible());
        EXPECT_FALSE(Control(5)->isVisible());
    });
    // Ending the run empties the runtime component list and returns focus to the designer's sink
    // widget.
    EXPECT_TRUE(gRuntimeComponents.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Sink());
    EXPECT_EQ(Sink()->objectName(), QStringLiteral("中央事件相应"));
}

TEST_F(TestRunTest, AClosedPlayerHasItsMediaButDoesNotPlay)
{
    Open();
    const QString media = PathOf(QStringLiteral("a.wav"));
    QFile(media).open(QIODevice::WriteOnly);
    WriteSchema({QStringLiteral("\\media\\a.wav\\"), media});
    Add(3, {0, 0, 100, 80}, 1, QStringLiteral("关闭\\media\\a.wav"));
    Run([&](TestRunFrameWindow&) {
        QMediaPlayer* player = RuntimePlayerOf(Control(1));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->source(), QUrl::fromLocalFile(media));
        EXPECT_NE(player->playbackState(), QMediaPlayer::PlayingState);
    });
}

TEST_F(TestRunTest, TokensTakeTheRunTimeValues)
{
    Open();
    Add(2, {0, 0, 50, 20});
    static_cast<TextLabelControl*>(ComponentAt(1)->Control())->SetCaption(QStringLiteral("欢迎"));
    ComponentAt(1)->name = QStringLiteral("文字:1");
    Add(5, {0, 30, 80, 20});
    ComponentAt(2)->name = QStringLiteral("编辑框:1");
    Add(3, {0, 60, 80, 40}, 1, QStringLiteral("开启\\m\\b.mp3"));
    ComponentAt(3)->name = QStringLiteral("播放:1");
    // A [name] token is replaced by that component's run-time value: a label's caption, an edit
    // box's typed text, or a player's virtual media path. An unknown name becomes empty, and an
    // unclosed bracket drops the rest of the string.
    Run([&](TestRunFrameWindow&) {
        auto* editor = Control(2)->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("typed"));
        const struct {
            QString in, out;
        } cases[] = {
            {QStringLiteral("您好[文字:1]"), QStringLiteral("您好欢迎")},
            {QStringLiteral("[编辑框:1]"), QStringLiteral("typed")},
            {QStringLiteral("ab[文字:1"), QStringLiteral("ab")},
            {QStringLiteral("[播放:1]"), QStringLiteral("\\m\\b.mp3")},
            {QStringLiteral("x[nobody]y"), QStringLiteral("xy")},
        };
        for (const auto& c : cases)
            EXPECT_EQ(ExpandComponentTokens(c.in), c.out) << c.in.toStdString();
        editor->setText(QStringLiteral("x&y=中"));
        // In form-encoded mode the value is percent-encoded from its GB bytes: & becomes %26, =
        // becomes %3D, and 中 becomes %D6%D0.
        EXPECT_EQ(ExpandComponentTokens(QStringLiteral("a=[编辑框:1]"), TokenValues::FormEncoded),
                  QStringLiteral("a=x%26y%3D%D6%D0"));
    });
}

TEST_F(TestRunTest, PageJumpsStayWithinTheCard)
{
    const struct {
        int from;
        QString target;
        int to;
    } cases[] = {
        {1, QStringLiteral("上一页"), 1}, {3, QStringLiteral("下一页"), 3}, {1, QStringLiteral("第0页"), 1},
        {1, QStringLiteral("第4页"), 1},  {1, QStringLiteral("第-1页"), 1}, {1, QStringLiteral("第x页"), 1},
        {1, QStringLiteral("第2页"), 2},  {2, QStringLiteral("上一页"), 1}, {2, QStringLiteral("下一页"), 3},
    };
    // With 3 pages, a jump that would leave the range 1 to 3 keeps the current page. So do page 0,
    // page 4, negative numbers and text that is not a number.
    for (const auto& c : cases)
        EXPECT_EQ(JumpTarget(c.target, c.from, 3), c.to) << c.target.toStdString();
}

TEST_F(TestRunTest, ABoxAfterADelayAndNoneOnceTheRunHasEnded)
{
    Open();
    Add(4, {0, 0, 60, 20});
    ComponentAt(1)->actions =
        Actions({Entry({QStringLiteral("延时操作"), QStringLiteral("0.5")}),
                 Entry({QStringLiteral("弹出信息框"), QStringLiteral("标题"), QStringLiteral("到了")})});
    ScriptedAnswers boxes;
    QPointer<ActionRun> waiting;
    QPointer<QTimer> delay;
    Run(boxes, [&](TestRunFrameWindow& frame) {
        ClickOn(Control(1));
        // The 0.5 s delay becomes a 500 ms single-shot QTimer under the card window. The box waits
        // for that timer.
        EXPECT_TRUE(boxes.messages().isEmpty()) << "the box waits for the timer";
        auto* timer = RunWindow(frame)->findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 500);
        EXPECT_TRUE(timer->isSingleShot());
        QTRY_COMPARE_WITH_TIMEOUT(boxes.messages(), QStringList{QStringLiteral("到了")}, 10000);
        EXPECT_EQ(boxes.asked.last().title, QStringLiteral("标题"));
        // A second click, then "返回" while it waits.
        ClickOn(Control(1));
        EXPECT_EQ(RunningActionCount(*RunWindow(frame)), 1);
        waiting = RunWindow(frame)->findChild<ActionRun*>();
        delay = RunWindow(frame)->findChild<QTimer*>();
        ASSERT_TRUE(delay && delay->isActive());
    });
    // "返回" ended the run: neither the waiting run nor its timer is left to fire.
    EXPECT_TRUE(waiting.isNull());
    EXPECT_TRUE(delay.isNull());
    EXPECT_EQ(boxes.messages().size(), 1);
}

// Each delay lasts at least the time it names: the next action never starts early.
TEST_F(TestRunTest, ADelayNeverEndsEarly)
{
    Open();
    Add(4, {0, 0, 60, 20});
    QStringList entries;
    for (int i = 0; i < 10; ++i)
        entries << Entry({QStringLiteral("延时操作"), QStringLiteral("0.5")})
                << Entry({QStringLiteral("弹出信息框"), QStringLiteral("t"), QString::number(i)});
    ComponentAt(1)->actions = Actions(entries);
    QElapsedTimer clock;
    QList<qint64> shown;
    Run([&](TestRunFrameWindow&) {
        // For the body's duration the hook records when each box appears and answers it at once.
        // Each gap from the previous box, or from the click for the first, must be at least 500
        // ms.
        const ScopedHook<AskResponder> boxes(AskResponderHook(), [&](const AskRequest&) {
            shown << clock.elapsed();
            return AskAnswer{true, QString()};
        });
        clock.start();
        ClickOn(Control(1));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 10, 60000);
    });
    ASSERT_EQ(shown.size(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_GE(shown[i] - (i ? shown[i - 1] : 0), 500) << "delay " << i;
}

// The edit box of the run starts with the designed content and scroll bars; tokens
// name what it holds.
TEST_F(TestRunTest, TheEditBoxStartsAsDesigned)
{
    const struct {
        bool multiLine;
        int bars;
        Qt::ScrollBarPolicy vertical, horizontal;
    } cases[] = {
        {true, 0, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
        {true, 1, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
        {true, 2, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {true, 3, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
        {false, 0, Qt::ScrollBarAsNeeded, Qt::ScrollBarAsNeeded},
    };
    const QString content = QStringLiteral("第一行\r\n第二行");
    for (const auto& c : cases) {
        // Each case resets the program and registers both parts again, so every edit box starts in
        // a fresh designer.
        ResetProgramState();
        RegisterECardDesigner();
        RegisterECardRuntime();
        Open();
        Add(5, {0, 0, 120, 60});
        ComponentAt(1)->name = QStringLiteral("编辑框:1");
        auto* box = static_cast<EditBoxControl*>(ComponentAt(1)->Control());
        box->SetMultiLine(c.multiLine);
        box->SetContent(c.multiLine ? content : QStringLiteral("单行"));
        // In this mapping, 1 turns on the horizontal bar, 2 the vertical bar and 3 both. The
        // single-line case checks only the text and its token.
        box->SetScrollBars(c.bars);
        Run([&](TestRunFrameWindow&) {
            if (!c.multiLine) {
                auto* line = Control(1)->findChild<QLineEdit*>();
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->text(), QStringLiteral("单行"));
                EXPECT_EQ(ExpandComponentTokens(QStringLiteral("[编辑框:1]")), QStringLiteral("单行"));
                return;
            }
            auto* text = Control(1)->findChild<QPlainTextEdit*>();
            ASSERT_NE(text, nullptr);
            // The widget shows CRLF as a plain line break, while the token still gives back the
            // designed text with CRLF.
            EXPECT_EQ(text->toPlainText(), QStringLiteral("第一行\n第二行"));
            EXPECT_EQ(text->verticalScrollBarPolicy(), c.vertical) << c.bars;
            EXPECT_EQ(text->horizontalScrollBarPolicy(), c.horizontal) << c.bars;
            EXPECT_EQ(ExpandComponentTokens(QStringLiteral("[编辑框:1]")), content);
        });
    }
}

TEST_F(TestRunTest, MailLinksAndNoticesAndExit)
{
    Open();
    Add(4, {0, 0, 60, 20});
    // The mail action becomes a mailto URL with subject and body percent-encoded: spaces become
    // %20, & becomes %26 and CRLF becomes %0D%0A. 退出程序 is skipped, and the open-folder action that
    // follows it still runs and shows its notice.
    ComponentAt(1)->actions = Actions({
        Entry({QStringLiteral("发送邮件"), QStringLiteral("a@b.c"), QStringLiteral("Hi & you"),
               QStringLiteral("a\r\nb")}),
        Entry({QStringLiteral("退出程序")}),
        Entry({QStringLiteral("打开文件夹"), QStringLiteral("\\资料\\")}),
    });
    LinkCatcher mail(QStringLiteral("mailto"));
    ScriptedAnswers boxes;
    Run(boxes, [&](TestRunFrameWindow& frame) {
        ClickOn(Control(1));
        EXPECT_TRUE(frame.isVisible()) << "退出程序 does nothing in a test run";
    });
    ASSERT_EQ(mail.urls.size(), 1);
    EXPECT_EQ(mail.urls[0].toEncoded(), QByteArray("mailto:a@b.c?subject=Hi%20%26%20you&body=a%0D%0Ab"));
    EXPECT_EQ(boxes.messages(),
              QStringList{QStringLiteral(
                  "由于运行在测试模式下,故不执行具体的操作.\r\n你要执行命令是:打开文件夹\r\n路径:\\资料\\")});
    EXPECT_EQ(boxes.asked.last().title, QStringLiteral("提示"));
}

// Without a mail program the mail action and a mail link say so in "提示" with the
// address, as a web link does.
TEST_F(TestRunTest, AnAddressNobodyOpensIsShown)
{
    Open();
    Add(4, {0, 0, 60, 20});
    ComponentAt(1)->actions = Actions(
        {Entry({QStringLiteral("发送邮件"), QStringLiteral("a@b.c"), QStringLiteral("Hi"), QStringLiteral("x")})});
    Add(7, {0, 30, 80, 16});
    auto* mail = static_cast<HyperlinkControl*>(ComponentAt(2)->Control());
    mail->SetLinkKind(0);
    mail->SetMailTarget(QStringLiteral("d@e.f?subject=S&Body=b"));
    Add(7, {0, 60, 80, 16});
    static_cast<HyperlinkControl*>(ComponentAt(3)->Control())->SetUrl(QStringLiteral("http://example.com/"));
    QList<QUrl> tried;
    // The opener reports failure for every address. Each one is then shown in a 提示 box: the
    // action's mail URL, the link's mail target with Body written as body, and the web address.
    const ScopedHook<AddressOpener> noProgram(AddressOpenerHook(), [&](const QUrl& url) {
        tried << url;
        return false;
    });
    ScriptedAnswers boxes;
    Run(boxes, [&](TestRunFrameWindow&) {
        for (int n = 1; n <= 3; ++n)
            ClickOn(Control(n));
    });
    const QString cannot = QStringLiteral("无法打开以下地址,请手动打开:\r\n");
    EXPECT_EQ(boxes.messages(), (QStringList{cannot + QStringLiteral("mailto:a@b.c?subject=Hi&body=x"),
                                             cannot + QStringLiteral("mailto:d@e.f?subject=S&body=b"),
                                             cannot + QStringLiteral("http://example.com/")}));
    for (const AskRequest& box : boxes.asked)
        EXPECT_EQ(box.title, QStringLiteral("提示"));
    EXPECT_EQ(tried.size(), 3);
}

TEST_F(TestRunTest, OpenFileFindsSinglyAddedFilesAndStartsProgramsWithoutAShell)
{
    Open();
    const QString text = PathOf(QStringLiteral("a.txt"));
    QFile(text).open(QIODevice::WriteOnly);
    const QString program = PathOf(QStringLiteral("run.sh"));
    {
        QFile f(program);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexit 0\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    WriteSchema({QStringLiteral("\\a.txt\\"), text, QStringLiteral("\\run.sh\\"), program, QStringLiteral("\\rel\\"),
                 QStringLiteral("relative/x")});
    Add(4, {0, 0, 60, 20});
    ComponentAt(1)->actions = Actions({
        Entry({QStringLiteral("打开文件"), QStringLiteral("\\a.txt"), QString()}),
        Entry({QStringLiteral("打开文件"), QStringLiteral("\\run.sh"), QStringLiteral("-x \"a b\"")}),
        Entry({QStringLiteral("打开文件"), QStringLiteral("\\rel"), QString()}),
        Entry({QStringLiteral("打开文件"), QStringLiteral("\\none"), QString()}),
    });
    LinkCatcher files(QStringLiteral("file"));
    QList<QPair<QString, QStringList>> started;
    const ScopedHook<ProcessStarter> starter(ProcessStarterHook(), [&](const QString& p, const QStringList& args) {
        started.append({p, args});
        return true;
    });
    Run([&](TestRunFrameWindow&) { ClickOn(Control(1)); });
    // The text file is opened through a file URL. The executable is started directly, with its
    // arguments split at spaces except inside quotes. \rel and \none neither open a URL nor start
    // a process.
    EXPECT_EQ(files.urls, QList<QUrl>{QUrl::fromLocalFile(text)});
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].first, program);
    EXPECT_EQ(started[0].second, (QStringList{QStringLiteral("-x"), QStringLiteral("a b")}));
}

TEST_F(TestRunTest, ASubmitWaitsForItsReplyWhileOtherClicksRun)
{
    Open(2);
    LoopbackServer server;
    // The server holds its reply, so the submit action stays waiting until the run ends.
    server.reply = QByteArray(); // silent until the test answers
    Add(5, {0, 0, 80, 20});
    ComponentAt(1)->name = QStringLiteral("编辑框:1");
    Add(4, {0, 30, 60, 20});
    ComponentAt(2)->actions = Actions({Entry({QStringLiteral("网络提交数据"), QStringLiteral("POST"),
                                              server.url(QStringLiteral("/s")), QStringLiteral("a=[编辑框:1]")}),
                                       Entry({QStringLiteral("弹出信息框"), QString(), QStringLiteral("done")})});
    Add(4, {0, 60, 60, 20}, -1);
    ComponentAt(3)->visible = true;
    ComponentAt(3)->actions = Actions({Entry({QStringLiteral("页面跳转"), QStringLiteral("下一页")})});
    ScriptedAnswers boxes;
    Run(boxes, [&](TestRunFrameWindow&) {
        Control(1)->findChild<QLineEdit*>()->setText(QStringLiteral("x&y=中"));
        ClickOn(Control(2));
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(server.requests[0].endsWith("a=x%26y%3D%D6%D0"), 10000);
        // While the submit waits, another component's page jump still runs, so the window is not
        // blocked.
        ClickOn(Control(3)); // the window is live during the wait
        EXPECT_EQ(gRunPage, 2);
        EXPECT_TRUE(boxes.messages().isEmpty());
    });
    EXPECT_TRUE(boxes.messages().isEmpty()) << "返回 ended the waiting run";
    // Ending the run aborted and freed the reply it was waiting for.
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QNetworkReply*>().isEmpty());
}

TEST(BrowseRule, OnlyWebAddressesAreShown)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://a.b/c", "http://a.b/c"},
        {"https://a.b/", "https://a.b/"},
        {"about:blank", "about:blank"},
        {"www.example.com/x", "http://www.example.com/x"},
        {"host:8080/p", "http://host:8080/p"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://a.b/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = BrowsableUrl(QString::fromUtf8(c.in));
        EXPECT_EQ(url.has_value(), c.out != nullptr) << c.in;
        if (url && c.out) {
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.out)) << c.in;
        }
    }
    // Negative and non-numeric delays become 0. 1e12 seconds is clamped to the largest int count
    // of milliseconds.
    EXPECT_EQ(DelayMilliseconds(QStringLiteral("-3")), 0);
    EXPECT_EQ(DelayMilliseconds(QStringLiteral("x")), 0);
    EXPECT_EQ(DelayMilliseconds(QStringLiteral("1e12")), 2147483647);
    // A stored target's Body key becomes body, and a bare %0d becomes CRLF (%0D%0A).
    EXPECT_EQ(MailtoFromStoredTarget(QStringLiteral("a@b.c?subject=S&Body=x%0dy")).toEncoded(),
              QByteArray("mailto:a@b.c?subject=S&body=x%0D%0Ay"));
}

TEST_F(TestRunTest, TheCardWindowHasTheDesignedOutlineForEveryShape)
{
    Open();
    auto* kind = designer->findChild<QComboBox*>(QStringLiteral("组合框_层次1"));
    auto* shape = designer->findChild<QComboBox*>(QStringLiteral("组合框_可见3"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to make the
    // designer apply the choice.
    kind->setCurrentIndex(2); // 外形窗口
    emit kind->activated(2);
    ASSERT_EQ(shape->count(), kWindowShapeCount);
    for (int s = 0; s < kWindowShapeCount; ++s) {
        shape->setCurrentIndex(s);
        emit shape->activated(s);
        const QRegion designed = designer->Surface()->mask();
        // Shape 0 is the plain window and leaves the mask empty. Every other shape gives a mask,
        // and the card window in the run must match it in both mask and size.
        EXPECT_EQ(designed.isEmpty(), s == 0) << s;
        Run([&](TestRunFrameWindow& frame) {
            EXPECT_EQ(RunWindow(frame)->size(), designer->Surface()->size()) << s;
            EXPECT_EQ(RunWindow(frame)->mask(), designed) << s;
        });
    }
}

TEST_F(TestRunTest, APictureOutlineCarriesIntoTheRun)
{
    Open();
    QImage outline(380, 250, QImage::Format_RGB32);
    // The magenta background is the key colour set below, so only the black rectangle is left as
    // the window's outline.
    outline.fill(QColor(255, 0, 255));
    QPainter(&outline).fillRect(QRect(20, 30, 100, 80), Qt::black);
    gWindowShape.picture = ImageToBytes(outline, "PNG");
    gWindowShape.transparentColour = 0xFF00FF;
    auto* kind = designer->findChild<QComboBox*>(QStringLiteral("组合框_层次1"));
    kind->setCurrentIndex(1); // 图片外形窗口
    emit kind->activated(1);
    // 单选框1 turns the outline on. PicturesLanded waits for the picture to decode before the mask is
    // checked. 单选框2 turns it off again, leaving no mask.
    designer->findChild<QRadioButton*>(QStringLiteral("单选框1"))->click(); // 是
    ASSERT_TRUE(PicturesLanded());
    ASSERT_EQ(designer->Surface()->mask(), QRegion(20, 30, 100, 80));
    Run([&](TestRunFrameWindow& frame) { EXPECT_EQ(RunWindow(frame)->mask(), QRegion(20, 30, 100, 80)); });
    designer->findChild<QRadioButton*>(QStringLiteral("单选框2"))->click(); // 否
    Run([&](TestRunFrameWindow& frame) { EXPECT_TRUE(RunWindow(frame)->mask().isEmpty()); });
}

#include "test_testrun.moc"

TEST_F(TestRunTest, PicturesAreDecodedAtTheSizeShownAndTheFileKeepsTheirBytes)
{
    // Picture boxes of a PNG declaring 5600 x 5600 pixels (125 MB each when decoded
    // whole), saved with the program's own writer and opened again while Qt's picture
    // readers may make nothing beyond 16 MB.
    const QByteArray huge = HugeDeclaredPng();
    ASSERT_FALSE(huge.isEmpty());
    constexpr int kBoxes = 4;
    Open();
    for (int i = 0; i < kBoxes; ++i) {
        Add(1, {i * 10, i * 5, 300, 200});
        static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control())->SetPicture(huge);
    }
    ASSERT_EQ(Save(QStringLiteral("pictures")), QStringList{QStringLiteral("恭喜,保存成功")});
    // From here on, Qt's picture readers may allocate at most 16 MB. That is too little for a
    // whole 5600 x 5600 picture but enough for a 300 x 200 one.
    const ScopedPictureAllocationLimit limit(16);
    Reopen(PathOf(QStringLiteral("pictures.vte")));
    ASSERT_EQ(gComponents.size(), kBoxes);
    const auto box = [](int n) { return static_cast<PictureBoxControl*>(ComponentAt(n)->Control()); };
    const QImage frame = UndecodableFrame(QSize(300, 200));
    for (int n = 1; n <= kBoxes; ++n) {
        // The stored bytes stay as they were loaded, and each box draws something other than the
        // undecodable frame.
        EXPECT_EQ(box(n)->Picture(), huge) << n;
        EXPECT_NE(GrabLanded(box(n)), frame) << n;
    }
    const QWidget* card = box(1)->window();
    // Held pixels are the sum of the box sizes: 4 × 300 × 200 = 240000.
    EXPECT_EQ(CardPicturePixels(card), kBoxes * 300 * 200);

    // Resized, a picture is decoded again at its new size.
    box(1)->SetRect({0, 0, 100, 50});
    GrabLanded(box(1));
    // After box 1 shrinks to 100 x 50 the total is 3 × 60000 + 5000 = 185000.
    EXPECT_EQ(CardPicturePixels(card), (kBoxes - 1) * 300 * 200 + 100 * 50);

    // Copied into the test run, each is decoded at its own size there.
    Run([&](TestRunFrameWindow&) {
        ASSERT_EQ(gRuntimeComponents.size(), kBoxes);
        for (int n = 1; n <= kBoxes; ++n)
            GrabLanded(Control(n));
        EXPECT_EQ(CardPicturePixels(Control(1)->window()), (kBoxes - 1) * 300 * 200 + 100 * 50);
    });

    // Saved again, the components hold the same bytes as before.
    ASSERT_EQ(Save(QStringLiteral("again")), QStringList{QStringLiteral("恭喜,保存成功")});
    const std::optional<ECardSnapshot> before =
        ReadECardProjectFile(ReadWholeFile(PathOf(QStringLiteral("pictures.vte"))));
    const std::optional<ECardSnapshot> after = ReadECardProjectFile(ReadWholeFile(PathOf(QStringLiteral("again.vte"))));
    ASSERT_TRUE(before && after);
    ASSERT_EQ(after->components.size(), kBoxes);
    for (int n = 0; n < kBoxes; ++n) {
        // Every box's bytes survive the second save. Box 1 was resized, so only the others must
        // match as whole components.
        EXPECT_EQ(after->components[n].bytes, before->components[n].bytes) << n;
        if (n > 0) {
            EXPECT_EQ(after->components[n], before->components[n]) << n;
        }
    }
}

TEST_F(TestRunTest, PicturesPastTheCardsBoundDrawAsUndecodable)
{
    // Pictures of 2000 x 2000 pixels shown: the bound holds four of them.
    const QByteArray huge = HugeDeclaredPng();
    const qint64 each = 2000 * 2000;
    const int fit = int(kMaxCardPicturePixels / each);
    // The assertion ties the card's bound to the 4 × 4,000,000 pixels that fit, below five
    // pictures' worth.
    ASSERT_EQ(fit, 4);
    Open();
    for (int i = 0; i < fit + 2; ++i) {
        Add(1, {0, 0, 2000, 2000});
        static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control())->SetPicture(huge);
    }
    const QImage frame = UndecodableFrame(QSize(2000, 2000));
    const QWidget* card = ComponentAt(1)->Control()->window();
    for (int n = 1; n <= fit + 2; ++n) {
        const QImage drawn = GrabLanded(ComponentAt(n)->Control());
        // The first four boxes draw their picture. The fifth and sixth would pass the bound and
        // draw the undecodable frame instead.
        EXPECT_EQ(drawn == frame, n > fit) << n;
        EXPECT_LE(CardPicturePixels(card), kMaxCardPicturePixels);
    }
    EXPECT_EQ(CardPicturePixels(card), fit * each);
    // A picture that goes gives its pixels back: the next one drawn takes them.
    delete ComponentAt(1)->Control();
    // Deleting a control returns its 4,000,000 pixels to the card's count.
    EXPECT_EQ(CardPicturePixels(card), (fit - 1) * each);
    // Setting box 5's picture again makes it draw once more, and with the freed room it decodes,
    // bringing the total back to 16,000,000.
    static_cast<PictureBoxControl*>(ComponentAt(fit + 1)->Control())->SetPicture(huge);
    EXPECT_NE(GrabLanded(ComponentAt(fit + 1)->Control()), frame);
    EXPECT_EQ(CardPicturePixels(card), fit * each);
}

// A card opened is painted from what is kept: its pictures are made on the pool, none
// on the window thread, and nothing shows of them before they land; once landed the
// card shows what the decoder makes of each picture at its size, as it always did.
TEST_F(TestRunTest, ACardOpenedDecodesNothingOnTheWindowThreadAndLandsAsTheDecoderMakesItsPictures)
{
    const auto noise = [](int seed, QSize size, const char* format) {
        QImage image(size, QImage::Format_RGB32);
        quint32 state = 2463534242u + seed;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // A xorshift step seeded per picture gives the same noise on every run. Its low
                // five bits are XORed into each channel of a gradient.
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                image.setPixel(x, y, qRgb((x * 255) / size.width(), (y * 255) / size.height(), (seed * 70) & 255) ^
                                         ((state & 31u) * 0x010101u));
            }
        return ImageToBytes(image, format);
    };
    struct Box {
        QRect rect;
        QSize picture;
        const char* format;
    };
    // Shrunk, enlarged and stretched, as JPEG and PNG; two boxes of one picture.
    const std::vector<Box> boxes{{{10, 10, 150, 110}, {640, 480}, "JPEG"},
                                 {{170, 10, 97, 61}, {300, 200}, "PNG"},
                                 {{10, 130, 120, 120}, {60, 90}, "JPEG"},
                                 {{140, 130, 40, 100}, {640, 480}, "JPEG"}};
    std::vector<QByteArray> pictures;
    Open();
    for (size_t i = 0; i < boxes.size(); ++i) {
        pictures.push_back(i == 3 ? pictures[0] : noise(int(i), boxes[i].picture, boxes[i].format));
        Add(1, boxes[i].rect);
        static_cast<PictureBoxControl*>(ComponentAt(int(i) + 1)->Control())->SetPicture(pictures[i]);
    }
    // A face of 60 x 30 whose magenta half is keyed out, over a background picture
    // larger than the client area (only its part there is decoded).
    QImage face(60, 30, QImage::Format_RGB32);
    face.fill(QColor(255, 0, 255));
    QPainter(&face).fillRect(QRect(0, 0, 30, 30), QColor(20, 90, 160));
    const QRect faceRect(200, 140, 60, 30);
    Add(9, faceRect, 1, QStringLiteral("按钮"));
    static_cast<GraphicButtonControl*>(ComponentAt(int(boxes.size()) + 1)->Control())
        ->SetPictures(ImageToBytes(face, "PNG"), {}, {});
    const QByteArray background = noise(9, QSize(900, 700), "PNG");
    designer->Surface()->SetBackgroundPicture(background);
    ASSERT_EQ(Save(QStringLiteral("landing")), QStringList{QStringLiteral("恭喜,保存成功")});

    Reopen(PathOf(QStringLiteral("landing.vte")));
    const qint64 before = PicturesDecodedOnWindowThread();
    QWidget* client = designer->Surface()->Client();
    QImage landed;
    {
        // The pool's jobs held back: the card is shown and painted meanwhile.
        cardtest::HeldDecodes held([](const CardElement&) { return PreparedPicture(); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
        const QImage meanwhile = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(PicturesBeingDrawn());
        EXPECT_EQ(CardPicturePixels(designer.get()), 0) << "nothing held before it lands";
        const QColor white(Qt::white);
        for (const Box& box : boxes)
            EXPECT_EQ(meanwhile.pixelColor(box.rect.center()), white) << "no picture shows before it lands";
        held.Release();
        ASSERT_TRUE(PicturesLanded());
        EXPECT_EQ(held.OnWindowThread(), 0);
        // Four boxes use three distinct pictures. Adding the face and the background gives at
        // least 5 jobs, one per distinct picture file.
        EXPECT_GE(held.Jobs(), int(pictures.size()) - 1 + 2) << "a job a picture file";
        landed = client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_EQ(landed.size(), client->size());
    EXPECT_EQ(PicturesDecodedOnWindowThread(), before) << "every picture decoded on the pool";

    // What the card showed when it decoded its pictures as it painted: the background
    // colour, the part of the background in the client, each picture as the decoder
    // makes it at its box's size (never larger than the picture) stretched over the
    // box, and the face's half that is not magenta.
    QImage expected(client->size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    // The count starts with the face and the client-sized part of the background. Each box then
    // adds the size its decoded picture really has, which is no larger than the picture itself.
    qint64 shownPixels = 60 * 30 + qint64(client->width()) * client->height();
    {
        QPainter painter(&expected);
        painter.drawImage(0, 0, DecodePicturePart(background, QRect(QPoint(0, 0), client->size())));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const QImage decoded = DecodePictureBytes(pictures[i], boxes[i].rect.size(), Qt::IgnoreAspectRatio);
            painter.drawImage(boxes[i].rect, decoded);
            shownPixels += qint64(decoded.width()) * decoded.height();
        }
        painter.drawImage(faceRect.topLeft(), face.copy(0, 0, 30, 30));
    }
    EXPECT_EQ(landed, expected.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(CardPicturePixels(designer.get()), shownPixels);
    // Painted again, nothing is asked of the pool: what landed is held.
    client->grab();
    EXPECT_FALSE(PicturesBeingDrawn());
}

// The pictures a card opens with are decoded together on every core: each shows what
// the picture decoder makes of its bytes at the size shown, in the designer and in the
// test run, and a graphic button's face what it shows when drawn alone.
TEST_F(TestRunTest, PicturesDecodedTogetherShowWhatTheDecoderMakesOfThem)
{
    // Photo-like pictures (a gradient under noise), as JPEG and PNG.
    const auto photo = [](int seed, QSize size, const char* format) {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor::fromHsv(seed * 40 % 360, 200, 200));
        gradient.setColorAt(1, QColor::fromHsv(seed * 40 % 360, 60, 90));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        quint32 noise = 2463534242u + seed;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // The same xorshift noise as above, but only the low four bits are XORed into the
                // gradient.
                noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
                image.setPixel(x, y, image.pixel(x, y) ^ ((noise & 15u) * 0x010101u));
            }
        return ImageToBytes(image, format);
    };
    const QList<QRect> rects{{0, 0, 150, 110}, {160, 0, 97, 61}, {0, 120, 120, 120}, {130, 120, 40, 200}};
    QList<QByteArray> pictures;
    Open();
    for (int i = 0; i < rects.size(); ++i) {
        // The pictures are 400 x 300, 430 x 280, 460 x 260 and 490 x 240, alternating JPEG and
        // PNG. Each is larger than its box.
        pictures.append(photo(i, QSize(400 + i * 30, 300 - i * 20), i % 2 ? "PNG" : "JPEG"));
        Add(1, rects[i]);
        static_cast<PictureBoxControl*>(ComponentAt(i + 1)->Control())->SetPicture(pictures[i]);
    }
    // A face of 60 x 30 whose magenta half is keyed out.
    QImage face(60, 30, QImage::Format_RGB32);
    face.fill(QColor(255, 0, 255));
    QPainter(&face).fillRect(QRect(0, 0, 30, 30), QColor(20, 90, 160));
    const QByteArray faceBytes = ImageToBytes(face, "PNG");
    Add(9, {180, 130, 60, 30}, 1, QStringLiteral("按钮"));
    static_cast<GraphicButtonControl*>(ComponentAt(5)->Control())->SetPictures(faceBytes, {}, {});
    ASSERT_EQ(Save(QStringLiteral("photos")), QStringList{QStringLiteral("恭喜,保存成功")});

    // What a control shows, and what a straight decode of its bytes at its size is.
    const auto shown = [](QWidget* control) {
        return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto decoded = [&](int i) {
        return DecodePictureBytes(pictures[i], rects[i].size(), Qt::IgnoreAspectRatio)
            .convertToFormat(QImage::Format_RGB32);
    };
    // Prototype 9 is the graphic button. Drawn alone at 60 x 30, it gives the reference for the
    // face on the reopened card.
    std::unique_ptr<ComponentControl> lone(designer->Surface()->ClonePrototype(9));
    lone->resize(60, 30);
    static_cast<GraphicButtonControl*>(lone.get())->SetPictures(faceBytes, {}, {});
    const QImage faceAlone = GrabLanded(lone.get()).convertToFormat(QImage::Format_RGB32);
    lone.reset();
    // Every picture shrinks to its box, so the count is 1800 + 16500 + 5917 + 14400 + 8000 =
    // 46617.
    qint64 shownPixels = 60 * 30;
    for (const QRect& r : rects)
        shownPixels += qint64(r.width()) * r.height();

    Reopen(PathOf(QStringLiteral("photos.vte")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
    GrabLanded(designer.get());
    ASSERT_EQ(gComponents.size(), rects.size() + 1);
    EXPECT_EQ(CardPicturePixels(designer.get()), shownPixels) << "every picture decoded as the card was painted";
    for (int i = 0; i < rects.size(); ++i)
        EXPECT_EQ(shown(ComponentAt(i + 1)->Control()), decoded(i)) << i;
    EXPECT_EQ(shown(ComponentAt(5)->Control()), faceAlone);
    // Grabbing the controls again decoded nothing new.
    EXPECT_EQ(CardPicturePixels(designer.get()), shownPixels) << "none decoded again";

    Run([&](TestRunFrameWindow& frame) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        GrabLanded(&frame);
        // The run's copies hold the same total and draw the same images as the designer.
        EXPECT_EQ(CardPicturePixels(&frame), shownPixels);
        for (int i = 0; i < rects.size(); ++i)
            EXPECT_EQ(shown(Control(i + 1)), decoded(i)) << i;
        EXPECT_EQ(shown(Control(5)), faceAlone);
    });
}
