/*
 * Builds and runs the QR code dialog. Five format buttons switch the pages of a paged frame, and
 * the China Mobile page has kind radios over a paged frame of its own. The field boxes, the
 * plain-text box, the colour swatches and the size radios all feed one payload built by
 * BuildQrPayload. Each change restarts a 100 ms timer, and its third tick draws a 100 x 100
 * preview through gQrMaker, which LoadQrDialog binds to this dialog's maker control. The dialog
 * reads element data from gDialogText when it is built; on confirm it writes the picture to
 * gDialogBytes and "QR;format;kind;colour;size;$payload" to gDialogText.
 */
#include "codes/qrcodedialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "codes/barcodedialog.h"
#include "codes/elementdata.h"
#include "codes/qrmaker.h"
#include "codes/qrpayload.h"
#include "codes/state.h"
#include "document/element.h"
#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kFormatCount = 5;
constexpr int kKindCount = 5;
constexpr int kPreviewSide = 100;
// Together with kTickMs, this puts the preview about 300 ms after the last change, because the
// third tick draws it.
constexpr int kTicksBeforePreview = 3;
constexpr int kTickMs = 100;
// Colours read from element data are clamped to 0..0xFFFFFF, the 24-bit range of a 0x00BBGGRR
// value.
constexpr int32_t kLargestColour = 0xFFFFFF;

// Indexed by format number, which is also the order in which the pages are added to the format
// frame.
const char16_t* const kFormatPages[kFormatCount] = {u"中国移动格式", u"BizCard格式", u"MeMory格式", u"MeCard格式",
                                                    u"纯文本格式"};
const char16_t* const kKindPages[kKindCount] = {u"移动名片", u"网络书签", u"文本", u"短信", u"电子邮件"};
const char16_t* const kKindRadios[kKindCount] = {u"移动名片", u"网址书签", u"文本", u"短信", u"电子邮件"};

// The format buttons, left to right, with the format each chooses.
struct FormatButton {
    const char16_t* name;
    int format;
    const char16_t* caption;
};
// The buttons are placed left to right in this order but stored in formatButtons_ by format. So
// the plain-text button (图形按钮3) sits last and is stored under format 4.
const FormatButton kFormatButtons[kFormatCount] = {{u"图形按钮1", 0, u"中国移动"},
                                                   {u"图形按钮2", 1, u"BizCard"},
                                                   {u"图形按钮4", 2, u"MeMory"},
                                                   {u"图形按钮5", 3, u"MeCard"},
                                                   {u"图形按钮3", 4, u"纯文本"}};

// The swatches and their colours (0x00BBGGRR): black, green, orange, blue, dark red.
const int32_t kSwatchColours[] = {0x000000, 0x008000, 0x0080FF, 0xFF0000, 0x000080};

// The output sizes: radio, caption, pixels.
struct OutputSize {
    const char16_t* name;
    const char16_t* caption;
    int pixels;
};
// The caption is what element data stores as the size part and what LoadQrDialog matches on
// reading. The pixels are the side of the square picture made on confirm.
const OutputSize kSizes[] = {{u"单选框6", u"大", 500}, {u"单选框7", u"中", 350}, {u"单选框8", u"小", 200}};
constexpr int kDefaultSize = 1; // 中

