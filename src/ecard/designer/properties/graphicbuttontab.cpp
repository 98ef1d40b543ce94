/*
 * Lets the user set a graphic button's title and font and pick one of the face sets in gFaceSets.
 * Every change re-renders the three faces from the source images in gButtonFaces, with the title
 * drawn on them. The rendered PNG bytes sit in each preview label's "picture" property, which
 * Apply hands to the button, while the source faces go into the record. gFaceSetIndex counts sets
 * from 1, and boardSize_ holds the size of the last face rendered, which sizes the button.
 */
#include "ecard/designer/properties/graphicbuttontab.h"

#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "document/textboard.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/facesets.h"
#include "ecard/designer/state.h"
#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "shell/colourpopup.h"
#include "shell/namedcontrols.h"
#include "shell/windowlook.h"

GraphicButtonPropertyTab::GraphicButtonPropertyTab(QWidget* parent)
    : PropertyTab(int(ComponentKind::GraphicButton), parent)
{
    AddCaption(this, QStringLiteral("标题:"), {6, 4, 36, 20});
    title_ = AddField(this, "编辑框3", {42, 4, 120, 20});
    AddCaption(this, QStringLiteral("字体:"), {172, 4, 36, 20});
    font_ = AddChoice(this, "组合框6", {}, {208, 4, 140, 20});
    FillFontList(font_);
    AddCaption(this, QStringLiteral("文本大小:"), {6, 28, 56, 20});
    size_ = AddNumberField(this, "编辑框2", {62, 28, 36, 20}, QStringLiteral("9"));
    AddCaption(this, QStringLiteral("文本颜色:"), {106, 28, 56, 20});
    colour_ = AddColourPicker(this, "颜色选择器1", {162, 30, 30, 16}, 0);
    AddCaption(this, QStringLiteral("字体类型:"), {200, 28, 56, 20});
    style_ = AddChoice(this, "组合框1", FontStyleWords(), {256, 28, 92, 20});
    strikeout_ = AddCheck(this, "选择框4", QStringLiteral("删除线"), {6, 50, 64, 18});
    underline_ = AddCheck(this, "选择框3", QStringLiteral("下划线"), {72, 50, 64, 18});

    auto* previousGroup = PlaceNamed(new QGroupBox(this), "分组框7", {4, 70, 26, 58});
    auto* previous = AddCommandButton(previousGroup, "超级按钮4", QStringLiteral("<"), {2, 14, 22, 38});
    const char* groups[] = {"正常样式", "点燃样式", "按下样式"};
    const char* groupNames[] = {"分组框3", "分组框4", "分组框5"};
    const char* boxes[] = {"图片框1", "图片框2", "图片框3"};
    for (int i = 0; i < 3; ++i) {
        auto* group =
            PlaceNamed(new QGroupBox(QString::fromUtf8(groups[i]), this), groupNames[i], {34 + i * 98, 70, 94, 58});
        faces_[i] = PlaceNamed(new QLabel(group), boxes[i], {4, 16, 86, 38});
        faces_[i]->setAlignment(Qt::AlignCenter);
    }
    auto* nextGroup = PlaceNamed(new QGroupBox(this), "分组框8", {330, 70, 24, 58});
    auto* next = AddCommandButton(nextGroup, "超级按钮2", QStringLiteral(">"), {1, 14, 22, 38});

    // These signals are emitted on user action only; activated, textEdited and clicked are not
    // emitted when Load sets the fields from code.
    connect(font_, &QComboBox::activated, this, &GraphicButtonPropertyTab::RenderButtonFaces);
    connect(style_, &QComboBox::activated, this, &GraphicButtonPropertyTab::RenderButtonFaces);
    connect(size_, &QLineEdit::textEdited, this, &GraphicButtonPropertyTab::RenderButtonFaces);
    connect(strikeout_, &QCheckBox::clicked, this, &GraphicButtonPropertyTab::RenderButtonFaces);
    connect(underline_, &QCheckBox::clicked, this, &GraphicButtonPropertyTab::RenderButtonFaces);
    connect(title_, &QLineEdit::textEdited, this, &GraphicButtonPropertyTab::ValidateButtonTitle);
    connect(previous, &QPushButton::clicked, this, &GraphicButtonPropertyTab::ShowPreviousFaceSet);
    connect(next, &QPushButton::clicked, this, &GraphicButtonPropertyTab::ShowNextFaceSet);
    connect(colour_, &ColourPicker::colourPicked, this, &GraphicButtonPropertyTab::RenderButtonFaces);
}

void GraphicButtonPropertyTab::Load(const CardComponent& record)
{
    const ComponentControl* control = record.Control();
    if (!control)
        return;
    title_->setText(control->Tag());
    // When the record's face is not in the list, the font list keeps its current choice.
    SelectText(font_, record.font.face);
    // The record's three source faces become the shared gButtonFaces that the previews and the
    // face-set buttons work on.
    gButtonFaces = {record.normalFace, record.hotFace, record.pressedFace};
    strikeout_->setChecked(record.font.strikeout);
    underline_->setChecked(record.font.underline);
    style_->setCurrentText(FontStyleWord(record.font.bold, record.font.italic));
    colour_->SetColour(record.textColour);
    size_->setText(QString::number(record.font.size));
    // Renders once after all fields are set, since setting them from code triggered no handler.
    RenderButtonFaces();
}

