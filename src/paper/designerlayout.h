#pragma once
// Where the paper designer's controls sit: window size and the rectangles of the
// frame, the work area, the rulers and the zoom box, each relative to its parent.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace designer {

inline constexpr QSize kWindowSize(808, 624);
inline constexpr int kTitleHeight = 72;
inline constexpr QRect kTitleArea(0, 0, 460, 72);      // 透明标签3 on the window
inline constexpr QRect kTabFrame(16, 80, 776, 528);    // 选择夹1 on the window
inline constexpr QRect kWorkFrame(208, 112, 552, 392); // 画板2 on 选择夹1
inline constexpr QRect kRulerHolder(0, 0, 536, 377);   // 画板1 on 画板2
inline constexpr QRect kCorner(0, 0, 23, 23);          // 图片框3 on 画板1
inline constexpr QPoint kHRulerHome(23, 0);            // 横尺 on 画板1, 20 high
inline constexpr QPoint kVRulerHome(0, 23);            // 纵尺 on 画板1, 23 wide
inline constexpr int kRulerLength = 2000;
inline constexpr int kHRulerHeight = 20;
inline constexpr int kVRulerWidth = 23;
inline constexpr QRect kViewport(23, 20, 513, 357);     // 画板3 on 画板1
inline constexpr int kCanvasHome = 5;                   // 显示画板 at (5, 5) in 画板3
inline constexpr QRect kVScroll(536, 0, 16, 377);       // 纵向滚动条1 on 画板2
inline constexpr QRect kHScroll(0, 376, 536, 16);       // 横向滚动条1 on 画板2
inline constexpr QRect kZoomBox(714, 87, 42, 20);       // 组合框1 on 选择夹1
inline constexpr QRect kBusyOverlay(444, 313, 120, 80); // 外形框2 on the window
inline constexpr QRect kPanelArea(8, 112, 192, 392);    // the property panel on 选择夹1
inline constexpr int kStripButtonWidth = 48;            // tool strip buttons on 选择夹1
inline constexpr int kTitleButtonWidth = 62;            // mode, help and exit on the title band
inline constexpr int kToolButtonHeight = 66;

} // namespace designer