// One face of a format button: a rounded tab with its caption; state 0 normal,
// 1 pointer over it, 2 pressed (the chosen format).
QImage DrawFormatFace(QSize size, const QString& caption, int state)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(face.rect()).adjusted(1, 1, -1, -1);
    QLinearGradient ground(0, body.top(), 0, body.bottom());
    // The pressed face is dark blue with a white caption shifted one pixel down and right. The
    // hover face has a bluer bottom and a 1.6-pixel border.
    if (state == 2) {
        ground.setColorAt(0, QColor(30, 74, 138));
        ground.setColorAt(1, QColor(52, 108, 178));
    } else {
        ground.setColorAt(0, Qt::white);
        ground.setColorAt(1, state == 1 ? QColor(200, 218, 242) : QColor(219, 230, 244));
    }
    p.setPen(QPen(state == 2 ? QColor(20, 52, 100) : QColor(127, 156, 196), state == 1 ? 1.6 : 1.0));
    p.setBrush(ground);
    p.drawRoundedRect(body, 6, 6);
    p.setFont(SongFont(13, true, FontUnit::Pixels));
    p.setPen(state == 2 ? Qt::white : QColor(30, 63, 110));
    p.drawText(body.translated(state == 2 ? 1 : 0, state == 2 ? 1 : 0), Qt::AlignCenter, caption);
    return face;
}

// Places the caption and box of each field on a page: one column for up to six
// fields, two columns (filled top to bottom) for more; each column's captions take
// the width of its longest one.
void LayoutFields(QWidget* page, int pageWidth, const QList<QrField>& fields, QHash<QString, QLineEdit*>& boxes)
{
    // Example: nine fields give two columns of five rows, with fields 0..4 in the first column and
    // 5..8 in the second. On a 416-pixel page each column is (416 - 24) / 2 = 196 pixels wide.
    const int columns = fields.size() > 6 ? 2 : 1;
    const int rows = int((fields.size() + columns - 1) / columns);
    const int columnWidth = (pageWidth - 24) / columns;
    const QFontMetrics metrics(page->font());
    for (int column = 0; column < columns; ++column) {
        const int first = column * rows;
        const int last = qMin(int(fields.size()), first + rows);
        int captionWidth = 24;
        for (int i = first; i < last; ++i)
            captionWidth = qMax(captionWidth, metrics.horizontalAdvance(fields[i].caption) + 4);
        const int x = 12 + column * columnWidth;
        for (int i = first; i < last; ++i) {
            const int y = 12 + (i - first) * 34;
            AddCaption(page, fields[i].caption, QRect(x, y, captionWidth, 24))
                ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The box fills the column minus the caption width, a 6-pixel gap and an 8-pixel
            // margin.
            QLineEdit* box = AddField(page, fields[i].boxName.toUtf8().constData(),
                                      QRect(x + captionWidth + 6, y, columnWidth - captionWidth - 14, 24));
            SetControlTag(box, fields[i].tag);
            // Every page shares one hash keyed by box name, so box names must be unique across all
            // formats and kinds. QHash::insert replaces an earlier box that has the same name.
            boxes.insert(fields[i].boxName, box);
        }
    }
}

// Whether a header part is one of the digits "0".."4".
bool IsPageDigit(const QString& part)
{
    // Checks the format and kind parts before they are used to index the five format buttons and
    // the five kind radios.
    return part.size() == 1 && part.at(0) >= u'0' && part.at(0) <= u'4';
}

} // namespace

QrCodeDialog::QrCodeDialog(QWidget* parent)
    : ShapedDialog(kQrCodeDialog, QSize(640, 476), kKeyMagenta, QStringLiteral("QR二维码"), parent)
{
    setFont(SongFont(9));
    AddCloseBox(this);
    BuildFormatButtons();
    BuildPages();
    BuildSidePanel();

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    connect(timer_, &QTimer::timeout, this, &QrCodeDialog::RefreshQrPreviewOnTick);

    maker_ = new QrMakerControl(this);
    maker_->setObjectName(QStringLiteral("QRmaker1"));

    // This call runs last because it binds maker_ and, through SelectQrFormat, starts timer_.
    // gDialogText is read here, when the dialog is built.
    LoadQrDialog();
}

