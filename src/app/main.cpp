#include <QApplication>
#include <QLabel>

#include "platform/fonts.h"
#include "platform/programstate.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("carddesigner"));
    InstallFontSubstitutions();
    ResetProgramState();
    QLabel window(QStringLiteral("名片设计"));
    window.resize(480, 300);
    window.show();
    return app.exec();
}
