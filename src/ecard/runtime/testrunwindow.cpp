/*
 * Builds and drives the test run. TestRunFrameWindow lays out a return button, a viewport holding
 * a panel, and two scroll bars, then embeds a TestRunWindow in the panel; the bars move the panel
 * inside the viewport. TestRunWindow copies the card surface's look and clones each component of
 * gComponents into gRuntimeComponents, turning every clone into a live control with MakeActive and
 * watching each widget inside it. A left release on a watched widget is traced up to its run-time
 * control, which follows a hyperlink and starts an ActionRun; page changes from a run redraw
 * through ShowRuntimePage.
 */
#include "ecard/runtime/testrunwindow.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QWebEngineView>

#include "ecard/card/designedcard.h"
#include "ecard/card/panelscroll.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/state.h"
#include "ecard/runtime/actionrunner.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/runtimecontrols.h"
#include "ecard/runtime/state.h"
#include "platform/desktop.h"
#include "platform/textcodec.h"
#include "shell/namedcontrols.h"
#include "shell/windownames.h"

namespace {

// Fixed frame layout in pixels. The viewport is 740 by 482 at 23,89; the vertical bar sits just
// right of it at x 764 (23+740+1), and the horizontal bar just below it at y 572 (89+482+1).
constexpr QSize kFrameSize(800, 600);
constexpr QRect kReturnButton(722, 12, 54, 67);
constexpr QRect kViewport(23, 89, 740, 482);
constexpr QRect kVerticalBar(764, 89, 16, 482);
constexpr QRect kHorizontalBar(23, 572, 740, 16);

// True when the setting begins with "开启", compared on the first four units of the two GB encodings
// rather than on characters.
bool Autoplays(const QString& setting)
{
    return ToGb(setting).left(4) == ToGb(QStringLiteral("开启"));
}

void FillWith(QWidget* parent, QWidget* child)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

// Installs the filter on the widget and on every descendant that exists now, so a click on an
// inner video, editor or browser reaches eventFilter; children created later are not watched.
void WatchTree(QWidget* widget, QObject* watcher)
{
    widget->installEventFilter(watcher);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(watcher);
}

} // namespace

// ---------------------------------------------------------------------------------

TestRunWindow::TestRunWindow(QWidget* parent) : CardSurfaceWindow(parent)
{
    setObjectName(QStringLiteral("TestRunWindow"));
    SetOuterSize(QSize(522, 417));
    SetTitle(QStringLiteral("我的电子名片"));
}

TestRunWindow::~TestRunWindow()
{
    // Clears gRuntimeComponents along with the controls, so the program-wide list does not outlive
    // the window.
    DestroyRuntimeComponents();
}

void TestRunWindow::BuildTestRunWindow(const CardSurfaceWindow& source, int pageCount)
{
    // Starting from an empty list means a second build leaves none of the first run's controls or
    // action runs behind.
    DestroyRuntimeComponents();
    gRunPage = 1;
    gRunPageCount = int32_t(pageCount);

    SetTitle(source.Title());
    SetOuterSize(source.OuterSize());
    SetBackgroundMode(source.BackgroundMode());
    SetControlBox(source.HasControlBox());
    SetMinimiseBox(source.HasMinimiseBox());
    SetBorder(source.HasBorder());
    SetBackgroundColour(source.BackgroundColour());
    SetBackgroundPicture(source.BackgroundPicture());
    CopyOutline(source);

    // Every component gets an entry, in gComponents order, even when no control can be made.
    // r.control then stays null and ShowRuntimePage skips it, so index i still matches component
    // i.
    for (const CardComponent& c : gComponents) {
        CardComponent r = c;
        r.control = nullptr;
        const int kind = KindNumberFromCode(c.kind);
        if (kind >= 1 && kind <= kKindCount) {
            const ComponentControl* designed = c.Control();
            // A component without its own designed control is cloned from the surface's prototype
            // for its kind.
            if (!designed)
                designed = source.Prototype(kind);
            ComponentControl* clone = designed ? designed->Clone(Client()) : nullptr;
            if (clone) {
                clone->setGeometry(designed->geometry());
                r.control = clone;
                MakeActive(clone, *designed, r);
                // The hand cursor marks what reacts to a click: anything with actions, and every
                // graphic button.
                if (!c.actions.isEmpty() || kind == int(ComponentKind::GraphicButton))
                    clone->setCursor(Qt::PointingHandCursor);
            }
        }
        gRuntimeComponents.append(r);
    }
    ShowRuntimePage();
}