void QrCodeDialog::BuildFormatButtons()
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    formatButtons_.resize(kFormatCount);
    for (int i = 0; i < kFormatCount; ++i) {
        const FormatButton& entry = kFormatButtons[i];
        auto* button = new PictureButton(QString::fromUtf16(entry.name), this);
        button->setGeometry(20 + 122 * i, 50, 112, 36);
        button->setText(QString::fromUtf16(entry.caption));
        SetControlTag(button, entry.format);
        button->setCheckable(true);
        group->addButton(button);
        // Stored by format rather than by position, so formatButtons_[format] finds the button for
        // a format number read from element data.
        formatButtons_[entry.format] = button;
        connect(button, &QAbstractButton::clicked, this, [this, button] { SelectQrFormat(button); });
    }
}

void QrCodeDialog::BuildPages()
{
    // Pages must be added in format order. The page index is used as the format number when a
    // format is selected, when the payload is built and when element data is written.
    formats_ = AddPagedFrame(this, "选择夹1", QRect(20, 96, 420, 326));
    constexpr int kPageWidth = 416;

    // China Mobile: the kind radios over a paged frame of their own.
    auto* mobile = new QWidget;
    // Each radio's tag is its kind number, which SelectChinaMobileKind uses as the kind page
    // index.
    auto* kindGroup = new QButtonGroup(this);
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto* radio = new QRadioButton(QString::fromUtf16(kKindRadios[kind]), mobile);
        radio->setObjectName(QStringLiteral("单选框%1").arg(kind + 1));
        SetControlTag(radio, kind);
        radio->setGeometry(12 + 80 * kind, 10, 78, 22);
        kindGroup->addButton(radio);
        kindRadios_ << radio;
        connect(radio, &QRadioButton::clicked, this, [this, radio] { SelectChinaMobileKind(radio); });
    }
    kinds_ = AddPagedFrame(mobile, "选择夹2", QRect(8, 40, 400, 272));
    for (int kind = 0; kind < kKindCount; ++kind) {
        auto* page = new QWidget(kinds_); // parented first: its captions are measured in the dialog's font
        LayoutFields(page, 396, QrFormatFields(kQrChinaMobile, kind), boxes_);
        kinds_->addTab(page, QString::fromUtf16(kKindPages[kind]));
    }
    formats_->addTab(mobile, QString::fromUtf16(kFormatPages[kQrChinaMobile]));

    for (int format : {kQrBizCard, kQrMeMory, kQrMeCard}) {
        auto* page = new QWidget(formats_);
        // These formats have a single field list, which is requested with kind 0.
        LayoutFields(page, kPageWidth, QrFormatFields(format, 0), boxes_);
        formats_->addTab(page, QString::fromUtf16(kFormatPages[format]));
    }

    auto* plain = new QWidget;
    AddCaption(plain, QStringLiteral("文本信息:"), QRect(12, 10, 200, 22));
    plainText_ = AddTextBox(plain, "编辑框1", QRect(12, 36, kPageWidth - 24, 276));
    formats_->addTab(plain, QString::fromUtf16(kFormatPages[kQrPlainText]));

    // textEdited fires only on typing, so clear and setText in LoadQrDialog and FillFields restart
    // no preview. The plain-text box is watched through textChanged, which also fires on changes
    // made in code; that is why those methods block its signals.
    for (QLineEdit* box : std::as_const(boxes_))
        connect(box, &QLineEdit::textEdited, this, &QrCodeDialog::RestartQrPreviewDelay);
    connect(plainText_, &QPlainTextEdit::textChanged, this, &QrCodeDialog::RestartQrPreviewDelay);
}

