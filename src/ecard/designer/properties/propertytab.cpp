/*
 * Base for the property tabs, plus helpers they share. It finds the tab control a tab sits in,
 * checks a typed font size against 1..500 and reads a field's leading number. It also converts
 * multi-line text between the box's "\n" and the stored "\r\n", and fills or chooses items in
 * combo boxes.
 */
#include "ecard/designer/properties/propertytab.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "ecard/designer/designergeometry.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

PropertyTab::PropertyTab(int kindNumber, QWidget* parent) : QWidget(parent), kind_(kindNumber) {}

QWidget* PropertyTab::Frame()
{
    // The search starts at the parent, so a tab inside no QTabWidget gets itself back, which
    // callers test by comparing with this.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(above))
            return tabs;
    }
    return this;
}

bool PropertyTab::FontSizeInBounds(const QLineEdit* size)
{
    // FieldNumber gives 0 for a field without a number, which is below kFontSizeMin and so
    // refused.
    const int value = FieldNumber(size);
    if (value >= kFontSizeMin && value <= kFontSizeMax)
        return true;
    ShowMessage(QStringLiteral("文本大小应在1到500之间"), QStringLiteral("提示"), this);
    return false;
}

int FieldNumber(const QLineEdit* field)
{
    return int(LeadingNumber(field->text()));
}

QString StoredLines(const QPlainTextEdit* box)
{
    // QPlainTextEdit separates lines with "\n"; each becomes "\r\n", so "a\nb" is stored as
    // "a\r\nb".
    return box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString ShownLines(const QString& stored)
{
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void FillFontList(QComboBox* box)
{
    box->clear();
    box->addItems(InstalledFontFamilies());
    // Index 0 is chosen first, so without 新宋体 the first family in the list stays chosen.
    box->setCurrentIndex(0);
    SelectText(box, QStringLiteral("新宋体"));
}

void SelectText(QComboBox* box, const QString& text)
{
    const int item = box->findText(text, Qt::MatchExactly);
    if (item >= 0)
        box->setCurrentIndex(item);
}
