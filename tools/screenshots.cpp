// Writes a picture of every start-up window, shell dialog and database batch window
// into a folder, for looking at the program's look without a display: screenshots
// <folder>. It runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "batch/dbbatchwindow.h"
#include "batch/dbdialogs.h"
#include "batch/dbfieldbinding.h"
#include "batch/dbodbc.h"
#include "batch/state.h"
#include "document/picture.h"
#include "document/state.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/imagebytes.h"
#include "platform/programstate.h"
#include "platform/textcodec.h"
#include "shell/cameracapture.h"
#include "shell/colourpopup.h"
#include "shell/controltag.h"
#include "shell/modechooser.h"
#include "shell/newproject.h"
#include "shell/pickers.h"
#include "shell/picturesources.h"
#include "shell/prompt.h"
#include "shell/smalldialogs.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace {

// Screenshots keeps the output folder and a flag that turns true when any picture fails to be
// written. main builds each window in turn and sometimes changes it through its own methods or
// through program globals such as gDialogText, gPromptMessage and gTableName. It then hands the
// window to Save, so the order of those global assignments decides what each later picture shows.
// The database part swaps the data source factory for a table held in memory and puts the previous
// factory back afterwards. The exit status is 2 for bad usage, 1 if the folder can't be made or
// any picture failed, and 0 otherwise.
class Screenshots {
public:
    explicit Screenshots(const QString& folder) : folder_(folder) {}

    // Shows the window, lets it paint, and writes what shows of it (its mask
    // applied, on grey) as <name>.png.
    void Save(QWidget& window, const QString& name)
    {
        window.show();
        // A local loop that quits after 50 ms lets pending show, layout and paint events run, so
        // grab() sees the laid-out window rather than an unpolished one.
        QEventLoop settle;
        QTimer::singleShot(50, &settle, &QEventLoop::quit);
        settle.exec();
        // Pixels outside the mask keep the grey fill, which makes a shaped window's outline
        // visible.
        QImage shot(window.size(), QImage::Format_RGB32);
        shot.fill(QColor(90, 90, 90));
        QPainter p(&shot);
        // Clipping to an empty region would hide everything, so only a window that actually has a
        // mask gets clipped.
        if (!window.mask().isEmpty())
            p.setClipRegion(window.mask());
        p.drawPixmap(0, 0, window.grab());
        p.end();
        const QString path = folder_.filePath(name + QStringLiteral(".png"));
        // A failed write is reported and remembered, but the remaining shots still run; main turns
        // the flag into exit status 1.
        if (!shot.save(path)) {
            std::fprintf(stderr, "screenshots: could not write %s\n", qPrintable(path));
            failed_ = true;
        }
    }
    // The same for a window of kind Window made afresh for the shot.
    template <class Window> void SaveNew(const QString& name)
    {
        // The window is destroyed when SaveNew returns, so each shot shows the state right after
        // construction.
        Window window;
        Save(window, name);
    }
    bool Failed() const { return failed_; }

private:
    QDir folder_;
    bool failed_ = false;
};

