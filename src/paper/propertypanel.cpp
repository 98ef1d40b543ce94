/*
 * Builds and fills the property panel of the paper designer. The constructor lays out four pages
 * in a tab widget with its tab bar hidden, so only setCurrentIndex switches them. It also places
 * the type, position and size boxes on the outer frame, above all pages. ShowElement is the entry
 * point: it picks the page by the element's family, and that family's Show method fills the
 * controls, with signals blocked where a change would echo back. Unless the refresh is nested, it
 * then writes the outer boxes and the shape colour and alpha. The kind helpers read the kind
 * string byte by byte in the Chinese code page.
 */
#include "paper/propertypanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include "codes/elementdata.h"
#include "document/elementlist.h"
#include "platform/textcodec.h"
#include "shell/colourpopup.h"
#include "shell/controltag.h"
#include "shell/namedcontrols.h"
#include "shell/windowlook.h"

namespace {

// A pad cell is 16 x 15 pixels, the size of DrawPadPicture's image and of each PadButton.
constexpr int kPadCellWidth = 16;
constexpr int kPadCellHeight = 15;
// Rows 8..115 of the panel belong to the outer boxes (the lock button ends at 91 + 24), so page
// rows start at 124.
constexpr int kPageTop = 124;        // first row of every page, below the outer boxes
// While the code frame is shown (y 226..356), the button goes under it at 362; otherwise it moves
// up to 269.
constexpr int kCodeButtonTop = 362;  // 按钮888 under the code description
constexpr int kPlainButtonTop = 269; // 按钮888 of a plain picture
const QColor kPanelGround(246, 248, 252);

// One button of the orientation pad: its triangle picture, darkened while pressed.
class PadButton : public QAbstractButton {
public:
    PadButton(const QString& name, int digit, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(name);
        SetControlTag(this, digit);
        setToolTip(QString::number(digit));
        // The picture is drawn once, and setFixedSize makes the button exactly its 16 x 15.
        face_ = DrawPadPicture(digit);
        setFixedSize(face_.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, face_);
        // A held-down button is darkened by a translucent black overlay; there is no hover or
        // checked look.
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 60));
    }

private:
    QImage face_;
};

