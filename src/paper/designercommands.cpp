/*
 * Runs the designer's whole-document commands: restarting in another mode after a yes/no question,
 * saving as a project or a picture, printing the current card, and opening the batch source
 * chooser. The save chooser leaves its answer in gDialogText. SaveProjectOrPicture clears that
 * text before and after, so no earlier text counts as an answer. Picture saving waits for the
 * prepared pictures, then renders and writes a copy of the card inside RunFileWork.
 */
#include "paper/designercommands.h"
#include "shell/projectfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "document/paperproject.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "shell/inputhold.h"
#include "shell/namedentries.h"
#include "shell/smalldialogs.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

void NewOrOpenProject(QWidget* parent)
{
    if (AskYesNo(QStringLiteral("是否要新建或打开其他项目?\r\n注意:此操作将会清空当前的项目."), QStringLiteral("询问"),
                 parent))
        RestartWithMode(1);
}

void SwitchToECardMode(QWidget* parent)
{
    if (AskYesNo(QStringLiteral("是否要进入电子名片制作模式?\r\n注意:此操作将会清空当前的项目."),
                 QStringLiteral("询问"), parent))
        RestartWithMode(2);
}

void ConfirmAndExit(QWidget* designer)
{
    designer->close();
}

void SaveProjectOrPicture(QWidget* parent, QWidget* busyBox)
{
    gDialogText.clear();
    {
        // The block ends the chooser before any saving starts.
        SaveChoiceDialog choice(parent);
        RunModal(choice);
    }
    const QString answer = gDialogText;
    gDialogText.clear();
    if (answer.isEmpty())
        return; // the chooser was closed without a choice
    // Any answer other than 项目 saves a picture.
    if (answer == QStringLiteral("项目"))
        SavePaperProject(busyBox);
    else
        SaveCardPicture(parent, busyBox);
    busyBox->hide();
    gDialogText.clear();
}

void SaveCardPicture(QWidget* parent, QWidget* busyBox)
{
    QString path = AskSaveFile(QStringLiteral("保存为图片"), QStringLiteral("*.png;*.jpg"), QString(), parent);
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    // A name ending in neither png nor jpg/jpeg gets .png added and is saved as PNG: card becomes
    // card.png, and card.bmp becomes card.bmp.png.
    if (!jpeg && suffix != QLatin1String("png"))
        path += QStringLiteral(".png");
    if (busyBox)
        ShowBusyBox(busyBox);
    AwaitPreparedPictures();
    // Drawn, encoded and written beside the window, from a copy of the card.
    bool written = false;
    // The lambda takes gElements and the whole-card rectangle by value, so the work runs on its
    // own copy. written stays false when encoding gives no bytes or the write fails.
    RunFileWork([&written, &path, jpeg, card = gElements, whole = WholeCardRect()] {
        const QByteArray bytes = ImageToBytes(RenderElements(card, whole), jpeg ? "JPEG" : "PNG");
        written = !bytes.isEmpty() && WriteFileAtomically(path, bytes);
    });
    if (busyBox)
        busyBox->hide();
    if (written)
        ShowMessage(QStringLiteral("图片已保存到 %1").arg(QDir::toNativeSeparators(path)), QStringLiteral("提示"),
                    parent);
    else
        ShowMessage(QStringLiteral("图片保存失败,请检查文件名和文件夹是否可以写入."), QStringLiteral("错误"), parent);
}

void PrintCurrentCard()
{
    // The layout shows this card alone; it renders the card from its elements.
    AwaitPreparedPictures();
    gPrintList.clear();
    gPrintList.push_back(CurrentCardEntry());
    ReservedHook();
    RunNamedEntry(kPrintLayoutWindow);
    // Emptied again once the layout window returns, so no card stays listed after printing.
    gPrintList.clear();
}

void OpenBatchProduction(QWidget* parent)
{
    BatchSourceDialog chooser(parent);
    RunModal(chooser);
}