void QrCodeDialog::BuildSidePanel()
{
    AddCaption(this, QStringLiteral("二维码预览"), QRect(456, 100, 164, 20))->setAlignment(Qt::AlignCenter);
    preview_ = AddLabel(this, "图片框1", QString(), QRect(482, 124, 111, 111));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #7f9cc4;"));

    AddCaption(this, QStringLiteral("颜色:"), QRect(456, 254, 40, 20));
    for (int i = 0; i < int(std::size(kSwatchColours)); ++i) {
        auto* swatch = new QFrame(this);
        swatch->setObjectName(QStringLiteral("外形框%1").arg(i + 1));
        swatch->setGeometry(498 + 24 * i, 254, 20, 20);
        swatch->setProperty("colour", kSwatchColours[i]);
        swatch->setCursor(Qt::PointingHandCursor);
        // A frame has no click signal, so eventFilter turns a left press on a swatch into a colour
        // pick.
        swatch->installEventFilter(this);
        swatches_ << swatch;
    }
    MarkSwatch(nullptr);

    AddCaption(this, QStringLiteral("输出尺寸:"), QRect(456, 292, 80, 20));
    auto* sizeGroup = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(kSizes)); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf16(kSizes[i].caption), this);
        radio->setObjectName(QString::fromUtf16(kSizes[i].name));
        radio->setGeometry(460 + 54 * i, 318, 50, 22);
        sizeGroup->addButton(radio);
        sizeRadios_ << radio;
        // The preview is always kPreviewSide square, so a size click only restarts the delay. The
        // chosen size takes effect on confirm.
        connect(radio, &QRadioButton::clicked, this, &QrCodeDialog::RestartQrPreviewDelay);
    }

    QPushButton* confirm = AddCommandButton(this, "超级按钮1", QStringLiteral("确认"), QRect(444, 434, 80, 28));
    QPushButton* cancel = AddCommandButton(this, "超级按钮3", QStringLiteral("取消"), QRect(540, 434, 80, 28));
    connect(confirm, &QPushButton::clicked, this, &QrCodeDialog::ConfirmQrDialog);
    connect(cancel, &QPushButton::clicked, this, &QrCodeDialog::CancelQrDialog);
}

void QrCodeDialog::MarkSwatch(QFrame* marked)
{
    for (QFrame* swatch : std::as_const(swatches_)) {
        const QColor fill = ColourFromBgr(swatch->property("colour").toInt());
        swatch->setStyleSheet(QStringLiteral("QFrame { background: %1; border: %2; }")
                                  .arg(fill.name(), swatch == marked ? QStringLiteral("2px solid #f2b233")
                                                                     : QStringLiteral("1px solid #8795a8")));
    }
}

void QrCodeDialog::LoadQrDialog()
{
    // Each opening starts with black; element data read below may replace it.
    gQrColour = 0;
    gQrMaker.Bind(maker_);

    // The form's state: China Mobile card, 中, black, every box empty.
    for (QLineEdit* box : std::as_const(boxes_))
        box->clear();
    {
        const QSignalBlocker quiet(plainText_);
        plainText_->clear();
    }
    sizeRadios_[kDefaultSize]->setChecked(true);
    MarkSwatch(nullptr);
    kinds_->setCurrentIndex(kChinaMobileCard);
    kindRadios_[kChinaMobileCard]->setChecked(true);
    formats_->setCurrentIndex(kQrChinaMobile);
    formatButtons_[kQrChinaMobile]->setChecked(true);
    SelectQrFormat(formatButtons_[kQrChinaMobile]);

    // Anything that is not QR element data, including an empty text, leaves the defaults in place.
    if (!IsQrElementData(gDialogText))
        return;
    const CodeElementParts split = SplitCodeElementData(gDialogText);
    // Data that a dialog did not write (a damaged file) opens in the form's state.
    if (split.parts.size() != 5 || !IsPageDigit(split.parts.at(1)) || !IsPageDigit(split.parts.at(2)))
        return;
    const int format = split.parts.at(1).toInt();
    const int kind = split.parts.at(2).toInt();
    // A part that is not a number reads as 0 (black). For example, "32768" gives 0x008000, the
    // green swatch's value; the swatches stay unmarked either way.
    gQrColour = int32_t(qBound(qlonglong(0), split.parts.at(3).toLongLong(), qlonglong(kLargestColour)));

    // The kind radio is selected for every format, so the radio always names the
    // kind page that the element data's kind part records.
    SelectChinaMobileKind(kindRadios_[kind]);
    SelectQrFormat(formatButtons_[format]);
    // A size caption that matches none of the three leaves 中 checked.
    for (int i = 0; i < int(std::size(kSizes)); ++i)
        if (split.parts.at(4) == QString::fromUtf16(kSizes[i].caption))
            sizeRadios_[i]->setChecked(true);
    // Example: "QR;3;0;0;大;$..." opens the MeCard page, checks kind 0 and 大, and fills the MeCard
    // boxes from the payload.
    FillFields(format, kind, split.payload);
}

