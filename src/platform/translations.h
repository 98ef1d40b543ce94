#pragma once
// Qt's own dialogs (folder, file and colour choosers, standard buttons) speak the
// program's language: Qt's Chinese translations are installed at start-up.

class QTranslator;
// Loads Qt's simplified Chinese translations (qtbase_zh_CN) from Qt's translation
// folder into the application; the installed translator (the application owns it),
// nullptr when they are not installed. Call it once, after the application exists.
QTranslator* InstallQtTranslations();
