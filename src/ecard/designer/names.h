#pragma once
// Names of the windows and operations the electronic designer introduces or reaches
// through the shell's registry.
#include <QString>

namespace ecardnames {

inline const QString kDesignerWindow = QStringLiteral("ECardDesignerWindow");
inline const QString kSurfaceWindow = QStringLiteral("DesignSurfaceWindow");
inline const QString kComponentPropertiesDialog = QStringLiteral("ComponentPropertiesDialog");
inline const QString kPagePickerDialog = QStringLiteral("PagePickerDialog");
inline const QString kNewECardDialog = QStringLiteral("NewECardDialog");
inline const QString kTestRunWindow = QStringLiteral("TestRunFrameWindow");
inline const QString kPublishDirectoryWindow = QStringLiteral("VirtualPublishDirectoryWindow");

// Operations of the registry.
inline const QString kAddPage = QStringLiteral("AddPage");
inline const QString kSaveProject = QStringLiteral("SaveECardProject");
inline const QString kOutputCard = QStringLiteral("ExportECard");

} // namespace ecardnames