void QrCodeDialog::FillFields(int format, int kind, const QString& payload)
{
    if (format == kQrPlainText) {
        const QSignalBlocker quiet(plainText_);
        // The payload keeps CRLF line breaks, while the box shows single newlines;
        // CurrentQrPayload converts them back.
        plainText_->setPlainText(QString(payload).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return;
    }
    QStringList members = payload.split(QrFieldSeparator(format));
    // The first member starts with the format's prefix; MeMory's prefix is a whole line.
    if (format == kQrMeMory)
        members.removeFirst();
    else
        members[0] = members[0].mid(QrPayloadPrefix(format, kind).size());
    const QList<QrField> fields = QrFormatFields(format, kind);
    // Members are matched to fields by position, and each must start with that field's tag, colon
    // included. For example, "TEL:123" against the tag "TEL:" puts "123" in the box. A member out
    // of place or with another tag leaves its box empty, extra members are ignored, and a value
    // may itself contain colons.
    for (int i = 0; i < fields.size() && i < members.size(); ++i) {
        const QString& member = members.at(i);
        const qsizetype colon = member.indexOf(u':');
        if (colon < 0 || member.left(colon + 1) != fields[i].tag)
            continue;
        boxes_.value(fields[i].boxName)->setText(member.mid(colon + 1));
    }
}

void QrCodeDialog::SelectQrFormat(QAbstractButton* button)
{
    for (QAbstractButton* each : std::as_const(formatButtons_)) {
        auto* face = static_cast<PictureButton*>(each);
        const bool chosen = each == button;
        each->setChecked(chosen);
        const QString caption = each->text();
        // The chosen format shows its pressed face in every state.
        face->DrawFaces(
            [caption, chosen](QSize size, int state) { return DrawFormatFace(size, caption, chosen ? 2 : state); });
    }
    // The button's tag is its format, used directly as the page index.
    formats_->setCurrentIndex(ControlTagNumber(button));
    RestartQrPreviewDelay();
}

void QrCodeDialog::SelectChinaMobileKind(QRadioButton* radio)
{
    radio->setChecked(true);
    kinds_->setCurrentIndex(ControlTagNumber(radio));
    RestartQrPreviewDelay();
}

void QrCodeDialog::PickQrColour(QFrame* swatch)
{
    gQrColour = swatch->property("colour").toInt();
    MarkSwatch(swatch);
    RestartQrPreviewDelay();
}

bool QrCodeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (auto* swatch = qobject_cast<QFrame*>(watched); swatch && swatches_.contains(swatch)) {
            PickQrColour(swatch);
            // The press is consumed here, so the frame does not also receive it.
            return true;
        }
    }
    return ShapedDialog::eventFilter(watched, event);
}

void QrCodeDialog::showEvent(QShowEvent* event)
{
    ShapedDialog::showEvent(event);
    // Only the first showing resets the count, so the first preview appears about 300 ms after the
    // dialog does, not after the timer started by LoadQrDialog.
    if (!shownOnce_) {
        shownOnce_ = true;
        RestartQrPreviewDelay();
    }
}

void QrCodeDialog::RestartQrPreviewDelay()
{
    gQrPreviewTicks = 0;
    // start on a running timer restarts its interval, so steady typing keeps postponing the
    // preview.
    timer_->start(kTickMs);
}

