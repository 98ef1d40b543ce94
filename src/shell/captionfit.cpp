#include "shell/captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

constexpr qreal kSmallestCaptionPoints = 7;
constexpr int kSmallestCaptionPixels = 9;
// The least space between a caption's text and the control it names.
constexpr int kCaptionGap = 3;

// The text of a one-line caption, or a null string for anything else (a picture,
// rich or wrapped text, a button that is no radio button or check box).
QString CaptionText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const QString text = label->text();
        if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            return QString();
        return text;
    }
    if (qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget))
        return static_cast<const QAbstractButton*>(widget)->text();
    return QString();
}

// The width the caption's text may take: its text area, inside its parent and short
// of any control beside it on the side the text runs toward, with a small gap.
int CaptionRoom(const QWidget* widget)
{
    QRect area;
    bool towardLeft = false;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        const int indent = std::max(label->indent(), 0);
        const int margin = label->margin();
        area = label->contentsRect().adjusted(margin + indent, margin, -margin, -margin);
        towardLeft = label->alignment() & Qt::AlignRight;
    } else {
        const auto* button = static_cast<const QAbstractButton*>(widget);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto element =
            qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
        area = button->style()->subElementRect(element, &option, button);
    }
    area.translate(widget->pos());
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return area.width();
    area &= parent->rect();
    for (const QObject* object : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(object);
        // A frame or picture the caption lies on is no neighbour.
        if (!sibling || sibling == widget || sibling->isHidden() || sibling->geometry().contains(widget->geometry()))
            continue;
        const QRect beside = sibling->geometry();
        if (beside.top() > area.bottom() || beside.bottom() < area.top())
            continue;
        if (!towardLeft && beside.left() > area.left() && beside.left() <= area.right() + kCaptionGap)
            area.setRight(beside.left() - 1 - kCaptionGap);
        if (towardLeft && beside.right() < area.right() && beside.right() >= area.left() - kCaptionGap)
            area.setLeft(beside.right() + 1 + kCaptionGap);
    }
    return area.width();
}

int CaptionWidth(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// One step smaller; false at the smallest size.
bool ShrinkCaptionFont(QFont& font)
{
    if (font.pixelSize() > 0) {
        if (font.pixelSize() <= kSmallestCaptionPixels)
            return false;
        font.setPixelSize(font.pixelSize() - 1);
        return true;
    }
    if (font.pointSizeF() <= kSmallestCaptionPoints)
        return false;
    font.setPointSizeF(std::max(kSmallestCaptionPoints, font.pointSizeF() - 0.5));
    return true;
}

void FitCaption(QWidget* widget)
{
    // A caption cut short before keeps its whole text aside.
    const QString shortened = widget->property("shortenedCaption").toString();
    QString text = CaptionText(widget);
    if (!shortened.isEmpty() && text == shortened)
        text = widget->property("wholeCaption").toString();
    const QWidget* parent = widget->parentWidget();
    if (text.isEmpty() || (parent && parent->layout()))
        return;
    const int room = CaptionRoom(widget);
    QFont font = widget->font();
    if (CaptionWidth(font, text) <= room)
        return;
    while (CaptionWidth(font, text) > room && ShrinkCaptionFont(font)) {
    }
    widget->setFont(font);
    if (CaptionWidth(font, text) <= room || text.contains(QLatin1Char('\n')))
        return;
    const QString cut = QFontMetrics(font).elidedText(text, Qt::ElideRight, room);
    widget->setProperty("wholeCaption", text);
    widget->setProperty("shortenedCaption", cut);
    if (widget->toolTip().isEmpty())
        widget->setToolTip(text);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(cut);
    else
        static_cast<QAbstractButton*>(widget)->setText(cut);
}

// Fits the captions of the window it watches whenever that window is shown.
class CaptionFitter : public QObject {
public:
    explicit CaptionFitter(QWidget* window) : QObject(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            for (QWidget* child : static_cast<QWidget*>(watched)->findChildren<QWidget*>())
                FitCaption(child);
        return false;
    }
};

} // namespace

void FitCaptions(QWidget* window)
{
    if (window->property("captionsFitted").toBool())
        return;
    window->setProperty("captionsFitted", true);
    window->installEventFilter(new CaptionFitter(window));
}
