#include "platform/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const AskResponder& Asker()
{
    return AskResponderHook().Get();
}

const ModalResponder& Modal()
{
    return ModalResponderHook().Get();
}

bool Answered(const AskRequest& request, AskAnswer* answer)
{
    if (!Asker())
        return false;
    *answer = Asker()(request);
    return true;
}

QString QtFilter(const QString& filter)
{
    if (filter.isEmpty())
        return QString();
    QString patterns = filter;
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return QStringLiteral("(%1)").arg(patterns);
}

} // namespace

InstalledHook<AskResponder>& AskResponderHook()
{
    static InstalledHook<AskResponder>& hook = MakeHook<AskResponder>();
    return hook;
}

InstalledHook<ModalResponder>& ModalResponderHook()
{
    static InstalledHook<ModalResponder>& hook = MakeHook<ModalResponder>();
    return hook;
}

AskResponder SetAskResponder(AskResponder responder)
{
    return AskResponderHook().Install(std::move(responder));
}

ModalResponder SetModalResponder(ModalResponder responder)
{
    return ModalResponderHook().Install(std::move(responder));
}

int RunModal(QDialog& dialog)
{
    if (Modal()) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        const int result = Modal()(dialog);
        dialog.hide();
        return result;
    }
    return dialog.exec();
}

void ShowMessage(const QString& text, const QString& title, QWidget* parent)
{
    AskAnswer answer;
    if (Answered({AskKind::Message, title, text, {}, {}}, &answer))
        return;
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool AskYesNo(const QString& text, const QString& title, QWidget* parent)
{
    AskAnswer answer;
    if (Answered({AskKind::YesNo, title, text, {}, {}}, &answer))
        return answer.accepted;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    return box.exec() == QMessageBox::Yes;
}

QString AskText(const QString& prompt, const QString& title, const QString& initial, bool* ok, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::Text, title, prompt, initial, {}}, &answer)) {
        QInputDialog input(parent);
        input.setWindowTitle(title);
        input.setLabelText(prompt);
        input.setTextValue(initial);
        input.setOkButtonText(QStringLiteral("确定"));
        input.setCancelButtonText(QStringLiteral("取消"));
        answer.accepted = input.exec() == QDialog::Accepted;
        answer.text = input.textValue();
    }
    if (ok)
        *ok = answer.accepted;
    return answer.accepted ? answer.text : QString();
}

QString AskFolder(const QString& title, const QString& start, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::Folder, title, {}, start, {}}, &answer)) {
        answer.text = QFileDialog::getExistingDirectory(parent, title, start);
        answer.accepted = !answer.text.isEmpty();
    }
    return answer.accepted ? answer.text : QString();
}

QString AskOpenFile(const QString& title, const QString& filter, const QString& start, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::OpenFile, title, {}, start, filter}, &answer)) {
        answer.text = QFileDialog::getOpenFileName(parent, title, start, QtFilter(filter));
        answer.accepted = !answer.text.isEmpty();
    }
    return answer.accepted ? answer.text : QString();
}

QString AskSaveFile(const QString& title, const QString& filter, const QString& start, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::SaveFile, title, {}, start, filter}, &answer)) {
        answer.text = QFileDialog::getSaveFileName(parent, title, start, QtFilter(filter));
        answer.accepted = !answer.text.isEmpty();
    }
    return answer.accepted ? answer.text : QString();
}

QString AskFileOrFolder(const QString& title, const QString& start, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::FileOrFolder, title, {}, start, {}}, &answer)) {
        FileOrFolderChooser chooser(title, start, parent);
        answer.accepted = RunModal(chooser) == QDialog::Accepted && !chooser.ChosenPath().isEmpty();
        answer.text = chooser.ChosenPath();
    }
    return answer.accepted ? answer.text : QString();
}

FileOrFolderChooser::FileOrFolderChooser(const QString& title, const QString& start, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FileOrFolderChooser"));
    setWindowTitle(title);
    resize(520, 420);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setObjectName(QStringLiteral("tree"));
    tree_->setModel(model_);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FileOrFolderChooser::TakeSelection);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
    SelectPath(start.isEmpty() ? QDir::homePath() : start);
}

void FileOrFolderChooser::SelectPath(const QString& path)
{
    const QModelIndex index = model_->index(path);
    if (!index.isValid())
        return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

void FileOrFolderChooser::TakeSelection()
{
    const QModelIndexList selected = tree_->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return; // nothing chosen yet: the chooser stays
    chosen_ = QDir::toNativeSeparators(model_->filePath(selected.first()));
    accept();
}
