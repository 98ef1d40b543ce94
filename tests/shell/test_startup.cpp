/*
 * Tests the start of the program. Command-line arguments decide between the splash, the start
 * window and a designer. The hint label changes as the pointer moves, top-level windows open
 * centred, and the splash holds and then fades. A restart starts the program's own executable. The
 * link buttons open configured pages. The project key is read from settings at start-up, and the
 * web-engine sandbox variable is set for root. Hooks replace process starting and address opening.
 * ScriptedAnswers stands in for dialogs, and the fixture's `opened`, `Provide` and `endedWith`
 * stand in for designer creation and program exit.
 */
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "answers.h"
#include "platform/desktop.h"
#include "platform/programstate.h"
#include "platform/projectcipher.h"
#include "platform/settings.h"
#include "shell/modechooser.h"
#include "shell/newproject.h"
#include "shell/picturesources.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "startsupport.h"

namespace {

class StartTest : public ShellTest {};

// One command-line case: the arguments, whether the splash is expected, and which designer should
// open (empty for none).
struct ArgumentCase {
    QStringList arguments;
    bool splash;
    QString designer; // named window opened at once, or empty
};

} // namespace

TEST_F(StartTest, CommandLineChoosesSplashStartWindowOrDesigner)
{
    // No arguments gives the splash. "1" opens the paper designer and "2" the e-card one. "3" and
    // "01" are not taken as modes, so the start window stays with no designer. With "2 1" only the
    // first argument counts, and the e-card designer opens.
    const ArgumentCase cases[] = {
        {{}, true, {}},
        {{QStringLiteral("1")}, false, QStringLiteral("PaperDesignerWindow")},
        {{QStringLiteral("2")}, false, QStringLiteral("ECardDesignerWindow")},
        {{QStringLiteral("3")}, false, {}},
        {{QStringLiteral("01")}, false, {}},
        {{QStringLiteral("2"), QStringLiteral("1")}, false, QStringLiteral("ECardDesignerWindow")},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Program state and the list of opened windows are cleared per case, so one case cannot
        // carry into the next.
        ResetProgramState();
        opened.clear();
        ModeChooserWindow window;
        bool startWindowHiddenUnderDesigner = false;
        // The flag records whether the start window was already out of sight and hidden at the
        // moment a designer is provided. This checks the order: hide first, then open.
        for (const QString& name : {QStringLiteral("PaperDesignerWindow"), QStringLiteral("ECardDesignerWindow")})
            Provide(name, [&] { startWindowHiddenUnderDesigner = window.IsOutOfSight() && !window.isVisible(); });
        ScriptedAnswers answers;
        bool startWindowShownDuringSplash = true;
        // Only the splash cases expect a modal dialog. It is accepted at once, and the start
        // window's visibility is noted while it is up.
        if (c.splash)
            answers.HandleModal([&](QDialog& shown) {
                EXPECT_EQ(shown.objectName(), QStringLiteral("SplashWindow"));
                startWindowShownDuringSplash = window.isVisible();
                shown.accept();
                return shown.result();
            });
        window.OnModeChooserCreated(c.arguments);
        // Every case sets gItalicExtraWidth to 3, whatever the arguments are.
        EXPECT_EQ(gItalicExtraWidth, 3);
        if (c.splash) {
            EXPECT_FALSE(startWindowShownDuringSplash);
        }
        if (c.designer.isEmpty()) {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_FALSE(window.IsOutOfSight());
            EXPECT_EQ(window.isVisible(), !c.splash); // without arguments the caller shows it after the splash
        } else {
            EXPECT_EQ(opened, QStringList{c.designer});
            EXPECT_TRUE(startWindowHiddenUnderDesigner);
        }
    }
}

TEST_F(StartTest, HintLabelFollowsThePointer)
{
    ModeChooserWindow window;
    window.show();
    auto* hint = window.findChild<QLabel*>(QStringLiteral("透明标签1"));
    auto* paper = window.findChild<PictureButton*>(QStringLiteral("图形按钮1"));
    auto* ecard = window.findChild<PictureButton*>(QStringLiteral("图形按钮2"));
    ASSERT_TRUE(hint && paper && ecard);
    EXPECT_EQ(hint->text(), QStringLiteral("请在上方选择您要制作的名片类型"));

    // One pointer position: the widget and point moved to, and the hint's expected text, point
    // size, boldness and wrapping.
    struct Step {
        QWidget* over;
        QPoint at;
        QString text;
        int points;
        bool bold;
        bool wraps;
    };
    // Over either mode button, the hint shows that mode's description at 9 pt, plain and wrapped.
    // Over the window background, the prompt returns at 10 pt bold without wrapping.
    const Step steps[] = {
        {paper, {40, 60}, kPaperCardHint, 9, false, true},
        {paper, {90, 150}, kPaperCardHint, 9, false, true},
        {ecard, {80, 100}, kECardHint, 9, false, true},
        {&window, {190, 30}, kModePrompt, 10, true, false},
    };
    for (const Step& s : steps) {
        QTest::mouseMove(s.over, s.at);
        EXPECT_EQ(hint->text(), s.text);
        EXPECT_EQ(hint->font().pointSize(), s.points);
        EXPECT_EQ(hint->font().bold(), s.bold);
        EXPECT_EQ(hint->wordWrap(), s.wraps);
        // The hint is centred horizontally exactly when it does not wrap.
        EXPECT_EQ(bool(hint->alignment() & Qt::AlignHCenter), !s.wraps);
    }
    EXPECT_TRUE(kPaperCardHint.startsWith(QStringLiteral("纸质名片:制作各种尺寸的纸质名片")));
    EXPECT_TRUE(kECardHint.endsWith(QStringLiteral("支持虚拟发布目录功能")));
}

