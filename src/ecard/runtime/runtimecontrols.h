#pragma once
// The parts of a test run's control that act by themselves: the player of a media
// component, the browser of a browser component and the editor of an edit box. The
// card window puts them in; the actions and the tokens read them.
#include <QString>

class QMediaPlayer;
class QWebEngineView;
class QWidget;

// The object name of an edit box's run-time editor.
inline const QString kRuntimeEditorName = QStringLiteral("运行编辑框");

QMediaPlayer* RuntimePlayerOf(const QWidget* control);
QWebEngineView* RuntimeBrowserOf(const QWidget* control);
// What the run's editor of an edit box holds, line breaks as CR LF; the designed
// content of a box without one; "" for any other control.
QString RuntimeEditText(const QWidget* control);