void TestRunWindow::MakeActive(ComponentControl* clone, const ComponentControl& designed,
                               const CardComponent& component)
{
    clone->SetRunMode(true);
    switch (ComponentKind(clone->KindNumber())) {
        case ComponentKind::Media: {
            auto* video = new QVideoWidget(clone);
            FillWith(clone, video);
            auto* player = new QMediaPlayer(clone);
            player->setAudioOutput(new QAudioOutput(player));
            player->setVideoOutput(video);
            const QString setting = clone->Tag();
            // A path that resolves to nothing leaves the player without a source, and autoplay is
            // not started.
            const QString path = ResolveVirtualPathEitherWay(MediaPathOf(setting));
            player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
            if (Autoplays(setting) && !path.isEmpty())
                player->play();
            // When the display mode is "none" only the video area is hidden; the player is still
            // set up.
            video->setVisible(static_cast<MediaPlayerControl*>(clone)->DisplayMode() != QStringLiteral("none"));
            break;
        }
        case ComponentKind::EditBox: {
            auto* box = static_cast<EditBoxControl*>(clone);
            // A clone leaves the content and the scroll bars behind (a pasted box
            // starts empty); the run shows the box as it was designed.
            const auto& source = static_cast<const EditBoxControl&>(designed);
            box->SetContent(source.Content());
            box->SetScrollBars(source.ScrollBars());
            box->SetReadOnly(false);
            QWidget* editor = nullptr;
            if (box->MultiLine()) {
                // Stored line breaks are CR LF; the editor's are LF (EditTextOf turns them back).
                QString content = box->Content();
                auto* text = new QPlainTextEdit(content.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), clone);
                // The bars the mode names, as the designer draws them; none otherwise.
                auto bar = [box](int flag) {
                    // Flag 2 is the vertical bar and flag 1 the horizontal one, so mode 3 shows
                    // both and 0 neither.
                    return box->ScrollBars() & flag ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
                };
                text->setVerticalScrollBarPolicy(bar(2));
                text->setHorizontalScrollBarPolicy(bar(1));
                // With a horizontal bar long lines run on; without one they wrap.
                text->setLineWrapMode(box->ScrollBars() & 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
                editor = text;
            } else {
                editor = new QLineEdit(box->Content(), clone);
            }
            // This name is how RuntimeEditText finds the editor.
            editor->setObjectName(kRuntimeEditorName);
            editor->setFont(clone->font());
            FillWith(clone, editor);
            clone->SetTag(component.name);
            break;
        }
        case ComponentKind::Browser: {
            // Until it is replaced by the name, the tag holds the start address; an address
            // BrowsableUrl rejects leaves the view empty.
            const QString start = clone->Tag();
            auto* view = new QWebEngineView(clone);
            FillWith(clone, view);
            if (const std::optional<QUrl> url = BrowsableUrl(start))
                view->setUrl(*url);
            clone->SetTag(component.name);
            break;
        }
        // Media controls keep their setting in the tag; every other kind swaps it for the
        // component's name.
        default: clone->SetTag(component.name); break;
    }
    WatchTree(clone, this);
}

void TestRunWindow::ShowRuntimePage()
{
    for (const CardComponent& r : gRuntimeComponents) {
        QWidget* control = r.control.data();
        if (!control)
            continue;
        // A component on page -1 is on every page and shows only when its visible flag is set; one
        // placed on a page shows on that page whatever the flag says. With gRunPage 2, page 2
        // shows, page 1 hides and page -1 follows visible.
        const bool visible = (r.visible && r.page == -1) || r.page == gRunPage;
        control->setVisible(visible);
        // Raising the controls in list order restores the stacking order, with the last entry on
        // top.
        control->raise();
        control->update();
    }
    update();
}

void TestRunWindow::DestroyRuntimeComponents()
{
    // Action runs are ended first, before the controls they work on are deleted.
    for (ActionRun* run : findChildren<ActionRun*>(Qt::FindDirectChildrenOnly))
        delete run;
    // A control that is already gone gives a null pointer here, and deleting null does nothing.
    for (const CardComponent& r : gRuntimeComponents)
        delete r.control.data();
    gRuntimeComponents.clear();
}

int TestRunWindow::IndexOfControl(const QWidget* control) const
{
    // A linear search. A null control never matches, not even an entry whose control is gone.
    for (int i = 0; i < gRuntimeComponents.size(); ++i)
        if (control && gRuntimeComponents[i].control.data() == control)
            return i;
    return -1;
}

void TestRunWindow::RunComponentActions(int index)
{
    if (index < 0 || index >= gRuntimeComponents.size())
        return;
    const QString actions = gRuntimeComponents[index].actions;
    if (actions.isEmpty())
        return;
    // The run is a child of the window, so DestroyRuntimeComponents finds and ends it. Continue
    // starts the run, and each page change it reports redraws the page.
    auto* run = new ActionRun(this, actions);
    connect(run, &ActionRun::pageChanged, this, &TestRunWindow::ShowRuntimePage);
    run->Continue();
}

void TestRunWindow::FollowHyperlink(const QWidget* control)
{
    const auto* link = qobject_cast<const HyperlinkControl*>(control);
    if (!link)
        return;
    // Without a program for the address, "提示" says so and shows it.
    if (link->LinkKind() == 0) {
        // Link kind 0 is a mail link and opens its stored target as a mailto address; any other
        // kind opens its URL only when BrowsableUrl accepts it.
        OpenAddress(MailtoFromStoredTarget(link->MailTarget()), this);
        return;
    }
    if (const std::optional<QUrl> url = BrowsableUrl(link->Url()))
        OpenAddress(*url, this);
}

