/*
 * Loads Qt's Chinese translator and installs it into the application, which owns it.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstallQtTranslations()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted, so nullptr is returned.
        delete translator;
        return nullptr;
    }
    return translator;
}