// The database batch windows over a small table in memory.
void SaveDatabaseBatchWindows(Screenshots& shots)
{
    // The same solid 96 by 112 image serves as the first row's photo column and as the card's
    // picture element.
    QImage photo(96, 112, QImage::Format_RGB32);
    photo.fill(QColor(0x5b, 0x8d, 0xc9));
    RecordSet table;
    table.AddField(QStringLiteral("姓名"), AdoType::VarWChar);
    table.AddField(QStringLiteral("职务"), AdoType::VarWChar);
    table.AddField(QStringLiteral("照片"), AdoType::LongVarBinary);
    table.AddRow({TextValue(QStringLiteral("张三")), TextValue(QStringLiteral("总经理")),
                  BytesValue(ImageToBytes(photo, "PNG"))});
    // The second row has empty photo bytes, so the table holds one record with a picture and one
    // without.
    table.AddRow({TextValue(QStringLiteral("李四")), TextValue(QStringLiteral("销售经理")), BytesValue({})});
    // Install returns the factory it replaces; that value is restored at the end. Whatever source
    // is asked for, the lambda returns one table named 名片 over its own copy of table.
    const DataSourceFactory previous = DataSourceFactoryHook().Install([table](const BatchSource&) {
        return std::make_unique<MemoryDataSource>(
            std::vector<MemoryDataSource::Table>{{{QString(), QStringLiteral("名片")}, table}});
    });
    // The card size and gElements give the batch window a card to preview: two text elements at
    // tops 40 and 100 and a picture element placed at (660, 60).
    gCardSize = kCardSize90x55;
    const auto text = [](int top, const QString& category, const QString& content) {
        CardElement e;
        e.Kind = kKindText;
        e.Rect = {30, top, 10, 10};
        e.Category = category;
        e.Content = content;
        e.FontName = QStringLiteral("宋体");
        e.FontSize = 14;
        e.FontStyle = QStringLiteral("正常");
        return e;
    };
    CardElement picture;
    picture.Opacity = 100;
    BuildPictureElement(picture, ImageToBytes(photo, "PNG"), QStringLiteral("png"));
    picture.Rect = {660, 60, 192, 224};
    gElements = {text(40, QStringLiteral("姓名"), QStringLiteral("姓名")),
                 text(100, QStringLiteral("职务"), QStringLiteral("职务")), picture};
    shots.SaveNew<DatabaseLoginDialog>(QStringLiteral("dblogin"));
    // This clears the "1" that main left in gDialogText before the table chooser is made.
    gDialogText.clear();
    shots.SaveNew<TableChooserDialog>(QStringLiteral("dbtables"));
    gTableName = QStringLiteral("名片");
    {
        DatabaseBatchWindow window;
        // Template indexes 0 and 2 follow the order of gElements, so the first text element and
        // the picture are bound; the element at index 1 gets no template here.
        gBindingTemplates[0] = QStringLiteral("[姓名]");
        gBindingTemplates[2] = QStringLiteral("[照片]");
        window.ApplyRecordToAll();
        window.RenderRecordPreview();
        shots.Save(window, QStringLiteral("dbbatch"));
        gDialogText = QStringLiteral("[姓名]先生");
        gDialogBytes = ToGb(kBindText);
        // The dialog is given the address of the local table, which lives until this function
        // returns.
        FieldBindingDialog binding(&table);
        shots.Save(binding, QStringLiteral("dbbinding"));
        window.CancelDatabaseBatch();
    }
    // This restores the factory that was in place before the in-memory source was installed.
    DataSourceFactoryHook().Install(previous);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform has to be chosen before QApplication is constructed, because the constructor
    // loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // argc is checked after QApplication, which strips the Qt options it recognises, so only the
    // folder argument should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots <folder>\n");
        return 2;
    }
    InstallFontSubstitutions();
    QApplication::setFont(SongFont(9));
    ResetProgramState();
    SetProgramEnder([](int) {}); // leaving a dialog must not end the tool
    // mkpath also succeeds when the folder already exists; failure exits with status 1 and no
    // message.
    if (!QDir().mkpath(QString::fromLocal8Bit(argv[1])))
        return 1;
    Screenshots shots(QString::fromLocal8Bit(argv[1]));
    {
        // One window is saved three times: as built, then after each hint call, giving three
        // pictures.
        ModeChooserWindow window;
        shots.Save(window, QStringLiteral("modechooser"));
        window.ShowPaperCardHint();
        shots.Save(window, QStringLiteral("modechooser_paper"));
        window.ShowECardHint();
        shots.Save(window, QStringLiteral("modechooser_ecard"));
    }
    shots.SaveNew<SplashWindow>(QStringLiteral("splash"));
    {
        NewPaperCardDialog dialog;
        shots.Save(dialog, QStringLiteral("newpaper"));
        dialog.findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentIndex(0);
        // Rows 0 to 2 produce newpaper_template0, newpaper_template1 and newpaper_template2.
        for (int row = 0; row < 3; ++row) {
            dialog.findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(row);
            shots.Save(dialog, QStringLiteral("newpaper_template%1").arg(row));
        }
    }
    shots.SaveNew<NewECardDialog>(QStringLiteral("newecard"));
    shots.SaveNew<CardSizeDialog>(QStringLiteral("cardsize"));
    {
        NewPaperCardDialog owner;
        OpenProjectDialog dialog;
        // The folder is a sample folder under the program directory, and row 1 of its files is
        // selected before the shot.
        dialog.Folders()->SetFolder(ProgramDir() + QStringLiteral("/sample/vtb/商务经典"));
        dialog.Files()->setCurrentRow(1);
        shots.Save(dialog, QStringLiteral("openproject"));
    }
    shots.SaveNew<FilePickerDialog>(QStringLiteral("filepicker"));
    gPromptMessage = QStringLiteral("发现相同文件:\r\n/home/user/名片/张三.vtb\r\n是否要进行覆盖?");
    gDialogNumber = 0;
    shots.SaveNew<PromptDialog>(QStringLiteral("prompt"));
    gDialogText = QStringLiteral("北京示例科技有限公司\r\n张三  总经理");
    shots.SaveNew<TextInputDialog>(QStringLiteral("textinput"));
    shots.SaveNew<SaveChoiceDialog>(QStringLiteral("savechoice"));
    shots.SaveNew<BatchSourceDialog>(QStringLiteral("batchsource"));
    shots.SaveNew<DatabaseSourceDialog>(QStringLiteral("databasesource"));
    shots.SaveNew<PictureSourceDialog>(QStringLiteral("picturesource"));
    gDialogText = QStringLiteral("1");
    shots.SaveNew<WindowPictureDialog>(QStringLiteral("windowpicture"));
    gPictureFolder = ProgramPath(QStringLiteral("pic/背景"));
    shots.SaveNew<FolderPictureBrowserWindow>(QStringLiteral("folderbrowser"));
    shots.SaveNew<PictureLibraryWindow>(QStringLiteral("library"));
    shots.SaveNew<CameraCaptureWindow>(QStringLiteral("camera"));
    {
        QWidget owner;
        owner.resize(200, 100);
        // The picker is a child of owner and is destroyed with owner when the block ends.
        auto* picker = new ColourPicker(&owner);
        picker->setGeometry(10, 10, 40, 16);
        picker->SetColour(0x007F7F7F);
        owner.show();
        ShowColourPopup(0, 0, &owner, picker);
        // OpenColourPopup is called again for the delete, so the popup opened by ShowColourPopup
        // is deleted before owner and the picker go away.
        shots.Save(*OpenColourPopup(), QStringLiteral("colourpopup"));
        delete OpenColourPopup();
    }
    SaveDatabaseBatchWindows(shots);
    return shots.Failed() ? 1 : 0;
}
