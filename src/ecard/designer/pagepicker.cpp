/*
 * Asks for the newest component's page: the constructor lists one row per entry in gPageTabs, and
 * activating a row runs PickPage, which writes that row's page number into the last entry of
 * gComponents and accepts with Picked() true, so the caller can tell a choice from a plain close.
 */
#include "ecard/designer/pagepicker.h"

#include <QListWidget>

#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "platform/textroom.h"
#include "shell/windownames.h"

PagePickerDialog::PagePickerDialog(QWidget* parent)
    : ShapedDialog(kPagePickerDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("选择页面"), parent)
{
    setFont(SongFont(9));
    AddCloseBox(this);
    list_ = new QListWidget(this);
    KeepRowsLegible(list_);
    list_->setObjectName(QStringLiteral("超级列表框1"));
    list_->setGeometry(16, 75, 352, 163);
    connect(list_, &QListWidget::itemActivated, this, &PagePickerDialog::PickPage);
    FillPagePicker();
}

void PagePickerDialog::FillPagePicker()
{
    // The global gPageListIndex serves as the counter and ends one past the tab count.
    for (gPageListIndex = 1; gPageListIndex <= gPageTabs.size(); ++gPageListIndex) {
        auto* row = new QListWidgetItem(QStringLiteral("页面%1").arg(gPageListIndex), list_);
        row->setData(Qt::UserRole, gPageListIndex);
    }
}

void PagePickerDialog::PickPage()
{
    if (!gComponents.isEmpty()) {
        const QListWidgetItem* row = list_->currentItem();
        gComponents.last().page = row ? row->data(Qt::UserRole).toInt() : -1;
    }
    picked_ = true;
    accept();
}