TEST_F(StartTest, TopLevelWindowsOpenInTheMiddleOfTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ModeChooserWindow start;
    SplashWindow splash;
    CardSizeDialog sizes;
    PictureLibraryWindow library;
    // Each window's frame centre must lie within 2 px (Manhattan distance) of the centre of the
    // screen's available area.
    for (QWidget* window : std::initializer_list<QWidget*>{&start, &splash, &sizes, &library}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        const QPoint offset = window->frameGeometry().center() - screen.center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        window->hide();
    }
}

TEST_F(StartTest, ModeButtonsOpenTheDesignerUnderAHiddenStartWindow)
{
    ModeChooserWindow window;
    window.show();
    // The callback checks that the start window is already hidden when the e-card designer is
    // provided.
    Provide(QStringLiteral("ECardDesignerWindow"), [&] { EXPECT_FALSE(window.isVisible()); });
    QTest::mouseClick(window.findChild<PictureButton*>(QStringLiteral("图形按钮2")), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("ECardDesignerWindow")});
    EXPECT_TRUE(window.IsOutOfSight());
}

TEST_F(StartTest, SplashHoldsThenFadesInNineStepsAndClosesOnTheTenthTick)
{
    SplashWindow splash;
    EXPECT_EQ(splash.size(), QSize(480, 280));
    splash.show();
    auto* hold = splash.findChild<QTimer*>(QStringLiteral("时钟1"));
    auto* fade = splash.findChild<QTimer*>(QStringLiteral("时钟2"));
    ASSERT_TRUE(hold && fade);
    EXPECT_TRUE(hold->isActive());
    // The first timer holds the splash at full alpha for 1888 ms. The fade timer then ticks every
    // 222 ms.
    EXPECT_EQ(hold->interval(), 1888);
    EXPECT_EQ(gSplashAlpha, 255);
    // The splash is cut to its picture: the magenta corners are outside the mask.
    EXPECT_FALSE(splash.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(splash.mask().contains(QPoint(240, 140)));

    // The timer slots are called directly, so the test does not wait out the real intervals.
    splash.OnSplashTimer();
    EXPECT_FALSE(hold->isActive());
    EXPECT_TRUE(fade->isActive());
    EXPECT_EQ(fade->interval(), 222);
    QList<int> alphas;
    for (int tick = 1; tick <= 9; ++tick) {
        splash.OnSplashFadeTimer();
        alphas << gSplashAlpha;
        EXPECT_TRUE(splash.isVisible());
    }
    // The first tick takes alpha from 255 to 230, and each later tick takes 25 more. Nine ticks
    // end at 30, with the splash still visible. The tenth tick hides it and stops the fade timer.
    EXPECT_EQ(alphas, (QList<int>{230, 205, 180, 155, 130, 105, 80, 55, 30}));
    splash.OnSplashFadeTimer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(fade->isActive());
}

TEST_F(StartTest, RestartStartsOwnExecutableWithTheModeAndEnds)
{
    QString program;
    QStringList arguments;
    // The hook records the program and arguments instead of starting a process. Returning true
    // reports a successful start.
    const ScopedHook<ProcessStarter> starter(ProcessStarterHook(), [&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return true;
    });
    RestartWithMode(2);
    EXPECT_EQ(program, QCoreApplication::applicationFilePath());
    EXPECT_EQ(arguments, QStringList{QStringLiteral("2")});
    // After a successful start the program ends with code 0.
    EXPECT_EQ(endedWith, QList<int>{0});
}

TEST_F(StartTest, FailedRestartSaysSoAndKeepsTheProgram)
{
    // The starter reports failure, so the program must not end. Exactly one "提示" message is shown
    // instead.
    const ScopedHook<ProcessStarter> starter(ProcessStarterHook(),
                                             [](const QString&, const QStringList&) { return false; });
    ScriptedAnswers answers;
    RestartWithMode(1);
    EXPECT_TRUE(endedWith.isEmpty());
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
}

namespace {
// QDesktopServices calls the slot named "Open" for each URL of a registered scheme. It has to be a
// real slot, hence Q_OBJECT and the moc include at the end of the file.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};
} // namespace

TEST_F(StartTest, LinkButtonsOpenTheConfiguredPages)
{
    UrlRecorder recorder;
    // The https handler is removed before the assertions. An ASSERT that returns early therefore
    // cannot leave it registered for other tests.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    const QString ini = UserSettingsPath();
    // With no settings file, button 2 opens the built-in home page and button 1 a different page.
    QFile::remove(ini);
    ModeChooserWindow window;
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("超级按钮2")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("超级按钮1")), Qt::LeftButton);
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("web/home_page"), QStringLiteral("https://cards.test/home"));
    }
    // The window was not rebuilt, yet button 2 now opens the configured page, and the link box
    // shows it. The setting is read when the button is clicked.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("超级按钮2")), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QFile::remove(ini);
    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_EQ(recorder.urls[0], QUrl(WebAddress(WebLinkKind::HomePage)));
    EXPECT_NE(recorder.urls[0], recorder.urls[1]);
    EXPECT_EQ(recorder.urls[2], QUrl(QStringLiteral("https://cards.test/home")));
    EXPECT_EQ(window.findChild<HyperlinkBox*>(QStringLiteral("超级链接框1"))->Address(),
              QStringLiteral("https://cards.test/home"));
}

