/*
 * Finds the run-time parts that TestRunWindow::MakeActive puts inside a control. It searches the
 * control's children for a player, a browser or the editor named kRuntimeEditorName.
 */
#include "ecard/runtime/runtimecontrols.h"

#include <QLineEdit>
#include <QMediaPlayer>
#include <QPlainTextEdit>
#include <QWebEngineView>

#include "ecard/designer/componentcontrols.h"

QMediaPlayer* RuntimePlayerOf(const QWidget* control)
{
    return control ? control->findChild<QMediaPlayer*>() : nullptr;
}

QWebEngineView* RuntimeBrowserOf(const QWidget* control)
{
    return control ? control->findChild<QWebEngineView*>() : nullptr;
}

QString RuntimeEditText(const QWidget* control)
{
    if (!control)
        return {};
    if (const auto* line = control->findChild<QLineEdit*>(kRuntimeEditorName))
        return line->text();
    // A multi-line editor holds LF breaks, and they are turned back to CR LF, so "a\nb" reads as
    // "a\r\nb".
    if (const auto* text = control->findChild<QPlainTextEdit*>(kRuntimeEditorName))
        return text->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (const auto* box = qobject_cast<const EditBoxControl*>(control))
        return box->Content();
    return {};
}
