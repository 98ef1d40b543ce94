#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/creation.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/propertiesdialog.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "shell/colourpopup.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"

namespace {

constexpr int kPrototypeOfTab[] = {8, 9, 7, 6, 4, 5, 3};

int FieldNumber(const QLineEdit* field)
{
    return int(LeadingNumber(field->text()));
}

// A multi-line field's text as the card stores it, lines ending in "\r\n".
QString StoredLines(const QPlainTextEdit* box)
{
    return box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

bool InBounds(const QLineEdit* field, int low, int high)
{
    const int value = FieldNumber(field);
    return value >= low && value <= high;
}

} // namespace

QString ComponentPropertiesDialog::MailTargetText() const
{
    return JoinMailTarget({recipient_->text(), subject_->text(), StoredLines(body_)});
}

bool ComponentPropertiesDialog::FieldsInBounds()
{
    const QLineEdit* size = nullptr;
    switch (PropertiesTab(CurrentTab())) {
        case PropertiesTab::GraphicButton: size = faceSize_; break;
        case PropertiesTab::Hyperlink:
            if (!webLink_->isChecked() && TextLengthRefused(MailTargetText(), this))
                return false;
            size = linkSize_;
            break;
        case PropertiesTab::EditBox: return !TextLengthRefused(StoredLines(content_), this);
        case PropertiesTab::Button: size = buttonSize_; break;
        case PropertiesTab::ShapeBox:
            if (!InBounds(lineWidth_, 0, kLineWidthMax)) {
                ShowMessage(QStringLiteral("线条宽度应在0到100之间"), QStringLiteral("提示"), this);
                return false;
            }
            return true;
        default: return true;
    }
    if (!InBounds(size, kFontSizeMin, kFontSizeMax)) {
        ShowMessage(QStringLiteral("文本大小应在1到500之间"), QStringLiteral("提示"), this);
        return false;
    }
    return true;
}

void ComponentPropertiesDialog::CommitComponentProperties()
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    if (!designer || !designer->Surface() || !FieldsInBounds())
        return;
    const int tab = CurrentTab();
    CardComponent record;
    ComponentControl* control = nullptr;
    if (!editMode_) {
        control = designer->Surface()->ClonePrototype(kPrototypeOfTab[tab]);
        record.control = control;
    } else {
        record = gEditedComponent;
        control = record.Control();
        if (!control || control->KindNumber() != kPrototypeOfTab[tab])
            return;
    }
    switch (PropertiesTab(tab)) {
        case PropertiesTab::Browser: control->SetTag(browserAddress_->text()); break;
        case PropertiesTab::GraphicButton: {
            auto* button = static_cast<GraphicButtonControl*>(control);
            button->SetTag(faceTitle_->text());
            const QByteArray normal = faces_[0]->property("picture").toByteArray();
            button->SetPictures(normal, faces_[1]->property("picture").toByteArray(),
                                faces_[2]->property("picture").toByteArray());
            // Without faces the button keeps a plain face of the prototype's size.
            const QSize size = normal.isEmpty() || boardSize_.isEmpty() ? QSize(80, 26) : boardSize_;
            button->SetRect(QRect(button->pos(), size));
            record.font.face = faceFont_->currentText();
            record.normalFace = gButtonFaces[0];
            record.hotFace = gButtonFaces[1];
            record.pressedFace = gButtonFaces[2];
            record.font.strikeout = faceStrikeout_->isChecked();
            record.font.underline = faceUnderline_->isChecked();
            QFont style;
            if (ApplyFontStyleWord(faceStyle_->currentText(), style)) {
                record.font.bold = style.bold();
                record.font.italic = style.italic();
            }
            record.textColour = faceColour_->Colour();
            record.font.size = FieldNumber(faceSize_);
            break;
        }
        case PropertiesTab::Hyperlink: {
            auto* link = static_cast<HyperlinkControl*>(control);
            link->SetTitle(linkTitle_->text());
            link->SetTextColour(linkText_->Colour());
            link->SetBackColour(linkBack_->Colour());
            link->SetFontSize(FieldNumber(linkSize_));
            if (webLink_->isChecked()) {
                link->SetLinkKind(1);
                link->SetUrl(url_->text());
            } else {
                link->SetLinkKind(0);
                link->SetMailTarget(MailTargetText());
            }
            link->SetRect(QRect(link->pos(), QSize(80, 26)));
            break;
        }
        case PropertiesTab::ShapeBox: {
            auto* shape = static_cast<ShapeBoxControl*>(control);
            if (!editMode_)
                shape->SetRect(QRect(shape->pos(), QSize(120, 120)));
            const ShapeBoxControl* chosen = nullptr;
            for (int i = 0; i < 3; ++i) {
                if (sampleRadios_[i]->isChecked())
                    chosen = samples_[i];
            }
            if (chosen) {
                shape->SetFillColour(chosen->FillColour());
                shape->SetLineColour(chosen->LineColour());
                shape->SetLineEffect(chosen->LineEffect());
                shape->SetLineWidth(chosen->LineWidth());
                shape->SetLineStyle(chosen->LineStyle());
                shape->SetShape(chosen->Shape());
            }
            break;
        }
        case PropertiesTab::Button: {
            auto* button = static_cast<ButtonControl*>(control);
            if (!editMode_)
                button->SetRect(QRect(button->pos(), QSize(80, 60)));
            button->SetCaption(buttonCaption_->text());
            QFont font = button->font();
            font.setFamily(buttonFont_->currentText());
            font.setPointSize(FieldNumber(buttonSize_));
            ApplyFontStyleWord(buttonStyle_->currentText(), font);
            font.setStrikeOut(buttonStrikeout_->isChecked());
            font.setUnderline(buttonUnderline_->isChecked());
            button->setFont(font);
            break;
        }
        case PropertiesTab::EditBox: {
            auto* edit = static_cast<EditBoxControl*>(control);
            edit->SetReadOnly(true);
            edit->SetMultiLine(!singleLine_->isChecked());
            edit->SetContent(StoredLines(content_));
            edit->SetRect(QRect(edit->pos(), content_->size()));
            edit->SetScrollBars(content_->ScrollBars());
            break;
        }
        case PropertiesTab::Media: {
            auto* player = static_cast<MediaPlayerControl*>(control);
            player->SetDisplayMode(fullPlayer_->isChecked()   ? QStringLiteral("full")
                                   : miniPlayer_->isChecked() ? QStringLiteral("mini")
                                                              : QStringLiteral("none"));
            player->SetTag((autoplayOn_->isChecked() ? QStringLiteral("开启") : QStringLiteral("关闭")) +
                           mediaFile_->property("tag").toString());
            gDialogText.clear();
            break;
        }
    }
    gDialogBytes = CreatedMarker();
    accept();
    if (!editMode_) {
        gComponents.append(record);
        designer->AskPageOfNewestComponent();
    } else if (CardComponent* selected = ComponentAt(gSelectedComponent)) {
        *selected = record;
        designer->ShowSelection();
    }
}

