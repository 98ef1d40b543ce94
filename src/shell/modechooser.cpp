/*
 * Builds the start window. The window paints its own background and holds two picture buttons, one
 * for the paper designer and one for the electronic card designer, plus a hint label kept in step
 * with the pointer. The window filters both buttons' mouse moves to show that kind's description;
 * moves over the window itself put the prompt back, and ShowHint does nothing when the text would
 * not change. Choosing a kind hides the window (outOfSight_) and runs the designer through its
 * named entry, which returns once the designer has closed. The two command buttons load an address
 * from the user's settings into the hidden hyperlink box and open it, and closing the window calls
 * EndProgram(0).
 */
#include "shell/modechooser.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "shell/captionfit.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

const QString kPaperCardHint =
    QStringLiteral("纸质名片:制作各种尺寸的纸质名片,员工卡,会员卡等各种卡类,支持插入各种格式的图片,文字,图形,"
                   "条形码,支持多图层,支持数据库方式及人工录入数据方式批量制作.支持排版打印功能,支持高分辨率图片输出");
const QString kECardHint =
    QStringLiteral("电子名片:制作互动型的电子名片,支持多图层,多页面,支持插入各种视频,音频,文字,图片,超链接等各种组件,"
                   "支持事件触发功能及内嵌简单易用的脚本功能使您可轻易制作出交互型的电子名片,支持虚拟发布目录功能");
const QString kModePrompt = QStringLiteral("请在上方选择您要制作的名片类型");

// The settings are read again on every call, so an address changed in the settings file is used on
// the next click. A missing key gives the built-in default, and any kind other than HomePage reads
// the template site key.
QString WebAddress(WebLinkKind kind)
{
    const auto settings = OpenUserSettings();
    if (kind == WebLinkKind::HomePage)
        return settings->value(QStringLiteral("web/home_page"), QStringLiteral("https://www.veltrane.example/"))
            .toString();
    return settings
        ->value(QStringLiteral("web/template_site"), QStringLiteral("https://www.veltrane.example/templates/"))
        .toString();
}

HyperlinkBox::HyperlinkBox(const QString& objectName, QWidget* parent) : QLabel(parent)
{
    setObjectName(objectName);
}

// The stored address becomes a URL, and window(), the top-level widget holding this label, goes to
// OpenAddress with it; an address never set gives an empty URL.
bool HyperlinkBox::Open()
{
    return OpenAddress(QUrl(address_), window());
}

void OpenWebLink(QWidget* window, const QString& control, WebLinkKind kind)
{
    // A null window, or one without a HyperlinkBox of that object name, opens nothing. findChild
    // searches all descendants, not only direct children.
    auto* link = window ? window->findChild<HyperlinkBox*>(control) : nullptr;
    if (!link)
        return;
    // The address is set anew on each call, so the one hidden control serves both kinds of link.
    link->SetAddress(WebAddress(kind));
    link->Open(); // a page no viewer takes is reported with its address
}