// Selects the first item equal to text; the current item stays when none is.
void SelectItem(QComboBox* combo, const QString& text)
{
    // The match is exact and case-sensitive, so an empty or unlisted text changes nothing.
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// Multi-line element texts keep "\r\n" between lines; the boxes show plain lines.
QString ShownText(const QString& text)
{
    QString shown = text;
    // replace works on the copy, so the element's own text keeps its "\r\n".
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QImage DrawPadPicture(int digit)
{
    // The RGB32 image with a light fill makes the picture opaque, unlike the dialog's tiles.
    QImage picture(kPadCellWidth, kPadCellHeight, QImage::Format_RGB32);
    picture.fill(QColor(250, 251, 253));
    QPainter p(&picture);
    CardElement triangle;
    triangle.Kind = TriangleKind(digit);
    // A 2-pixel margin leaves a 12 x 11 triangle; the 1-pixel frame drawn afterwards covers the
    // outermost pixels.
    triangle.Rect = {2, 2, kPadCellWidth - 4, kPadCellHeight - 4};
    triangle.Colour = 0x00A05A28; // 0x00BBGGRR: a deep blue
    triangle.Opacity = 255;
    PaintCardElement(p, CardRect{0, 0, kPadCellWidth, kPadCellHeight}, triangle);
    p.setPen(QColor(170, 182, 200));
    p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

QString KindHead(const QString& kind)
{
    // Four bytes are two double-byte characters, so "图形三6" gives "图形"; a shorter kind is returned
    // whole.
    return FromGb(ToGb(kind).left(4));
}

QString KindShapeCharacter(const QString& kind)
{
    // These are bytes 4 and 5, the third character; the result is empty when the kind has only two
    // characters or fewer.
    return FromGb(ToGb(kind).mid(4, 2));
}

int KindDigit(const QString& kind)
{
    const QByteArray bytes = ToGb(kind);
    // Byte 6 must be an ASCII digit, so "图形三6" gives 6. A double-byte character at that position
    // has its high bit set and fails the range test whether char is signed or not, so the result
    // is 0.
    if (bytes.size() < 7 || bytes[6] < '0' || bytes[6] > '9')
        return 0;
    return bytes[6] - '0';
}

PropertyPanel::PropertyPanel(QWidget* tabFrame, const QRect& panelArea) : QObject(tabFrame)
{
    pages = new QTabWidget(tabFrame);
    pages->setObjectName(QStringLiteral("选择夹2"));
    pages->setGeometry(panelArea);
    pages->tabBar()->hide();
    pages->setDocumentMode(true);
    pages->setFont(SongFont(9));
    // Tabs are added in the order of the Page enum, so indices 0..3 match BlankPage..ShapePage.
    for (const char* caption : {"", "文本", "图片", "图形"}) {
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette ground = page->palette();
        ground.setColor(QPalette::Window, kPanelGround);
        page->setPalette(ground);
        pages->addTab(page, QString::fromUtf8(caption));
    }
    // The blank page holds only an empty label that covers the whole panel area.
    auto* blank = new QLabel(pages->widget(BlankPage));
    blank->setObjectName(QStringLiteral("图片框5"));
    blank->setGeometry(0, 0, panelArea.width(), panelArea.height());
    BuildTextPage(pages->widget(TextPage));
    BuildPicturePage(pages->widget(PicturePage));
    BuildShapePage(pages->widget(ShapePage));
    BuildOuterBoxes(tabFrame, panelArea);
    // The pad preview starts with digit 1's picture before any element is shown.
    ShowPadPreview(1);
}

void PropertyPanel::BuildOuterBoxes(QWidget* tabFrame, const QRect& panelArea)
{
    // The boxes lie over the top of every page, so they are children of 选择夹1
    // stacked above 选择夹2.
    const QPoint o = panelArea.topLeft();
    // Places are given relative to panelArea, but the boxes are children of tabFrame, so each is
    // shifted by the panel's top-left corner.
    auto place = [o](int x, int y, int w, int h) { return QRect(o.x() + x, o.y() + y, w, h); };
    QList<QWidget*> outer;
    outer << AddCaption(tabFrame, QStringLiteral("类型:"), place(6, 8, 40, 22));
    typeBox = AddField(tabFrame, "编辑框5", place(46, 8, 60, 22));
    typeBox->setReadOnly(true);
    outer << typeBox;
    outer << AddCaption(tabFrame, QStringLiteral("左边:"), place(6, 36, 40, 22));
    leftBox = AddField(tabFrame, "编辑框3", place(46, 36, 46, 22));
    outer << leftBox << AddCaption(tabFrame, QStringLiteral("顶边:"), place(98, 36, 40, 22));
    topBox = AddField(tabFrame, "编辑框888", place(138, 36, 48, 22));
    outer << topBox << AddCaption(tabFrame, QStringLiteral("宽度:"), place(6, 64, 40, 22));
    widthBox = AddField(tabFrame, "编辑框2", place(46, 64, 46, 22));
    outer << widthBox << AddCaption(tabFrame, QStringLiteral("高度:"), place(98, 64, 40, 22));
    heightBox = AddField(tabFrame, "编辑框1", place(138, 64, 48, 22));
    outer << heightBox;
    lockRatio = new QPushButton(QStringLiteral("锁定比例"), tabFrame);
    lockRatio->setObjectName(QStringLiteral("超级按钮888"));
    lockRatio->setCheckable(true);
    lockRatio->setAutoDefault(false); // Enter never presses it
    lockRatio->setGeometry(place(118, 91, 68, 24));
    outer << lockRatio;
    for (QWidget* w : outer) {
        w->setFont(SongFont(9));
        // raise puts each box above 选择夹2, which was created first on the same parent.
        w->raise();
    }
}

void PropertyPanel::BuildTextPage(QWidget* page)
{
    const int y = kPageTop;
    AddCaption(page, QStringLiteral("字体大小:"), QRect(6, y, 62, 22));
    fontSizeBox = AddField(page, "编辑框6", QRect(70, y, 60, 22));
    AddCaption(page, QStringLiteral("字体名称:"), QRect(6, y + 26, 62, 22));
    fontList = AddChoice(page, "组合框83", {}, QRect(70, y + 26, 116, 22));
    AddCaption(page, QStringLiteral("字体颜色:"), QRect(6, y + 52, 62, 22));
    textColour = AddColourPicker(page, "颜色选择器1", QRect(70, y + 54, 40, 18), 0);
    AddCaption(page, QStringLiteral("字体类型:"), QRect(6, y + 78, 62, 22));
    fontStyle =
        AddChoice(page, "组合框2",
                  {QStringLiteral("正常"), QStringLiteral("斜体"), QStringLiteral("粗体"), QStringLiteral("粗斜体")},
                  QRect(70, y + 78, 116, 22));
    AddCaption(page, QStringLiteral("文本类型:"), QRect(6, y + 104, 62, 22));
    textType =
        AddChoice(page, "组合框3",
                  {QStringLiteral("其他"), QStringLiteral("联系方式"), QStringLiteral("地址"), QStringLiteral("姓名")},
                  QRect(70, y + 104, 116, 22));
    strikeout = AddCheck(page, "选择框3", QStringLiteral("删除线"), QRect(8, y + 130, 80, 20));
    underline = AddCheck(page, "选择框2", QStringLiteral("下划线"), QRect(96, y + 130, 80, 20));
    AddCaption(page, QStringLiteral("对齐方式:"), QRect(6, y + 154, 70, 18));
    const char* names[] = {"单选框1", "单选框2", "单选框3"};
    const char* captions[] = {"左对齐", "居中", "右对齐"};
    const QRect places[] = {QRect(6, y + 172, 62, 20), QRect(68, y + 172, 54, 20), QRect(122, y + 172, 64, 20)};
    for (int i = 0; i < 3; ++i) {
        // The three radios share the page as their parent, so Qt's auto-exclusivity keeps only one
        // of them checked.
        alignment[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), page);
        alignment[size_t(i)]->setObjectName(QString::fromUtf8(names[i]));
        alignment[size_t(i)]->setGeometry(places[i]);
    }
    contentGroup = new QGroupBox(QStringLiteral("文本内容"), page);
    contentGroup->setObjectName(QStringLiteral("分组框1"));
    contentGroup->setGeometry(4, y + 196, 184, 68);
    contentGroup->setFocusPolicy(Qt::ClickFocus);
    contentBox = AddTextBox(contentGroup, "编辑框8", QRect(6, 18, 172, 44));
    contentBox->setReadOnly(true);
    // The content box only displays text: it takes no focus and shows a hand cursor.
    contentBox->setFocusPolicy(Qt::NoFocus);
    contentBox->viewport()->setCursor(Qt::PointingHandCursor);
}

void PropertyPanel::BuildPicturePage(QWidget* page)
{
    const int y = kPageTop;
    AddCaption(page, QStringLiteral("透明度:"), QRect(6, y, 60, 20));
    opacityValue = AddLabel(page, "标签128", QString(), QRect(140, y, 46, 20));
    opacityValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Opacity here runs 1..100, unlike the 1..255 of the shape page.
    opacitySlider = AddSlider(page, "滑块条1", 1, 100, QRect(6, y + 22, 180, 22));
    opacitySlider->setValue(1);
    AddCaption(page, QStringLiteral("旋转角度:"), QRect(6, y + 50, 70, 20));
    rotationValue = AddLabel(page, "标签23", QString(), QRect(140, y + 50, 46, 20));
    rotationValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotationSlider = AddSlider(page, "滑块条2", 0, 360, QRect(6, y + 72, 180, 22));
    // The labels take the sliders' starting values, 1 and 0.
    opacityValue->setText(QString::number(opacitySlider->value()));
    rotationValue->setText(QString::number(rotationSlider->value()));

    codeFrame = new QFrame(page);
    codeFrame->setObjectName(QStringLiteral("外形框1"));
    codeFrame->setFrameShape(QFrame::StyledPanel);
    // The frame spans y 226..356 on the page, which is why the change button moves to 362 while
    // the frame is shown.
    codeFrame->setGeometry(4, y + 102, 184, 130);
    codeCaption = AddLabel(codeFrame, "标签20", QString(), QRect(6, 4, 172, 18));
    codeText = AddTextBox(codeFrame, "编辑框838", QRect(6, 24, 172, 100));
    codeText->setReadOnly(true);
    codeText->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    changePicture = new QPushButton(QStringLiteral("更换图片"), page);
    changePicture->setObjectName(QStringLiteral("按钮888"));
    changePicture->setAutoDefault(false);
    changePicture->setGeometry(50, kPlainButtonTop, 92, 24);
}

void PropertyPanel::BuildShapePage(QWidget* page)
{
    const int y = kPageTop;
    AddCaption(page, QStringLiteral("图形类型:"), QRect(6, y, 62, 22));
    shapeKind = AddChoice(page, "组合框8", {QStringLiteral("圆形"), QStringLiteral("矩形"), QStringLiteral("三角形")},
                          QRect(70, y, 116, 22));
    AddCaption(page, QStringLiteral("图形颜色:"), QRect(6, y + 28, 62, 22));
    shapeColour = AddColourPicker(page, "颜色选择器3", QRect(70, y + 30, 40, 18), 0);
    AddCaption(page, QStringLiteral("透明度:"), QRect(6, y + 56, 62, 22));
    shapeAlpha = new QScrollBar(Qt::Horizontal, page);
    shapeAlpha->setObjectName(QStringLiteral("横向滚动条3"));
    // This bar uses the same 1..255 range and steps as the dialog's alpha bar.
    shapeAlpha->setRange(1, 255);
    shapeAlpha->setSingleStep(1);
    shapeAlpha->setPageStep(10);
    shapeAlpha->setValue(255);
    shapeAlpha->setGeometry(70, y + 59, 116, 16);

    padCaption = AddLabel(page, "标签1", QStringLiteral("外形"), QRect(6, y + 90, 40, 22));
    // The 3 x 3 pad, digits clockwise from the top-left; the preview in the middle.
    struct Cell {
        const char* name;
        int column, row;
    };
    // The names by digit are 1, 2, 3 across the top, 4 on the right, 7, 8, 9 along the bottom from
    // right to left, and 6 on the left.
    static const Cell kCells[8] = {{"按钮1", 0, 0}, {"按钮2", 1, 0}, {"按钮3", 2, 0}, {"按钮4", 2, 1},
                                   {"按钮7", 2, 2}, {"按钮8", 1, 2}, {"按钮9", 0, 2}, {"按钮6", 0, 1}};
    const QPoint padOrigin(70, y + 88);
    auto cellPlace = [padOrigin](int column, int row) {
        // Cells are 18 x 17 apart, which leaves 2-pixel gaps: digit 5 (按钮7, cell 2, 2) lands at
        // (106, y + 122).
        return padOrigin + QPoint(column * (kPadCellWidth + 2), row * (kPadCellHeight + 2));
    };
    for (int digit = 1; digit <= 8; ++digit) {
        const Cell& cell = kCells[digit - 1];
        auto* button = new PadButton(QString::fromUtf8(cell.name), digit, page);
        button->move(cellPlace(cell.column, cell.row));
        padButtons[size_t(digit - 1)] = button;
    }
    padPreview = new QLabel(page);
    padPreview->setObjectName(QStringLiteral("图片框22"));
    // The preview takes the middle cell, which no button uses.
    padPreview->setGeometry(QRect(cellPlace(1, 1), QSize(kPadCellWidth, kPadCellHeight)));
}

void PropertyPanel::FillFontList()
{
    // Signals are blocked so clearing and refilling emit no index changes; if 新宋体 is not
    // installed, the first family stays selected.
    const QSignalBlocker block(fontList);
    fontList->clear();
    fontList->addItems(InstalledFontFamilies());
    SelectItem(fontList, QStringLiteral("新宋体"));
}

void PropertyPanel::SetContentText(const QString& content)
{
    // The raw text is kept so ContentText returns the stored "\r\n" breaks, while the box shows
    // "\n".
    content_ = content;
    contentBox->setPlainText(ShownText(content));
}

void PropertyPanel::ShowPad(bool shown)
{
    for (QAbstractButton* button : padButtons)
        button->setVisible(shown);
    padPreview->setVisible(shown);
    padCaption->setVisible(shown);
}

void PropertyPanel::ShowPadPreview(int digit)
{
    // An out-of-range digit, such as the 0 KindDigit returns for a kind without a digit, keeps the
    // previous picture.
    if (digit < 1 || digit > 8)
        return;
    padPreview->setPixmap(QPixmap::fromImage(DrawPadPicture(digit)));
}

void PropertyPanel::ShowNothing()
{
    pages->setCurrentIndex(BlankPage);
}

void PropertyPanel::ShowElement(const CardElement& element, bool nested)
{
    // The menu item is hidden for every element, and only ShowPicture shows it again.
    if (effectsMenu_)
        effectsMenu_->setVisible(false);
    switch (ClassifyKind(element.Kind)) {
        case ElementFamily::Text: ShowText(element, nested); break;
        case ElementFamily::Picture: ShowPicture(element); break;
        case ElementFamily::Shape: ShowShape(element); break;
        // An unknown family keeps whatever page was showing, but a full refresh still writes the
        // outer boxes.
        case ElementFamily::Unknown: break; // the page stays
    }
    // A nested refresh stops here, so the outer boxes, shape colour and alpha keep their values.
    if (nested)
        return;
    topBox->setText(QString::number(element.Rect.Top));
    leftBox->setText(QString::number(element.Rect.Left));
    heightBox->setText(QString::number(element.Rect.Height));
    widthBox->setText(QString::number(element.Rect.Width));
    typeBox->setText(KindHead(element.Kind));
    // These are written for every family, not only shapes; only the alpha bar has its signals
    // blocked.
    shapeColour->SetColour(element.Colour);
    const QSignalBlocker block(shapeAlpha);
    shapeAlpha->setValue(element.Opacity);
}

void PropertyPanel::ShowText(const CardElement& element, bool nested)
{
    pages->setCurrentIndex(TextPage);
    if (!nested) {
        textColour->SetColour(element.Colour);
        SetContentText(element.Content);
        switch (AlignmentFromData(element.Data)) {
            case TextAlignment::Left: alignment[0]->setChecked(true); break;
            case TextAlignment::Centre: alignment[1]->setChecked(true); break;
            case TextAlignment::Right: alignment[2]->setChecked(true); break;
            case TextAlignment::Invalid: break; // the radios stay as they were
        }
        fontSizeBox->setText(QString::number(element.FontSize));
    }
    // Each combo goes back to its first item, so a value not in the list falls back to item 0
    // instead of keeping the previous element's choice.
    for (QComboBox* combo : {fontStyle, textType, fontList}) {
        const QSignalBlocker block(combo);
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(fontStyle);
        SelectItem(fontStyle, element.FontStyle);
    }
    {
        const QSignalBlocker block(textType);
        SelectItem(textType, element.Category);
    }
    {
        const QSignalBlocker block(fontList);
        // There are two tries: 新宋体 first, then the element's font, so an uninstalled font shows
        // 新宋体 if that font is installed.
        SelectItem(fontList, QStringLiteral("新宋体"));
        SelectItem(fontList, element.FontName);
    }
    // The blockers last to the end of the function, so setting the boxes emits no toggles.
    const QSignalBlocker blockStrike(strikeout);
    const QSignalBlocker blockUnder(underline);
    strikeout->setChecked(element.Strikeout);
    underline->setChecked(element.Underline);
}

void PropertyPanel::ShowPicture(const CardElement& element)
{
    pages->setCurrentIndex(PicturePage);
    if (effectsMenu_)
        effectsMenu_->setVisible(true);
    {
        // The labels are set afterwards from the sliders, which hold the clamped values, so an
        // opacity of 255 shows as 100.
        const QSignalBlocker blockOpacity(opacitySlider);
        const QSignalBlocker blockRotation(rotationSlider);
        opacitySlider->setValue(element.Opacity);
        rotationSlider->setValue(element.Rotation);
    }
    opacityValue->setText(QString::number(opacitySlider->value()));
    rotationValue->setText(QString::number(rotationSlider->value()));
    // QR data is tested before barcode data, so content that passes both checks is described as a
    // QR code.
    if (IsQrElementData(element.Content) || IsBarcodeElementData(element.Content)) {
        const bool qr = IsQrElementData(element.Content);
        codeFrame->show();
        codeCaption->setText(qr ? QStringLiteral("二维码信息:") : QStringLiteral("条形码信息:"));
        codeText->setPlainText(
            ShownText(qr ? DescribeQrElement(element.Content) : DescribeBarcodeElement(element.Content)));
        changePicture->move(changePicture->x(), kCodeButtonTop);
    } else {
        codeFrame->hide();
        changePicture->move(changePicture->x(), kPlainButtonTop);
    }
}

void PropertyPanel::ShowShape(const CardElement& element)
{
    pages->setCurrentIndex(ShapePage);
    const QString shape = KindShapeCharacter(element.Kind);
    const QSignalBlocker block(shapeKind);
    // Ellipse and rectangle hide the pad; any other shape character leaves the combo and the pad
    // as they were.
    if (shape == QStringLiteral("正")) {
        shapeKind->setCurrentIndex(1);
        ShowPad(false);
    } else if (shape == QStringLiteral("圆")) {
        shapeKind->setCurrentIndex(0);
        ShowPad(false);
    } else if (shape == QStringLiteral("三")) {
        ShowPad(true);
        shapeKind->setCurrentIndex(2);
        // The preview follows the kind's digit, or keeps its picture when the digit is 0.
        ShowPadPreview(KindDigit(element.Kind));
    }
}
