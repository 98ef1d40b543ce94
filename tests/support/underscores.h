#pragma once
// Whether the underscore of a name shows where the program draws it. Qt's item
// views clip a row's text to the row and a label's to the label, so an underscore
// that falls outside is not drawn at all: the same text with a space in its place
// then draws the very same pixels.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QModelIndex>
#include <QString>
#include <QWidget>

// The picture of one row of view as it is shown.
inline QImage RowPicture(QAbstractItemView& view, const QModelIndex& index)
{
    view.doItemsLayout();
    return view.viewport()->grab(view.visualRect(index)).toImage();
}

// The rows from the top of a line of font down to the lowest row of its underscore:
// its ascent, then the rows under the baseline down to the underscore's ink (Qt's
// tight bound counts the first row under the baseline as 0).
inline int UnderscoreReach(const QFont& font)
{
    const QFontMetrics metrics(font);
    return metrics.ascent() + metrics.tightBoundingRect(QStringLiteral("_")).bottom() + 1;
}

// The rows of a view showing a name with an underscore and the same name with a
// space: the underscore shows, and the row holds the line down to its underscore.
inline void ExpectUnderscoreShown(QAbstractItemView& view, const QModelIndex& underscored, const QModelIndex& spaced,
                                  const char* what)
{
    ASSERT_TRUE(underscored.isValid() && spaced.isValid()) << what;
    const QImage withUnderscore = RowPicture(view, underscored);
    const QImage withSpace = RowPicture(view, spaced);
    ASSERT_EQ(withUnderscore.size(), withSpace.size()) << what;
    EXPECT_TRUE(withUnderscore != withSpace) << what << ": the underscore is cut off";
    EXPECT_GE(view.visualRect(underscored).height(), UnderscoreReach(view.font())) << what;
}

// The program's font for every control as long as it lives (start-up sets it).
class ScopedApplicationFont {
public:
    explicit ScopedApplicationFont(const QFont& font) : previous_(QApplication::font())
    {
        QApplication::setFont(font);
    }
    ~ScopedApplicationFont() { QApplication::setFont(previous_); }
    ScopedApplicationFont(const ScopedApplicationFont&) = delete;
    ScopedApplicationFont& operator=(const ScopedApplicationFont&) = delete;

private:
    QFont previous_;
};
