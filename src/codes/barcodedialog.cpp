/*
 * Edits a Code 39 barcode element. DrawBarcodePreview reads the data, width and height boxes,
 * renders the barcode after every edit and shows it scaled into the preview; each advice message
 * appears at most once per opening. LoadBarcodeDialog takes an existing element from gDialogText
 * and consumes the handed-in globals. ConfirmBarcodeDialog hands back the picture in gDialogBytes
 * and the element data text in gDialogText, and CancelBarcodeDialog leaves both empty. In paper
 * mode pictures are drawn at 10 pixels per millimetre, otherwise at the screen's density.
 */
#include "codes/barcodedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

#include <cmath>

#include "codes/code39.h"
#include "codes/elementdata.h"
#include "codes/state.h"
#include "document/element.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"
#include "shell/loadedwindows.h"
#include "shell/namedcontrols.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kPaperPixelsPerMm = 10;
constexpr double kMinSizeMm = 1;
constexpr double kMaxSizeMm = 200;
constexpr double kTolerance = 0.0000001;
constexpr double kAdvisedWidthMm = 75;
constexpr double kLengthAdviceWidthMm = 80;
constexpr int kAdvisedDataBytes = 13;
const QSize kPreviewSize(315, 68);

const QString& SizePattern()
{
    // Digits with at most one decimal point.
    static const QString pattern = QStringLiteral("[0-9]*\\.?[0-9]*");
    return pattern;
}

// A box text read as a number; a text that is no number counts as 0.
double NumberOf(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

bool IsSizeInRange(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && value >= kMinSizeMm && value <= kMaxSizeMm;
}

// A size read from element data: a number outside 1..200 is brought into range; a
// text that is no size keeps the box's default.
QString SizeFromData(const QString& text, const QString& fallback)
{
    // For example, "250" becomes "200", "0.5" and "." (read as 0) become "1", and "12a" or an
    // empty text keep the fallback.
    if (text.isEmpty() ||
        !QRegularExpression(QRegularExpression::anchoredPattern(SizePattern())).match(text).hasMatch())
        return fallback;
    const double value = NumberOf(text);
    if (value < kMinSizeMm)
        return QString::number(kMinSizeMm);
    if (value > kMaxSizeMm)
        return QString::number(kMaxSizeMm);
    return text;
}

} // namespace

BarcodeDialog::BarcodeDialog(QWidget* parent)
    : ShapedDialog(kBarcodeDialog, QSize(420, 284), kKeyMagenta, QStringLiteral("条形码"), parent)
{
    setFont(SongFont(9));
    AddCloseBox(this);

    // A hidden 1 x 1 label that DrawBarcodePreview gives the encoder's full canvas, beside the
    // scaled preview.
    canvasBox_ = AddLabel(this, "画板1", QString(), QRect(0, 0, 1, 1));
    canvasBox_->hide();

    auto* note =
        AddLabel(this, "标签5", QStringLiteral("注意:Code39条形码数据只支持大写英文和数字"), QRect(20, 48, 380, 20));
    note->setStyleSheet(QStringLiteral("color: #b03a2e;"));

    auto* well = new QFrame(this);
    well->setGeometry(QRect(QPoint(51, 73), kPreviewSize + QSize(2, 2)));
    well->setStyleSheet(QStringLiteral("background: white; border: 1px solid #7f9cc4;"));
    preview_ = AddLabel(this, "图片框1", QString(), QRect(QPoint(52, 74), kPreviewSize));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: white;"));

    AddLabel(this, "标签1", QStringLiteral("条形码数据:"), QRect(20, 160, 84, 24));
    data_ = AddField(this, "编辑框1", QRect(104, 160, 296, 24));
    data_->setText(QStringLiteral("CODE 39"));

    AddLabel(this, "标签2", QStringLiteral("条形码宽度:"), QRect(20, 198, 84, 24));
    width_ = AddField(this, "编辑框888", QRect(104, 198, 56, 24));
    width_->setText(QStringLiteral("60"));
    AddLabel(this, "标签3", QStringLiteral("mm 条形码高度:"), QRect(166, 198, 100, 24));
    height_ = AddField(this, "编辑框2", QRect(266, 198, 56, 24));
    height_->setText(QStringLiteral("18"));
    AddLabel(this, "标签4", QStringLiteral("mm"), QRect(328, 198, 30, 24));
    for (QLineEdit* box : {width_, height_}) {
        // The validator allows only digits and one point, but it also lets through an empty box or
        // a lone point, which IsSizeInRange later rejects.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(SizePattern()), box));
        box->setMaxLength(8);
    }

    QPushButton* confirm = AddCommandButton(this, "超级按钮3", QStringLiteral("确认"), QRect(220, 242, 80, 28));
    QPushButton* cancel = AddCommandButton(this, "超级按钮1", QStringLiteral("取消"), QRect(316, 242, 80, 28));

    // textEdited, unlike textChanged, is not raised by setText. Width and data edits first run
    // their advice, then all three handlers redraw the preview.
    connect(width_, &QLineEdit::textEdited, this, &BarcodeDialog::AdviseBarcodeWidth);
    connect(height_, &QLineEdit::textEdited, this, &BarcodeDialog::RedrawBarcodeOnHeightChange);
    connect(data_, &QLineEdit::textEdited, this, &BarcodeDialog::AdviseBarcodeDataLength);
    connect(confirm, &QPushButton::clicked, this, &BarcodeDialog::ConfirmBarcodeDialog);
    connect(cancel, &QPushButton::clicked, this, &BarcodeDialog::CancelBarcodeDialog);

    LoadBarcodeDialog();
}