// Start-up hands the site's project key to the cipher: a card saved with it opens
// only with it, and a setting changed later is not read until the next start.
TEST_F(StartTest, StartUpHandsTheProjectKeySettingToTheCipher)
{
    const QString ini = UserSettingsPath();
    QFile::remove(ini);
    // No settings file exists at this first initialisation, so "card" is enciphered with the
    // built-in key.
    InitialiseGlobals();
    const QByteArray withBuiltIn = EncipherProject("card", kPaperProjectAlgorithm);
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("project/key"), QStringLiteral("a key of this site"));
    }
    bool ok = false;
    // The key has been written to settings but start-up has not run again. The built-in key is
    // still in use, so the file deciphers.
    EXPECT_EQ(DecipherProject(withBuiltIn, kPaperProjectAlgorithm, &ok), "card");
    // The second initialisation reads the site key. After that, the file made with the built-in
    // key no longer deciphers, and ok comes back false.
    InitialiseGlobals();
    QFile::remove(ini);
    EXPECT_EQ(ProjectKey(), QStringLiteral("a key of this site"));
    DecipherProject(withBuiltIn, kPaperProjectAlgorithm, &ok);
    EXPECT_FALSE(ok);
}

// With no viewer on the desktop the link still answers: a "提示" box names the page.
TEST_F(StartTest, ALinkNoViewerTakesIsReportedWithItsAddress)
{
    QList<QUrl> tried;
    // The opener reports that no viewer took the address. The click must still answer, with a "提示"
    // message containing the home page address.
    const ScopedHook<AddressOpener> noViewer(AddressOpenerHook(), [&](const QUrl& url) {
        tried << url;
        return false;
    });
    ModeChooserWindow window;
    ScriptedAnswers answers;
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("超级按钮2")), Qt::LeftButton);
    ASSERT_EQ(tried.size(), 1);
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0].kind, AskKind::Message);
    EXPECT_EQ(answers.asked[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(answers.asked[0].text.contains(WebAddress(WebLinkKind::HomePage)));
}

// Root cannot run the web engine sandboxed: start-up turns the sandbox off for root
// when the variable is unset; a value the user set wins, other users keep theirs.
TEST(WebEngineSandbox, TurnedOffOnlyForRootWithTheVariableUnset)
{
    // One environment case: whether the user is root, the variable's value before the call, and
    // its expected value after (nullptr meaning unset).
    struct Case {
        bool root;
        const char* before; // nullptr: unset
        const char* after;
    };
    // Only root with the variable unset ends with "1". Every value that was already set, and every
    // non-root case, is left as it was.
    const Case cases[] = {
        {true, nullptr, "1"},      {true, "0", "0"},  {true, "1", "1"},
        {false, nullptr, nullptr}, {false, "0", "0"}, {false, "1", "1"},
    };
    const char* variable = "QTWEBENGINE_DISABLE_SANDBOX";
    // The variable's value and whether it was set are saved, so it can be restored after the loop
    // for the rest of the test run.
    const QByteArray saved = qgetenv(variable);
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.root ? "root, " : "user, ") << (c.before ? c.before : "unset"));
        if (c.before)
            qputenv(variable, c.before);
        else
            qunsetenv(variable);
        const bool turnedOff = TurnOffWebEngineSandboxForRoot(c.root);
        // The function returns true only when it set the variable itself, that is, for root with
        // nothing set before.
        EXPECT_EQ(turnedOff, c.root && !c.before);
        EXPECT_EQ(qEnvironmentVariableIsSet(variable), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(qgetenv(variable), QByteArray(c.after));
        }
    }
    if (wasSet)
        qputenv(variable, saved);
    else
        qunsetenv(variable);
}

#include "test_startup.moc"
