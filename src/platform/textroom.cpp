#include "platform/textroom.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <QStyledItemDelegate>

namespace {

// The glyphs that reach lowest in the faces the program shows: the underscore, the
// Latin letters with tails, brackets and punctuation, and the full-width punctuation
// of Chinese text.
const QString kLowGlyphs = QStringLiteral("_gjpqyQ,;()[]{}|/@$，；（）【】《》「」");

// The room of a title bar's icon and buttons, in lines of the window's font.
constexpr int kTitleBarRoomLines = 10;

int InkBeyondDescent(const QFont& font)
{
    return InkDescent(font) - QFontMetrics(font).descent();
}

// Qt's item delegate with rows tall enough for the ink under the text's descent: the
// text of a row stays centred, so the row grows by that ink on both sides.
class LegibleRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (item.text.isEmpty())
            return size;
        const bool besideDecoration = item.decorationPosition == QStyleOptionViewItem::Left ||
                                      item.decorationPosition == QStyleOptionViewItem::Right;
        if (besideDecoration)
            size.setHeight(qMax(size.height(),
                                QFontMetrics(item.font).height() + 2 * InkBeyondDescent(item.font)));
        else
            size.rheight() += 2 * InkBeyondDescent(item.font); // text under or over its icon
        return size;
    }
};

} // namespace

int InkDescent(const QFont& font)
{
    const QFontMetrics metrics(font);
    // tightBoundingRect's bottom is the lowest row of ink, the baseline's row being 0.
    return qMax(metrics.descent(), metrics.tightBoundingRect(kLowGlyphs).bottom() + 1);
}

int LegibleLineHeight(const QFont& font)
{
    return QFontMetrics(font).height() + 2 * InkBeyondDescent(font);
}

void KeepRowsLegible(QAbstractItemView* view)
{
    QAbstractItemDelegate* delegate = view->itemDelegate();
    if (delegate && delegate->metaObject() != &QStyledItemDelegate::staticMetaObject)
        return; // a delegate of its own (ours already, or one that sizes its rows itself)
    view->setItemDelegate(new LegibleRowDelegate(view));
    if (delegate && delegate->parent() == view)
        delegate->deleteLater();
}

void KeepLastLineLegible(QLabel* label)
{
    const int room = 2 * InkBeyondDescent(label->font());
    if (room > 0)
        label->setMinimumHeight(label->height() + room);
}

int TitleBarWidth(const QString& title, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + kTitleBarRoomLines * metrics.height();
}