namespace {

// The window's fixed size and the background picture both use this size, so the picture covers the
// window exactly.
const QSize kWindowSize(380, 380);

// Paints the 380 by 380 background: a pale ground under a dark band 64 pixels high, the title and
// a subtitle in the band, and a rule at y 333 just above the command buttons placed at y 341.
QImage DrawStartPicture()
{
    WindowBackground look;
    look.size = kWindowSize;
    look.radius = 14;
    look.groundTop = QColor(246, 249, 253);
    look.groundBottom = QColor(222, 231, 242);
    look.bandHeight = 64;
    look.bandTop = QColor(54, 112, 186);
    look.bandBottom = QColor(26, 68, 130);
    look.outline = QColor(26, 68, 130);
    QImage picture = DrawWindowBackground(look);
    QPainter p(&picture);
    p.setPen(Qt::white);
    p.setFont(SongFont(15, true));
    // The text boxes start 18 pixels in and are 344 wide, so they end 18 pixels short of the
    // 380-pixel edge.
    p.drawText(QRect(18, 8, 344, 30), Qt::AlignLeft | Qt::AlignVCenter, kProgramTitle);
    p.setFont(SongFont(9));
    p.setPen(kBandSubtitle);
    p.drawText(QRect(18, 36, 344, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("纸质名片 · 电子名片 · 批量制作 · 排版打印"));
    p.setPen(QColor(176, 192, 214));
    p.drawLine(16, 333, 364, 333);
    return picture;
}

// A mode button's face: an illustration of the card kind over its caption.
QImage DrawModeFace(QSize size, bool electronic, int state)
{
    // The face starts transparent, so nothing is painted outside the rounded body.
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = electronic ? QColor(28, 132, 120) : QColor(44, 98, 170);
    // state picks the look: 1 lightens the accent and thickens the outline to 2 pixels, 2 darkens
    // it, and 0 or any other value draws the plain accent with a 1-pixel outline.
    const QColor top = state == 2 ? accent.darker(112) : (state == 1 ? accent.lighter(115) : accent);
    // The body is inset 2 pixels on every side so the outline, at most 2 pixels wide, is not cut
    // off at the picture's edge.
    const QRectF body = QRectF(face.rect()).adjusted(2, 2, -2, -2);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, top.lighter(150));
    ground.setColorAt(1, top);
    p.setPen(QPen(accent.darker(135), state == 1 ? 2.0 : 1.0));
    p.setBrush(ground);
    p.drawRoundedRect(body, 12, 12);

    // The illustration takes a band 96 pixels high, 18 below the body's top and inset 20 on each
    // side. For the 168 by 200 buttons the body is 164 by 196 and the art 124 wide. The caption
    // below starts at 124 and the note at 154, ending at 190, inside the 196-pixel body.
    const QRectF art(body.left() + 20, body.top() + 18, body.width() - 40, 96);
    if (!electronic) {
        // Two stacked paper cards with a name and contact lines.
        p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        p.setBrush(QColor(236, 241, 248));
        // The back card is shifted 14 right and stops 30 above the art's bottom. The front card
        // starts 18 lower and ends 14 short of the right, so the back card shows above and to the
        // right of it.
        p.drawRoundedRect(art.adjusted(14, 0, 0, -30), 4, 4);
        const QRectF card = art.adjusted(0, 18, -14, -8);
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(card.left() + 8, card.top() + 10, 22, 22));
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(card.left() + 38, card.top() + 12, 50, 7));
        p.setBrush(QColor(150, 150, 150));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(card.left() + 38, card.top() + 28 + i * 9, 58 - i * 12, 4));
    } else {
        // A card window on a screen, with a play mark and a link.
        const QRectF screen = art.adjusted(0, 0, 0, -14);
        // The screen stops 14 pixels above the art's bottom to leave room for the stand drawn
        // below it.
        p.setPen(QPen(QColor(30, 30, 30), 1));
        p.setBrush(QColor(40, 46, 56));
        p.drawRoundedRect(screen, 6, 6);
        const QRectF inner = screen.adjusted(6, 6, -6, -6);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(inner);
        p.setBrush(accent);
        p.drawRect(QRectF(inner.left(), inner.top(), inner.width(), 10));
        QPolygonF play;
        // The play mark is centred 24 pixels in from the inner left and 6 below the middle, clear
        // of the 10-pixel title bar drawn above.
        const QPointF c(inner.left() + 24, inner.center().y() + 6);
        play << c + QPointF(-7, -9) << c + QPointF(-7, 9) << c + QPointF(9, 0);
        p.setBrush(QColor(230, 120, 40));
        p.drawPolygon(play);
        p.setBrush(QColor(150, 150, 150));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(inner.left() + 44, inner.top() + 20 + i * 11, 40 - i * 8, 4));
        p.setBrush(QColor(40, 46, 56));
        // The stand is a 16-wide neck from the screen's bottom and a 52-wide base from 8 below it,
        // 5 high. It ends 13 pixels down, inside the 14 pixels left under the screen.
        p.drawRect(QRectF(screen.center().x() - 8, screen.bottom(), 16, 9));
        p.drawRoundedRect(QRectF(screen.center().x() - 26, screen.bottom() + 8, 52, 5), 2, 2);
    }
    p.setPen(Qt::white);
    p.setFont(SongFont(14, true));
    p.drawText(QRectF(body.left(), body.top() + 124, body.width(), 28), Qt::AlignCenter,
               electronic ? QStringLiteral("电子名片") : QStringLiteral("纸质名片"));
    p.setFont(SongFont(9));
    p.setPen(QColor(240, 246, 252));
    p.drawText(QRectF(body.left() + 6, body.top() + 154, body.width() - 12, 36), Qt::AlignHCenter | Qt::TextWordWrap,
               electronic ? QStringLiteral("多页面 · 多媒体\n互动组件 · 发布目录")
                          : QStringLiteral("名片 · 员工卡 · 会员卡\n批量制作 · 排版打印"));
    return face;
}

