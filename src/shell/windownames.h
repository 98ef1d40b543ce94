#pragma once
// The names of the program's windows and named operations. A window's objectName is
// its name; the window registry opens windows and runs operations by these names,
// and "is that window open" checks ask for them, so every place spells them alike.
#include <QString>

// The program's title, shown in window titles and the exit question.
inline const QString kProgramTitle = QStringLiteral("Veltrane名片设计系统");

// Start-up and the start window.
inline const QString kSplashWindow = QStringLiteral("SplashWindow");
inline const QString kModeChooserWindow = QStringLiteral("ModeChooserWindow");

// New-project dialogs.
inline const QString kNewPaperCardDialog = QStringLiteral("NewPaperCardDialog");
inline const QString kNewECardDialog = QStringLiteral("NewECardDialog");
inline const QString kCardSizeDialog = QStringLiteral("CardSizeDialog");

// Designers and the windows they open.
inline const QString kPaperDesignerWindow = QStringLiteral("PaperDesignerWindow");
inline const QString kTextPropertiesDialog = QStringLiteral("TextPropertiesDialog");
inline const QString kShapePropertiesDialog = QStringLiteral("ShapePropertiesDialog");
inline const QString kECardDesignerWindow = QStringLiteral("ECardDesignerWindow");
inline const QString kPrintLayoutWindow = QStringLiteral("PrintLayoutWindow");
inline const QString kManualBatchWindow = QStringLiteral("ManualBatchWindow");
inline const QString kDatabaseBatchWindow = QStringLiteral("DatabaseBatchWindow");
inline const QString kDatabaseLoginDialog = QStringLiteral("DatabaseLoginDialog");
inline const QString kDatabaseSourceDialog = QStringLiteral("DatabaseSourceDialog");
inline const QString kTableChooserDialog = QStringLiteral("TableChooserDialog");
inline const QString kFieldBindingDialog = QStringLiteral("FieldBindingDialog");
inline const QString kBatchSourceDialog = QStringLiteral("BatchSourceDialog");
inline const QString kBarcodeDialog = QStringLiteral("BarcodeDialog");
inline const QString kQrCodeDialog = QStringLiteral("QrCodeDialog");
inline const QString kVirtualPublishDirectoryWindow = QStringLiteral("VirtualPublishDirectoryWindow");

// Shared dialogs and picture sources.
inline const QString kPromptDialog = QStringLiteral("PromptDialog");
inline const QString kTextInputDialog = QStringLiteral("TextInputDialog");
inline const QString kSaveChoiceDialog = QStringLiteral("SaveChoiceDialog");
inline const QString kOpenProjectDialog = QStringLiteral("OpenProjectDialog");
inline const QString kFilePickerDialog = QStringLiteral("FilePickerDialog");
inline const QString kListChoiceDialog = QStringLiteral("ListChoiceDialog");
inline const QString kPictureSourceDialog = QStringLiteral("PictureSourceDialog");
inline const QString kWindowPictureDialog = QStringLiteral("WindowPictureDialog");
inline const QString kFolderPictureBrowserWindow = QStringLiteral("FolderPictureBrowserWindow");
inline const QString kPictureLibraryWindow = QStringLiteral("PictureLibraryWindow");
inline const QString kCameraCaptureWindow = QStringLiteral("CameraCaptureWindow");
inline const QString kColourPopupWindow = QStringLiteral("ColourPopupWindow");
inline const QString kChooseColourDialog = QStringLiteral("ChooseColourDialog");

// Operations the electronic designer provides.
inline const QString kAddPageOperation = QStringLiteral("AddPage");
inline const QString kOpenECardProjectOperation = QStringLiteral("OpenECardProject");

// Windows and operations of the electronic designer and its runtime.
inline const QString kDesignSurfaceWindow = QStringLiteral("DesignSurfaceWindow");
inline const QString kComponentPropertiesDialog = QStringLiteral("ComponentPropertiesDialog");
inline const QString kPagePickerDialog = QStringLiteral("PagePickerDialog");
inline const QString kTestRunFrameWindow = QStringLiteral("TestRunFrameWindow");
inline const QString kSaveECardProjectOperation = QStringLiteral("SaveECardProject");
inline const QString kExportECardOperation = QStringLiteral("ExportECard");
