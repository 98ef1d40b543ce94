#pragma once
#include <QSize>
#include <Qt>

class QScrollBar;
class QWidget;

// A panel scrolled inside a viewport by a pair of scroll bars (the design canvas and
// the test run's frame). Both bars go quietly back to 0, their maxima the overhang
// of content over viewport (0 when it fits).
void HomeScrollBars(QScrollBar* vertical, QScrollBar* horizontal, QSize content, QSize viewport);
// A bar moved to position: the panel follows along that bar's direction when it
// overhangs the viewport there.
void FollowScrollBar(QWidget* panel, const QWidget* viewport, Qt::Orientation direction, int position);