void DrawModeFaces(PictureButton* button, bool electronic)
{
    // The lambda holds electronic by value, so the drawer does not depend on this call's frame.
    button->DrawFaces([electronic](QSize size, int state) { return DrawModeFace(size, electronic, state); });
}

} // namespace

ModeChooserWindow::ModeChooserWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window)
{
    // FindLoadedWindow and IsWindowLoaded find this window by this object name.
    setObjectName(kModeChooserWindow);
    setWindowTitle(kProgramTitle);
    setFixedSize(kWindowSize);
    FitCaptions(this);
    // Our dialogs centre themselves when shown; a plain window does not.
    CentreWindow(this);
    setFont(SongFont(9));
    // Mouse tracking delivers moves without a held button, which the hint label needs; the buttons
    // get the same below.
    setMouseTracking(true);
    background_ = DrawStartPicture();
    ShapeByPicture(this, background_, kKeyMagenta);

    paperButton_ = new PictureButton(QStringLiteral("图形按钮1"), this);
    // The buttons sit side by side under the 64-pixel band, at 10 to 178 and 203 to 371, 200 high
    // from y 73 to 273, just above the hint label at 277.
    paperButton_->setGeometry(10, 73, 168, 200);
    paperButton_->setText(QStringLiteral("纸质名片"));
    DrawModeFaces(paperButton_, false);
    ecardButton_ = new PictureButton(QStringLiteral("图形按钮2"), this);
    ecardButton_->setGeometry(203, 73, 168, 200);
    ecardButton_->setText(QStringLiteral("电子名片"));
    DrawModeFaces(ecardButton_, true);
    // The window filters both buttons' events so that a move over a button shows that kind's
    // description (eventFilter).
    for (PictureButton* button : {paperButton_, ecardButton_}) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
    connect(paperButton_, &QAbstractButton::clicked, this, &ModeChooserWindow::OpenPaperDesigner);
    connect(ecardButton_, &QAbstractButton::clicked, this, &ModeChooserWindow::OpenECardDesigner);

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("透明标签1"));
    // The label fills the gap between the buttons' bottom at 273 and the rule at 333.
    hint_->setGeometry(16, 277, 344, 48);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on it does nothing
    hint_->setStyleSheet(QStringLiteral("color: #24446e;"));
    ShowHint(kModePrompt, HintLook::Prompt);

    auto* templates = AddCommandButton(this, "超级按钮1", QStringLiteral("下载更多模板"), {15, 341, 100, 24});
    connect(templates, &QPushButton::clicked, this, &ModeChooserWindow::VisitTemplateSite);
    auto* home = AddCommandButton(this, "超级按钮2", QStringLiteral("访问Veltrane软件主页"), {125, 341, 136, 24});
    connect(home, &QPushButton::clicked, this, &ModeChooserWindow::VisitHomePage);
    // The link box is never shown. VisitHomePage and VisitTemplateSite find it by this object
    // name, so the names must match.
    auto* link = new HyperlinkBox(QStringLiteral("超级链接框1"), this);
    link->hide();
}

