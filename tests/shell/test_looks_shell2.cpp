// Renders each dialog of the picture and colour choosers into a PNG when
// CARD_SHOTS names a folder (used by hand to look at the windows).
#include <QDir>
#include <QTemporaryDir>

#include "platform/files.h"
#include "shell/cameracapture.h"
#include "shell/colourpopup.h"
#include "shell/picturesources.h"
#include "shell/prompt.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "testsupport.h"

namespace {

class LooksTest : public StateTest {};

TEST_F(LooksTest, RenderedWindowsAreSaved)
{
    const QString folder = qEnvironmentVariable("CARD_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set CARD_SHOTS to a folder to render the windows";
    auto save = [&](QWidget& w, const char* name) {
        w.show();
        EXPECT_TRUE(w.grab().save(folder + QLatin1Char('/') + QString::fromUtf8(name) + ".png"));
    };
    gPromptMessage = QStringLiteral("发现相同文件:\r\n/home/user/名片/张三.vtb\r\n是否要进行覆盖?");
    gDialogNumber = 0;
    { PromptDialog d; save(d, "prompt"); }
    gDialogText = QStringLiteral("北京示例科技有限公司\r\n张三  总经理");
    { TextInputDialog d; save(d, "textinput"); }
    { SaveChoiceDialog d; save(d, "savechoice"); }
    { BatchSourceDialog d; save(d, "batchsource"); }
    { DatabaseSourceDialog d; save(d, "databasesource"); }
    { PictureSourceDialog d; save(d, "picturesource"); }
    gDialogText = QStringLiteral("1");
    { WindowPictureDialog d; save(d, "windowpicture"); }
    gPictureFolder = ProgramPath(QStringLiteral("pic/背景"));
    { FolderPictureBrowserWindow d; save(d, "folderbrowser"); }
    { PictureLibraryWindow d; save(d, "library"); }
    { CameraCaptureWindow d; save(d, "camera"); }
    QWidget owner;
    owner.resize(200, 100);
    auto* picker = new ColourPicker(&owner);
    picker->setGeometry(10, 10, 40, 16);
    picker->SetColour(0x007F7F7F);
    owner.show();
    ShowColourPopup(0, 0, &owner, picker);
    save(*OpenColourPopup(), "colourpopup");
    delete OpenColourPopup();
}

} // namespace