// ---------------------------------------------------------------------------------

namespace {

void AdjustPicture(ECardDesignerWindow* designer, PictureBoxControl* picture)
{
    gDialogText = picture->Tag();
    gDialogBytes.clear();
    {
        PictureSourceDialog dialog(designer);
        RunModal(dialog);
    }
    if (gDialogBytes.isEmpty())
        return;
    if (ImageFromBytes(gDialogBytes).isNull()) {
        ShowMessage(QStringLiteral("所选图片无法读取"), QStringLiteral("提示"), designer);
        return;
    }
    picture->SetPicture(gDialogBytes);
    picture->SetTag(gDialogText);
}

void AdjustTextLabel(ECardDesignerWindow* designer, TextLabelControl* label)
{
    const QFont font = label->font();
    TextStyle& style = gTextDialogResult;
    style.content = label->Caption();
    style.fontName = font.family();
    style.fontSize = font.pointSize();
    style.colour = label->TextColour();
    style.fontStyle = FontStyleWord(font.bold(), font.italic());
    style.underline = font.underline() ? 1 : 0;
    style.strikeout = font.strikeOut() ? 1 : 0;
    RunTextPropertiesDialog(designer);
    // Written back after either answer: a cancel leaves the preloaded values.
    if (TextSizeOutOfBounds(designer))
        return;
    label->setFont(FontFromTextStyle(style, font));
    label->SetCaption(style.content);
    label->SetTextColour(style.colour);
}

} // namespace

void AdjustComponentProperties()
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    const CardComponent* selected = ComponentAt(gSelectedComponent);
    if (!designer || !selected)
        return;
    gEditExisting = 1;
    gEditedComponent = *selected;
    ComponentControl* control = selected->Control();
    const int kind = control ? control->KindNumber() : 0;
    if (control && kind == int(ComponentKind::Picture))
        AdjustPicture(designer, static_cast<PictureBoxControl*>(control));
    else if (control && kind == int(ComponentKind::Text))
        AdjustTextLabel(designer, static_cast<TextLabelControl*>(control));
    else if (control && kind >= 3 && kind <= 9)
        RunComponentPropertiesDialog(designer);
    gEditExisting = 0;
}