double BarcodeDialog::WidthMm() const
{
    return NumberOf(width_->text());
}

double BarcodeDialog::HeightMm() const
{
    return NumberOf(height_->text());
}

bool BarcodeDialog::InPaperMode() const
{
    return !IsWindowLoaded(kECardDesignerWindow);
}

void BarcodeDialog::LoadBarcodeDialog()
{
    // The warned flags are globals reset on each load, so each advice shows at most once per
    // opening.
    gBarcodeWidthWarned = 0;
    gBarcodeLengthWarned = 0;
    if (IsBarcodeElementData(gDialogText)) {
        // Filling the boxes is no edit: no advice runs while a barcode is reopened.
        const CodeElementParts split = SplitCodeElementData(gDialogText);
        // The width is the fourth part of the data and the height the fifth, matching the text
        // ConfirmBarcodeDialog builds.
        if (split.parts.size() >= 4)
            width_->setText(SizeFromData(split.parts.at(3), width_->text()));
        if (split.parts.size() >= 5)
            height_->setText(SizeFromData(split.parts.at(4), height_->text()));
        data_->setText(split.payload);
    }
    // The handed-in globals are consumed here; only ConfirmBarcodeDialog fills them again.
    gDialogBytes.clear();
    gDialogText.clear();
    DrawBarcodePreview();
}

void BarcodeDialog::DrawBarcodePreview()
{
    picture_.clear();
    preview_->clear();
    canvasBox_->clear();
    // Out-of-range or empty sizes leave the picture empty, which ConfirmBarcodeDialog refuses.
    if (!IsSizeInRange(width_->text()) || !IsSizeInRange(height_->text()))
        return;
    // A 96 dpi screen gives 96 / 25.4, about 3.78 pixels per millimetre.
    const double pixelsPerMm = InPaperMode() ? kPaperPixelsPerMm : screen()->logicalDotsPerInchX() / 25.4;
    // The encoder upper-cases the text it is given; the box keeps it as typed.
    QString data = data_->text();
    // Sizes are truncated to whole millimetres: a width of 60.9 renders as 60 mm.
    picture_ =
        Code39Encoder().Render(canvas_, data, int(WidthMm()), int(HeightMm()), 0, Code39Encoder::kCode39, pixelsPerMm);
    if (picture_.isEmpty())
        return;
    canvasBox_->setPixmap(QPixmap::fromImage(canvas_));
    const QImage shown =
        ImageFromOwnBytes(picture_).scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    preview_->setPixmap(QPixmap::fromImage(shown));
}