void QrCodeDialog::RefreshQrPreviewOnTick()
{
    ++gQrPreviewTicks;
    // Example: a change at time t gives ticks at t+100, t+200 and t+300 ms, and the third tick
    // draws. Another change before then resets the count.
    if (gQrPreviewTicks < kTicksBeforePreview)
        return;
    gQrPreviewTicks = 0;
    timer_->stop();
    EncodeQrPreview(CurrentQrPayload(), kPreviewSide, kPreviewSide, gQrColour);
}

void QrCodeDialog::EncodeQrPreview(const QString& text, int width, int height, int colour)
{
    gQrMaker.SetText(text);
    ShowQrPreviewPicture(width, height, colour);
}

void QrCodeDialog::ShowQrPreviewPicture(int width, int height, int colour)
{
    const QImage picture = ImageFromOwnBytes(gQrMaker.MakePicture(width, height, colour));
    // A null picture clears the preview instead of leaving the previous picture on show.
    if (picture.isNull())
        preview_->clear();
    else
        preview_->setPixmap(QPixmap::fromImage(picture));
}

QString QrCodeDialog::CurrentQrPayload() const
{
    const int format = formats_->currentIndex();
    if (format == kQrPlainText)
        return BuildQrPayload(format, 0, {plainText_->toPlainText().replace(u'\n', QStringLiteral("\r\n"))});
    const int kind = kinds_->currentIndex();
    QStringList texts;
    // The box texts are collected in field order, the same order FillFields reads members back in.
    for (const QrField& field : QrFormatFields(format, kind))
        texts << boxes_.value(field.boxName)->text();
    return BuildQrPayload(format, kind, texts);
}

void QrCodeDialog::ConfirmQrDialog()
{
    int size = kSizes[kDefaultSize].pixels;
    QString sizeCaption = QString::fromUtf16(kSizes[kDefaultSize].caption);
    for (int i = 0; i < int(std::size(kSizes)); ++i) {
        if (sizeRadios_[i]->isChecked()) {
            size = kSizes[i].pixels;
            sizeCaption = QString::fromUtf16(kSizes[i].caption);
        }
    }
    const QString payload = CurrentQrPayload();
    gQrMaker.SetText(payload);
    const QByteArray picture = gQrMaker.MakePicture(size, size, gQrColour);
    if (picture.isEmpty()) {
        // No QR symbol holds this much: empty bytes would read as cancelled and the
        // typed data would be lost without a word.
        preview_->clear();
        ShowMessage(QStringLiteral("二维码内容太多,无法生成二维码,请减少内容"), QStringLiteral("提示"), this);
        return;
    }
    gDialogBytes = picture;
    // Example: MeCard on kind page 0, green and 大 gives "QR;3;0;32768;大;$" followed by the
    // payload. The kind part is written for every format, the colour in decimal and the size as
    // its caption.
    gDialogText = QStringLiteral("QR;%1;%2;%3;%4;$")
                      .arg(formats_->currentIndex())
                      .arg(kinds_->currentIndex())
                      .arg(gQrColour)
                      .arg(sizeCaption) +
                  payload;
    accept();
}

void QrCodeDialog::CancelQrDialog()
{
    // Both are emptied so that the caller reads this closing as cancelled.
    gDialogBytes.clear();
    gDialogText.clear();
    reject();
}

void RegisterCodeDialogs()
{
    // Each call builds a fresh dialog, so LoadQrDialog reads gDialogText as it stands at that
    // moment. The dialog is destroyed once the modal run returns.
    RegisterNamedEntry(kQrCodeDialog, [] {
        QrCodeDialog dialog;
        RunModal(dialog);
    });
    RegisterNamedEntry(kBarcodeDialog, [] {
        BarcodeDialog dialog;
        RunModal(dialog);
    });
}
