#include "ecard/designer/creation.h"

#include <QFontMetrics>
#include <cmath>

#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/propertiesdialog.h"
#include "platform/bounds.h"
#include "platform/colour.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/textpropertiesdialog.h"

QByteArray CreatedMarker()
{
    return QByteArray(1, '\x01');
}

QSize FitPictureToWindow(QSize natural, QSize window)
{
    double w = natural.width();
    double h = natural.height();
    const double wc = window.width();
    const double hc = window.height();
    if (wc <= 0 || hc <= 0)
        return natural;
    if (w >= wc || h >= hc) {
        const double r = w >= h ? w / wc : h / hc;
        w = std::trunc(w / r);
        h = std::trunc(h / r);
    }
    return {int(w), int(h)};
}

int NextComponentNumber(const QList<CardComponent>& others, int kindNumber)
{
    QList<int> used;
    for (const CardComponent& record : others) {
        const QStringList parts = record.name.split(QLatin1Char(':'));
        if (parts.size() >= 2 && KindFromCaption(parts[0]) == kindNumber)
            used << int(std::trunc(LeadingNumber(parts[1])));
    }
    int n = 1;
    while (used.contains(n))
        ++n;
    return n;
}

void NameNewestComponent(int kindNumber)
{
    if (gComponents.isEmpty())
        return;
    const int n = NextComponentNumber(gComponents.mid(0, gComponents.size() - 1), kindNumber);
    gComponents.last().name = KindCaption(kindNumber) + QLatin1Char(':') + QString::number(n);
}

QSize MeasureLabel(const QString& content, const QFont& font)
{
    const QFontMetrics metrics(font);
    if (content.isEmpty())
        return {metrics.horizontalAdvance(content), 0};
    const QStringList lines = content.split(QStringLiteral("\r\n"));
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return {width, int(lines.size()) * metrics.height()};
}

QFont FontFromTextStyle(const TextStyle& style, QFont font)
{
    font.setFamily(style.fontName);
    font.setPointSize(qBound(kFontSizeMin, style.fontSize, kFontSizeMax));
    ApplyFontStyleWord(style.fontStyle, font);
    font.setStrikeOut(style.strikeout != 0);
    font.setUnderline(style.underline != 0);
    return font;
}

namespace {

// A label's text from the text dialog, when the dialog was confirmed.
bool LabelTextRefused(QWidget* parent)
{
    return gTextDialogConfirmed == 1 && TextLengthRefused(gTextDialogResult.content, parent);
}

bool TextSizeRefused(QWidget* parent)
{
    if (gTextDialogResult.fontSize >= kFontSizeMin && gTextDialogResult.fontSize <= kFontSizeMax)
        return false;
    ShowMessage(QStringLiteral("文本大小应在1到500之间"), QStringLiteral("提示"), parent);
    return true;
}

// Branch "1": a picture from the picture sources. False when nothing was made.
bool CreatePicture(ECardDesignerWindow* designer)
{
    gDialogBytes.clear();
    gDialogText.clear();
    {
        PictureSourceDialog dialog(designer);
        RunModal(dialog);
    }
    if (gDialogBytes.isEmpty())
        return false;
    const QSize natural = ImageSizeFromBytes(gDialogBytes);
    if (!natural.isValid() || natural.isEmpty()) {
        ShowMessage(QStringLiteral("所选图片无法读取"), QStringLiteral("提示"), designer);
        gDialogBytes.clear();
        return false;
    }
    const QSize size = FitPictureToWindow(natural, designer->Surface()->OuterSize());
    auto* picture = static_cast<PictureBoxControl*>(designer->Surface()->ClonePrototype(int(ComponentKind::Picture)));
    picture->SetRect(QRect(QPoint(0, 0), size));
    picture->SetTag(gDialogText);
    picture->SetPicture(gDialogBytes);
    CardComponent record;
    record.control = picture;
    gComponents.append(record);
    gDialogBytes = CreatedMarker();
    designer->AskPageOfNewestComponent();
    gDialogBytes = CreatedMarker();
    return true;
}

// Branch "2": a text label from the text dialog.
bool CreateTextLabel(ECardDesignerWindow* designer)
{
    gDialogBytes.clear();
    gTextDialogConfirmed = 0;
    RunTextPropertiesDialog(designer);
    if (gDialogBytes.isEmpty())
        return false;
    gDialogBytes.clear();
    if ((gTextDialogConfirmed == 1 && TextSizeRefused(designer)) || LabelTextRefused(designer))
        return false;
    auto* label = static_cast<TextLabelControl*>(designer->Surface()->ClonePrototype(int(ComponentKind::Text)));
    if (gTextDialogConfirmed == 1) {
        const QFont font = FontFromTextStyle(gTextDialogResult, label->font());
        designer->MeasureBoard()->setFont(font);
        label->SetRect(QRect(QPoint(0, 0), MeasureLabel(gTextDialogResult.content, designer->MeasureBoard()->font())));
        label->setFont(font);
        label->SetCaption(gTextDialogResult.content);
        label->SetTextColour(gTextDialogResult.colour);
    }
    CardComponent record;
    record.control = label;
    gComponents.append(record);
    designer->AskPageOfNewestComponent();
    gDialogBytes = CreatedMarker();
    return true;
}

} // namespace

bool TextSizeOutOfBounds(QWidget* parent)
{
    return TextSizeRefused(parent) || LabelTextRefused(parent);
}

bool TextLengthRefused(const QString& text, QWidget* parent)
{
    if (text.size() <= kMostStoredTextChars)
        return false;
    ShowMessage(QStringLiteral("文字不能超过%1个字符").arg(kMostStoredTextChars), QStringLiteral("提示"), parent);
    return true;
}

bool ComponentCountRefused(QWidget* parent)
{
    if (gComponents.size() < kMostCardComponents)
        return false;
    ShowMessage(QStringLiteral("一张名片最多有%1个组件,不能再添加").arg(kMostCardComponents), QStringLiteral("提示"),
                parent);
    return true;
}

void CreateComponent(const QString& kindCode)
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    const int kind = KindNumberFromCode(kindCode);
    if (!designer || !designer->Surface() || kind == 0 || ComponentCountRefused(designer))
        return;
    if (kind == int(ComponentKind::Picture)) {
        if (!CreatePicture(designer))
            return;
    } else if (kind == int(ComponentKind::Text)) {
        if (!CreateTextLabel(designer))
            return;
    } else {
        gDialogBytes.clear();
        gDialogText = KindDialogTab(kind);
        RunComponentPropertiesDialog(
            {designer, designer->Surface(), [designer] { designer->AskPageOfNewestComponent(); }, {}});
        gDialogText.clear();
    }
    if (gDialogBytes == CreatedMarker() && !gComponents.isEmpty()) {
        CardComponent& newest = gComponents.last();
        newest.kind = kindCode;
        newest.serialId = 1;
        NameNewestComponent(kind);
        designer->SelectComponent(int(gComponents.size()));
    }
    gDialogBytes.clear();
    designer->ShowCurrentPageComponents();
    designer->ShowSelection();
}