bool GraphicButtonPropertyTab::Check()
{
    // Only the size is checked; semicolons are already stripped from the title as it is typed.
    return FontSizeInBounds(size_);
}

void GraphicButtonPropertyTab::Apply(CardComponent& record, ComponentControl* control, bool)
{
    auto* button = qobject_cast<GraphicButtonControl*>(control);
    if (!button)
        return;
    button->SetTag(title_->text());
    // These are the rendered faces as PNG, title included, or empty where rendering gave a null
    // image.
    const QByteArray normal = faces_[0]->property("picture").toByteArray();
    button->SetPictures(normal, faces_[1]->property("picture").toByteArray(),
                        faces_[2]->property("picture").toByteArray());
    // Without faces the button keeps a plain face of the prototype's size.
    const QSize size = normal.isEmpty() || boardSize_.isEmpty() ? QSize(80, 26) : boardSize_;
    // boardSize_ comes from the last face rendered, the pressed one, so that face decides the
    // button's size.
    button->SetRect(QRect(button->pos(), size));
    record.font.face = font_->currentText();
    record.normalFace = gButtonFaces[0];
    record.hotFace = gButtonFaces[1];
    record.pressedFace = gButtonFaces[2];
    record.font.strikeout = strikeout_->isChecked();
    record.font.underline = underline_->isChecked();
    QFont style;
    // Bold and italic change only when ApplyFontStyleWord accepts the chosen word; otherwise the
    // record keeps its old values.
    if (ApplyFontStyleWord(style_->currentText(), style)) {
        record.font.bold = style.bold();
        record.font.italic = style.italic();
    }
    record.textColour = colour_->Colour();
    // The stored size is the typed number itself, not the clamped one FaceFont uses for the
    // previews.
    record.font.size = FieldNumber(size_);
}

QFont GraphicButtonPropertyTab::FaceFont() const
{
    QFont font(font_->currentText());
    // Clamped to 1..500 so that a size typed halfway, such as "0" or "900", still renders a
    // preview; Check refuses such values at 确认.
    font.setPointSize(qBound(kFontSizeMin, FieldNumber(size_), kFontSizeMax));
    font.setUnderline(underline_->isChecked());
    font.setStrikeOut(strikeout_->isChecked());
    ApplyFontStyleWord(style_->currentText(), font);
    return font;
}

QByteArray GraphicButtonPropertyTab::RenderButtonFace(const QByteArray& face)
{
    const QImage rendered = RenderFaceImage(face, {title_->text(), FaceFont(), ColourFromBgr(colour_->Colour())});
    // Every render overwrites boardSize_ and emits boardResized, so one RenderButtonFaces emits it
    // three times and leaves the size of the last face.
    boardSize_ = rendered.size();
    emit boardResized(boardSize_);
    return rendered.isNull() ? QByteArray() : ImageToBytes(rendered, "PNG");
}

void GraphicButtonPropertyTab::RenderButtonFaces()
{
    for (int i = 0; i < 3; ++i) {
        const QByteArray bytes = RenderButtonFace(gButtonFaces[size_t(i)]);
        // The bytes are kept on the label so Apply can take the face without rendering again.
        faces_[i]->setProperty("picture", bytes);
        // The preview keys magenta out, as the button does.
        QPixmap preview = QPixmap::fromImage(ImageFromOwnBytes(bytes));
        // Empty bytes give a null pixmap, which clears the label without a mask.
        if (!preview.isNull())
            preview.setMask(
                QBitmap::fromImage(preview.toImage().createMaskFromColor(QColor(255, 0, 255).rgb(), Qt::MaskInColor)));
        faces_[i]->setPixmap(preview);
    }
}

void GraphicButtonPropertyTab::CollectFaceSets(const QString& root)
{
    // Appends without touching gFaceSetIndex, so calls for several roots build one list.
    gFaceSets << FaceSetFolders(root);
}

void GraphicButtonPropertyTab::LoadFaceSet()
{
    // gFaceSetIndex is 1-based, so set 1 is gFaceSets[0]; its faces are read as files 1 to 3,
    // which are normal, hot and pressed.
    const QString folder = gFaceSets[gFaceSetIndex - 1];
    for (int i = 0; i < 3; ++i)
        gButtonFaces[size_t(i)] = ReadFaceFile(folder, i + 1);
    RenderButtonFaces();
}

void GraphicButtonPropertyTab::ShowNextFaceSet()
{
    // Stops at the last set: with 4 sets, an index of 4 stays 4.
    if (gFaceSetIndex + 1 > gFaceSets.size())
        return;
    ++gFaceSetIndex;
    LoadFaceSet();
}

void GraphicButtonPropertyTab::ShowPreviousFaceSet()
{
    // Stops at the first set; an index of 0 or 1 is left as it is.
    if (gFaceSetIndex < 2)
        return;
    --gFaceSetIndex;
    LoadFaceSet();
}

void GraphicButtonPropertyTab::ValidateButtonTitle()
{
    const QString title = title_->text();
    if (title.contains(QLatin1Char(';'))) {
        ShowMessage(QStringLiteral("请确认文本内容中没有包含分号;"), QStringLiteral("message"), this);
        // Removes every ';' from a copy; setText does not emit textEdited, so this handler does
        // not run again.
        title_->setText(QString(title).remove(QLatin1Char(';')));
    }
    // Renders even when nothing was removed, so each typed character updates the previews.
    RenderButtonFaces();
}