void ModeChooserWindow::OnModeChooserCreated(const QStringList& arguments)
{
    ReservedHook();
    gItalicExtraWidth = OperatingSystemFamily() == 2 ? 1 : 3;
    // With no arguments, only the splash runs, modally, and the window is not shown here. With
    // arguments, the window is shown first, and then a designer chosen by "1" or "2" hides it
    // again.
    if (arguments.isEmpty()) {
        SplashWindow splash;
        RunModal(splash);
        return; // the caller shows the start window now
    }
    show();
    // first() needs a non-empty list, which the return above ensures.
    const QString& mode = arguments.first();
    if (mode == QLatin1String("1"))
        OpenPaperDesigner();
    else if (mode == QLatin1String("2"))
        OpenECardDesigner();
}

void ModeChooserWindow::OpenPaperDesigner()
{
    // The window hides before the designer runs. Nothing here shows it again after RunNamedEntry
    // returns.
    MoveModeChooserOutOfSight();
    RunNamedEntry(kPaperDesignerWindow);
}

void ModeChooserWindow::OpenECardDesigner()
{
    MoveModeChooserOutOfSight();
    RunNamedEntry(kECardDesignerWindow);
}

void ModeChooserWindow::MoveModeChooserOutOfSight()
{
    // Only ever set to true; IsOutOfSight reports it.
    outOfSight_ = true;
    hide();
}

void ModeChooserWindow::ShowHint(const QString& text, HintLook look)
{
    if (hint_->text() == text)
        return; // no flicker while the pointer moves within one area
    hint_->clear();
    // A prompt is centred on one line in a 10-point bold font. A description is 9-point, top-left
    // aligned and wrapped to the label's 344-pixel width.
    const bool prompt = look == HintLook::Prompt;
    hint_->setFont(SongFont(prompt ? 10 : 9, prompt));
    hint_->setAlignment(prompt ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    hint_->setWordWrap(!prompt);
    hint_->setText(text);
}

void ModeChooserWindow::ShowPaperCardHint()
{
    ShowHint(kPaperCardHint, HintLook::Description);
}

void ModeChooserWindow::ShowECardHint()
{
    ShowHint(kECardHint, HintLook::Description);
}

void ModeChooserWindow::ShowModePrompt()
{
    ShowHint(kModePrompt, HintLook::Prompt);
}

void ModeChooserWindow::VisitHomePage()
{
    OpenWebLink(this, QStringLiteral("超级链接框1"), WebLinkKind::HomePage);
}

void ModeChooserWindow::VisitTemplateSite()
{
    OpenWebLink(this, QStringLiteral("超级链接框1"), WebLinkKind::TemplateSite);
}

void ModeChooserWindow::paintEvent(QPaintEvent*)
{
    // Only the cached background is painted here; the child widgets paint themselves over it.
    QPainter p(this);
    p.drawImage(0, 0, background_);
}

void ModeChooserWindow::mousePressEvent(QMouseEvent* event)
{
    // The window has no frame and so no title bar; a press on the background goes to
    // MoveWindowOnPress instead.
    MoveWindowOnPress(this, event);
}

void ModeChooserWindow::mouseMoveEvent(QMouseEvent*)
{
    // Reached for moves over the background, over the hint label (which lets mouse events
    // through), or over a button when the filter did not stop the move. Each of them puts the
    // prompt back.
    ShowModePrompt();
}

void ModeChooserWindow::closeEvent(QCloseEvent* event)
{
    // Closing the start window always ends in EndProgram(0).
    event->accept();
    EndProgram(0);
}

bool ModeChooserWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse moves over the two buttons are handled here. All other events, and moves with the
    // left button held, reach the buttons as usual so a press and drag still works.
    if (event->type() == QEvent::MouseMove && (watched == paperButton_ || watched == ecardButton_)) {
        if (watched == paperButton_)
            ShowPaperCardHint();
        else
            ShowECardHint();
        // A move without a held button ends here, so the window under the button
        // does not put the prompt back.
        if (!(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