bool TestRunWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The release belongs to the run-time control that holds the widget.
        for (QObject* o = watched; o && o != this; o = o->parent()) {
            const int index = IndexOfControl(qobject_cast<QWidget*>(o));
            if (index < 0)
                continue;
            QPointer<QWidget> control = gRuntimeComponents[index].control.data();
            // A hyperlink opens its address first, then runs its actions like any other control.
            if (ComponentKind(static_cast<ComponentControl*>(control.data())->KindNumber()) == ComponentKind::Hyperlink)
                FollowHyperlink(control);
            RunComponentActions(index);
            break;
        }
    }
    // Every event goes on to the base filter; none is consumed here.
    return CardSurfaceWindow::eventFilter(watched, event);
}

void TestRunWindow::mouseReleaseEvent(QMouseEvent* event)
{
    // A left release inside the close box that the card's look draws asks the frame to close
    // through closeRequested, rather than closing this window.
    if (event->button() == Qt::LeftButton && CardWindowCloseBox(size(), Look()).contains(event->position().toPoint())) {
        emit closeRequested();
        return;
    }
    CardSurfaceWindow::mouseReleaseEvent(event);
}

void TestRunWindow::closeEvent(QCloseEvent* event)
{
    // The close is accepted without clean-up here; the frame's own close path destroys the
    // controls.
    event->accept();
}

// ---------------------------------------------------------------------------------

TestRunFrameWindow::TestRunFrameWindow(QWidget* parent)
    : ShapedDialog(kTestRunFrameWindow, kFrameSize, kKeyMagenta, QString(), parent)
{
    // Both "返回" and the card's close box lead to CloseTestRunFrame.
    auto* back = AddCommandButton(this, "超级按钮7", QStringLiteral("返回"), kReturnButton);
    connect(back, &QPushButton::clicked, this, &TestRunFrameWindow::CloseTestRunFrame);
    viewport_ = new QFrame(this);
    viewport_->setObjectName(QStringLiteral("外形框1"));
    viewport_->setGeometry(kViewport);
    viewport_->setStyleSheet(QStringLiteral("QFrame#外形框1 { background: rgb(128, 140, 160); }"));
    // The panel is the surface that scrolls. It starts at the viewport's size and takes the card
    // window's size in UpdateTestRunScrollRanges.
    panel_ = new QFrame(viewport_);
    panel_->setObjectName(QStringLiteral("外形框2"));
    panel_->setGeometry(0, 0, kViewport.width(), kViewport.height());
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName(QStringLiteral("纵向滚动条1"));
    vScroll_->setGeometry(kVerticalBar);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName(QStringLiteral("横向滚动条1"));
    hScroll_->setGeometry(kHorizontalBar);
    connect(vScroll_, &QScrollBar::valueChanged, this, &TestRunFrameWindow::ScrollTestRunVertically);
    connect(hScroll_, &QScrollBar::valueChanged, this, &TestRunFrameWindow::ScrollTestRunHorizontally);
    // Embedding comes last because it sizes the panel and sets the bars' ranges, so both bars must
    // already exist.
    EmbedTestRunWindow();
}

TestRunFrameWindow::~TestRunFrameWindow()
{
    // run_ is a QPointer, so this step is skipped when the card window is already gone.
    if (run_)
        run_->DestroyRuntimeComponents();
}

void TestRunFrameWindow::EmbedTestRunWindow()
{
    // Without a current card or surface, the card window keeps the constructor's size and title
    // and holds no controls.
    run_ = new TestRunWindow(panel_);
    run_->move(0, 0);
    const DesignedCard* card = CurrentDesignedCard();
    if (card && card->CardSurface())
        run_->BuildTestRunWindow(*card->CardSurface(), card->WindowChoices().pageCount);
    run_->show();
    connect(run_, &TestRunWindow::closeRequested, this, &TestRunFrameWindow::CloseTestRunFrame);
    UpdateTestRunScrollRanges();
}

void TestRunFrameWindow::UpdateTestRunScrollRanges()
{
    // The panel takes the card window's size and goes back to the origin, so scrolling restarts
    // from the top left.
    panel_->resize(run_->size());
    panel_->move(0, 0);
    // A card window that fits the viewport has nothing to scroll.
    HomeScrollBars(vScroll_, hScroll_, panel_->size(), viewport_->size());
}

void TestRunFrameWindow::ScrollTestRunHorizontally(int position)
{
    FollowScrollBar(panel_, viewport_, Qt::Horizontal, position);
}

void TestRunFrameWindow::ScrollTestRunVertically(int position)
{
    FollowScrollBar(panel_, viewport_, Qt::Vertical, position);
}

void TestRunFrameWindow::CloseTestRunFrame()
{
    // The controls are destroyed before accept(), so gRuntimeComponents is already empty when the
    // frame is dismissed.
    if (run_)
        run_->DestroyRuntimeComponents();
    // The frame closes once the current handler has returned.
    accept();
}
