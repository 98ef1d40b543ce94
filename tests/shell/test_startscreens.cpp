// Pictures of the start-up windows for looking at them by eye: runs only when
// CARD_SCREENSHOT_DIR names a folder (for example under xvfb-run).
#include <QComboBox>
#include <QDir>
#include <QListWidget>

#include "platform/files.h"
#include <QPainter>
#include <QTest>

#include "shell/modechooser.h"
#include "shell/newproject.h"
#include "shell/pickers.h"
#include "shell/splash.h"
#include "startsupport.h"

namespace {

void Save(QWidget& window, const QString& name)
{
    window.show();
    QTest::qWait(50);
    QImage shot(window.size(), QImage::Format_RGB32);
    shot.fill(QColor(90, 90, 90));
    QPainter p(&shot);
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
        dialog.Folders()->SetFolder(ProgramDir() + QStringLiteral("/sample/vtb/商务经典"));
        dialog.Files()->setCurrentRow(1);
        Save(dialog, QStringLiteral("openproject"));
    }
    {
        FilePickerDialog dialog;
        Save(dialog, QStringLiteral("filepicker"));
    }
}