void BarcodeDialog::AdviseBarcodeWidth()
{
    // A width of exactly 75 gives no advice; anything beyond 75 + kTolerance does.
    if (WidthMm() > kAdvisedWidthMm + kTolerance && gBarcodeWidthWarned == 0) {
        ShowMessage(QStringLiteral("为了适应大部分条形码扫描设备,我们给您推荐的最佳条形码宽度为75mm,\r\n"
                                   "如果条形码大于75mm可能会导致某些设备不能读取该条形码"),
                    QStringLiteral("提示"), this);
        gBarcodeWidthWarned = 1;
    }
    DrawBarcodePreview();
}

void BarcodeDialog::AdviseBarcodeDataLength()
{
    // Length advice compares GbLength of the data with 13, and only while the width is at most 80
    // mm. For example, a GbLength of 14 at 60 mm warns, but at 90 mm it does not.
    if (GbLength(data_->text()) > kAdvisedDataBytes && WidthMm() <= kLengthAdviceWidthMm + kTolerance &&
        gBarcodeLengthWarned == 0) {
        ShowMessage(QStringLiteral("在60mm的条形码(code39)宽度下,为了保证扫描设备的识读率."
                                   "我们建议录入的数据不要超过13个字符"),
                    QStringLiteral("提示"), this);
        gBarcodeLengthWarned = 1;
    }
    DrawBarcodePreview();
}

void BarcodeDialog::RedrawBarcodeOnHeightChange()
{
    DrawBarcodePreview();
}

void BarcodeDialog::ConfirmBarcodeDialog()
{
    // A size under 1 mm truncates to no picture at all, and the texts go into the
    // element data's header, so only plain numbers in range are handed back.
    if (!IsSizeInRange(width_->text()) || !IsSizeInRange(height_->text()) || picture_.isEmpty()) {
        ShowMessage(QStringLiteral("请输入1到200之间的条形码宽度和高度(mm)"), QStringLiteral("提示"), this);
        return;
    }
    // Paper mode resamples to exactly 10 pixels per millimetre of the typed size: 60.5 x 18 mm
    // gives 605 x 180, while the preview was rendered at the truncated 60 mm.
    gDialogBytes = InPaperMode() ? ResampleBarcodePicture(picture_, int(WidthMm() * kPaperPixelsPerMm),
                                                          int(HeightMm() * kPaperPixelsPerMm))
                                 : picture_;
    // The typed texts go into the header unchanged, e.g. "TX;1;0;60;18;$CODE 39".
    gDialogText =
        QStringLiteral("TX;1;0;") + width_->text() + u';' + height_->text() + QStringLiteral(";$") + data_->text();
    accept();
}

void BarcodeDialog::CancelBarcodeDialog()
{
    gDialogBytes.clear();
    gDialogText.clear();
    reject();
}

QByteArray ResampleBarcodePicture(const QByteArray& picture, int width, int height)
{
    // Nearest-neighbour scaling where both axes step by the width ratio. A source 1200 wide scaled
    // to 600 gives factor 2, so target pixel (5, 10) takes source pixel (10, 20).
    const QImage source = ImageFromOwnBytes(picture).convertToFormat(QImage::Format_RGB32);
    if (source.isNull() || width <= 0 || height <= 0)
        return {};
    QImage target(width, height, QImage::Format_RGB32);
    target.fill(Qt::white);
    const double factor = double(source.width()) / width;
    for (int y = 0; y < height; ++y) {
        // Clamping keeps sy inside the source when the height ratio differs from the width ratio;
        // such rows repeat the source's last row.
        const int sy = qMin(int(std::trunc(y * factor)), source.height() - 1);
        const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
        QRgb* to = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[qMin(int(std::trunc(x * factor)), source.width() - 1)];
    }
    // The result is stored as 24-bit RGB PNG bytes.
    target.convertTo(QImage::Format_RGB888);
    return ImageToBytes(target, "PNG");
}
