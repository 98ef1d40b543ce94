#include "platform/dialogs.h"

#include <QAbstractFileIconProvider>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTreeView>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/textroom.h"
#include "platform/pooltasks.h"

namespace {

AskResponder Asker()
{
    return AskResponderHook().Get();
}

ModalResponder Modal()
{
    return ModalResponderHook().Get();
}

// A message box centred on its parent's window. Qt places a dialog by the parent's
// position less a window frame it measures on the visible windows, and guesses one
// when it finds none; the program's frameless, shaped windows have none, so the
// guess moved boxes up and to the left of their window.
// Its texts show whole: its lines keep the ink their font draws below the descent,
// and the box is wide enough for the window system to show its title. Qt sizes a
// box by its text's lines and leaves its title a fixed allowance, too little for the
// icon and three buttons a window manager draws beside it: a short message's title
// showed as "...", and the last line of a long one lost its underscores and tails.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // lays the box out at its size for the text
        if (!event->spontaneous()) {
            FitTextAndTitle();
            CentreOnOwner(this, parentWidget());
        }
    }

private:
    void FitTextAndTitle()
    {
        layout()->activate(); // the labels at their laid-out size
        if (!fitted_) {
            for (QLabel* label : findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    KeepLastLineLegible(label);
            }
            fitted_ = true;
        }
        const int width = qMax(this->width(), TitleBarWidth(windowTitle(), font()));
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width, qMax(height, this->height()));
    }

    bool fitted_ = false;
};

QString BoxTitle(const QString& title)
{
    return title.isEmpty() ? kProgramName : title;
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

// Icons and type names of listed files from what the listing knows (file or
// folder, the name's suffix). Qt's own provider asks the MIME database, which opens
// and reads each file: a file under /proc that never ends, or a device, held the
// window thread, since the model makes the icons of a listing on that thread.
class ListingFileIcons : public QAbstractFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info); // folders, drives and links are named without reading
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : QStringLiteral("%1 File").arg(suffix);
    }
};

// Gives the file system models of every window as it is shown the listing icons,
// and the lists of Qt's file dialogs rows in which every glyph of a name shows.
class FileListGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            for (QFileSystemModel* model : watched->findChildren<QFileSystemModel*>()) {
                if (model->iconProvider() != &icons_)
                    model->setIconProvider(&icons_);
            }
            if (qobject_cast<QFileDialog*>(watched)) {
                for (QAbstractItemView* view : watched->findChildren<QAbstractItemView*>())
                    KeepRowsLegible(view);
            }
        }
        return false;
    }

private:
    ListingFileIcons icons_;
};

} // namespace

void KeepFileListsFromReadingFiles()
{
    static QPointer<QObject> guard;
    QCoreApplication* application = QCoreApplication::instance();
    if (guard || !application)
        return;
    guard = new FileListGuard(application);
    application->installEventFilter(guard);
}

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

int RunModal(QDialog& dialog)
{
    if (PoolWorkEnded())
        return QDialog::Rejected; // the program ends: its event loops are left
    KeepFileListsFromReadingFiles();
    if (Modal()) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        const int result = Modal()(dialog);
        dialog.hide();
        return result;
    }
    return dialog.exec();
}

void CentreOnOwner(QWidget* window, const QWidget* owner)
{
    const QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (ownerWindow && !ownerWindow->isVisible())
        ownerWindow = nullptr;
    const QScreen* screen = ownerWindow ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desk = screen->availableGeometry();
    const QRect area = ownerWindow ? ownerWindow->frameGeometry() : desk;
    const QSize size = window->frameGeometry().size();
    const int x = area.x() + (area.width() - size.width()) / 2;
    const int y = area.y() + (area.height() - size.height()) / 2;
    window->move(qBound(desk.left(), x, qMax(desk.left(), desk.right() + 1 - size.width())),
                 qBound(desk.top(), y, qMax(desk.top(), desk.bottom() + 1 - size.height())));
}

void ShowMessage(const QString& text, const QString& title, QWidget* parent)
{
    AskAnswer answer;
    if (Answered({AskKind::Message, title, text, {}, {}}, &answer))
        return;
    CentredMessageBox box(QMessageBox::NoIcon, BoxTitle(title), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    RunModal(box);
}

bool AskYesNo(const QString& text, const QString& title, QWidget* parent)
{
    AskAnswer answer;
    if (Answered({AskKind::YesNo, title, text, {}, {}}, &answer))
        return answer.accepted;
    CentredMessageBox box(QMessageBox::Question, BoxTitle(title), text, QMessageBox::Yes | QMessageBox::No, parent);
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    yes->setText(QStringLiteral("是"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否"));
    RunModal(box);
    return box.clickedButton() == yes;
}

QString AskText(const QString& prompt, const QString& title, const QString& initial, bool* ok, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::Text, title, prompt, initial, {}}, &answer)) {
        QInputDialog input(parent);
        input.setWindowTitle(BoxTitle(title));
        input.setLabelText(prompt);
        input.setTextValue(initial);
        input.setOkButtonText(QStringLiteral("确定"));
        input.setCancelButtonText(QStringLiteral("取消"));
        input.setMinimumWidth(TitleBarWidth(input.windowTitle(), input.font()));
        answer.accepted = RunModal(input) == QDialog::Accepted;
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
        KeepFileListsFromReadingFiles();
        answer.text = QFileDialog::getExistingDirectory(parent, title, start);
        answer.accepted = !answer.text.isEmpty();
    }
    return answer.accepted ? answer.text : QString();
}

QString AskSaveFile(const QString& title, const QString& filter, const QString& start, QWidget* parent)
{
    AskAnswer answer;
    if (!Answered({AskKind::SaveFile, title, {}, start, filter}, &answer)) {
        KeepFileListsFromReadingFiles();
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
    KeepRowsLegible(tree_);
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
