// Pictures of the shell's windows for looking at them by eye: runs only when
// CARD_SCREENSHOT_DIR names a folder (for example under xvfb-run).
#include <QComboBox>
#include <QDir>
#include <QListWidget>

#include "platform/files.h"
#include <QPainter>
#include <QTest>

#include "shell/cameracapture.h"
#include "shell/colourpopup.h"
#include "shell/modechooser.h"
#include "shell/newproject.h"
#include "shell/pickers.h"
#include "shell/picturesources.h"
#include "shell/prompt.h"
#include "shell/smalldialogs.h"
#include "shell/splash.h"
#include "shell/state.h"
#include "startsupport.h"

namespace {

// Shows the window and waits 50 ms so it can paint, then draws its grab onto a grey RGB32 image of
// the window's own size. The result is written as "<name>.png" in the folder that
// CARD_SCREENSHOT_DIR names.
void Save(QWidget& window, const QString& name)
{
    window.show();
    QTest::qWait(50);
    QImage shot(window.size(), QImage::Format_RGB32);
    shot.fill(QColor(90, 90, 90));
    QPainter p(&shot);
    // A shaped window has a non-empty mask. Clipping to that mask leaves the grey showing wherever
    // the window is cut away, so the picture keeps the window's outline instead of whatever the
    // grab holds there.
    if (!window.mask().isEmpty())
        p.setClipRegion(window.mask());
    p.drawPixmap(0, 0, window.grab());
    p.end();
    shot.save(QDir(qEnvironmentVariable("CARD_SCREENSHOT_DIR")).filePath(name + QStringLiteral(".png")));
}

class StartScreens : public ShellTest {};

} // namespace

TEST_F(StartScreens, WriteEachWindow)
{
    // Without the variable there is no folder to write to, so the test is skipped rather than
    // failed.
    if (qEnvironmentVariableIsEmpty("CARD_SCREENSHOT_DIR"))
        GTEST_SKIP() << "set CARD_SCREENSHOT_DIR to write the pictures";
    {
        ModeChooserWindow window;
        Save(window, QStringLiteral("modechooser"));
        window.ShowPaperCardHint();
        Save(window, QStringLiteral("modechooser_paper"));
        window.ShowECardHint();
        Save(window, QStringLiteral("modechooser_ecard"));
    }
    {
        SplashWindow splash;
        Save(splash, QStringLiteral("splash"));
    }
    {
        NewPaperCardDialog dialog;
        Save(dialog, QStringLiteral("newpaper"));
        // The combo box is held at its first entry while rows 0 to 2 of the list are chosen in
        // turn. Each choice gives its own picture, newpaper_template0 to newpaper_template2.
        dialog.findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentIndex(0);
        for (int row = 0; row < 3; ++row) {
            dialog.findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(row);
            Save(dialog, QStringLiteral("newpaper_template%1").arg(row));
        }
    }
    {
        NewECardDialog dialog;
        Save(dialog, QStringLiteral("newecard"));
    }
    {
        CardSizeDialog dialog;
        Save(dialog, QStringLiteral("cardsize"));
    }
    {
        NewPaperCardDialog owner;
        OpenProjectDialog dialog;
        // The folder is the "sample/vtb/商务经典" folder under the program's directory. Row 1 of its
        // file list is selected before the shot.
        dialog.Folders()->SetFolder(ProgramDir() + QStringLiteral("/sample/vtb/商务经典"));
        dialog.Files()->setCurrentRow(1);
        Save(dialog, QStringLiteral("openproject"));
    }
    {
        FilePickerDialog dialog;
        Save(dialog, QStringLiteral("filepicker"));
    }
    // These globals are assigned before the dialogs below are constructed, and each dialog is
    // built after the value it is shown with.
    gPromptMessage = QStringLiteral("发现相同文件:\r\n/home/user/名片/张三.vtb\r\n是否要进行覆盖?");
    gDialogNumber = 0;
    { PromptDialog d; Save(d, QStringLiteral("prompt")); }
    gDialogText = QStringLiteral("北京示例科技有限公司\r\n张三  总经理");
    { TextInputDialog d; Save(d, QStringLiteral("textinput")); }
    { SaveChoiceDialog d; Save(d, QStringLiteral("savechoice")); }
    { BatchSourceDialog d; Save(d, QStringLiteral("batchsource")); }
    { DatabaseSourceDialog d; Save(d, QStringLiteral("databasesource")); }
    { PictureSourceDialog d; Save(d, QStringLiteral("picturesource")); }
    gDialogText = QStringLiteral("1");
    { WindowPictureDialog d; Save(d, QStringLiteral("windowpicture")); }
    // The folder browser and library windows are built after gPictureFolder points at "pic/背景"
    // under the program path.
    gPictureFolder = ProgramPath(QStringLiteral("pic/背景"));
    { FolderPictureBrowserWindow d; Save(d, QStringLiteral("folderbrowser")); }
    { PictureLibraryWindow d; Save(d, QStringLiteral("library")); }
    { CameraCaptureWindow d; Save(d, QStringLiteral("camera")); }
    {
        QWidget owner;
        owner.resize(200, 100);
        // The picker has owner as its Qt parent, so owner deletes it when the block ends. The
        // popup is opened from that picker and is grabbed on its own.
        auto* picker = new ColourPicker(&owner);
        picker->setGeometry(10, 10, 40, 16);
        picker->SetColour(0x007F7F7F);
        owner.show();
        ShowColourPopup(0, 0, &owner, picker);
        Save(*OpenColourPopup(), QStringLiteral("colourpopup"));
        // The open popup is deleted explicitly here, once its picture is saved.
        delete OpenColourPopup();
    }
}
