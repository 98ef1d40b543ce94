// The look shared by the program's own windows: dragging a frameless window, the
// designers' icons and tool-button faces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "shell/toolfaces.h"
#include "shell/windowlook.h"
#include "testsupport.h"

namespace {

void Send(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class WindowDragTest : public StateTest {};

// A shaped dialog shown at 100,80: where it starts, and a press on its picture.
struct DragDialog {
    DragDialog()
    {
        dialog.move(100, 80);
        dialog.show();
        start = dialog.pos();
        press = dialog.mapToGlobal(QPoint(60, 20));
    }
    ShapedDialog dialog{QStringLiteral("DragDialog"), QSize(300, 200), kKeyMagenta, QStringLiteral("拖动")};
    QPoint start;
    QPoint press;
};
class ToolFaceTest : public StateTest {};

// The smallest rectangle holding the pixels that are not fully transparent.
QRect InkBounds(const QImage& picture)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

// Without a window manager the system's move is refused: the window follows the
// pointer from the press on its picture to the release, and stays put after it.
TEST_F(WindowDragTest, AFramelessWindowFollowsThePointerWhereTheSystemMoveIsRefused)
{
    DragDialog shown;
    ShapedDialog& dialog = shown.dialog;
    const QPoint start = shown.start;
    const QPoint press = shown.press;
    Send(&dialog, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Send(&dialog, QEvent::MouseMove, press + QPoint(15, 7), Qt::NoButton, Qt::LeftButton);
    Send(&dialog, QEvent::MouseMove, press + QPoint(35, 22), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(35, 22));
    Send(&dialog, QEvent::MouseButtonRelease, press + QPoint(35, 22), Qt::LeftButton, Qt::NoButton);
    Send(&dialog, QEvent::MouseMove, press + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(35, 22)) << "the release ends the move";
}

// A control that hands its press to its window (a title area) moves the window too.
TEST_F(WindowDragTest, APressOnATitleControlMovesItsWindow)
{
    class TitleArea : public QLabel {
    public:
        using QLabel::QLabel;

    protected:
        void mousePressEvent(QMouseEvent* event) override { MoveWindowOnPress(window(), event); }
    };
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Window);
    window.setGeometry(50, 60, 300, 200);
    auto* title = new TitleArea(QStringLiteral("标题"), &window);
    title->setGeometry(0, 0, 300, 40);
    window.show();
    const QPoint start = window.pos();
    const QPoint press = title->mapToGlobal(QPoint(10, 10));
    Send(title, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Send(title, QEvent::MouseMove, press + QPoint(-20, 40), Qt::NoButton, Qt::LeftButton);
    Send(title, QEvent::MouseButtonRelease, press + QPoint(-20, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(-20, 40));
}

// A click is no drag: a press released where it was, or after a tremble of the hand
// shorter than the drag distance, leaves the window where it was; only a drag
// moves it, by the whole drag.
TEST_F(WindowDragTest, OnlyADragMovesTheWindow)
{
    const int reach = QApplication::startDragDistance();
    const struct {
        const char* what;
        QList<QPoint> moves; // from the press, the button held
        QPoint moved;
    } cases[] = {
        {"a click", {}, {}},
        {"a trembling click", {QPoint(1, 1), QPoint(reach / 2, 0), QPoint(0, -(reach - 1))}, {}},
        {"a drag", {QPoint(1, 1), QPoint(reach + 5, 3), QPoint(40, -12)}, QPoint(40, -12)},
    };
    for (const auto& c : cases) {
        DragDialog shown;
        ShapedDialog& dialog = shown.dialog;
        const QPoint start = shown.start;
        const QPoint press = shown.press;
        Send(&dialog, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        QPoint last = press;
        for (const QPoint& move : c.moves) {
            last = press + move;
            Send(&dialog, QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton);
        }
        Send(&dialog, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(dialog.pos(), start + c.moved) << c.what;
        // The release ends it: the pointer moving on moves nothing.
        Send(&dialog, QEvent::MouseMove, press + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(dialog.pos(), start + c.moved) << c.what;
    }
}

// Every icon of the one set draws something at the sizes the designers use, on light
// and on dark ground: an icon the set forgot would leave a blank button.
TEST_F(ToolFaceTest, EveryIconDrawsInkAtEverySizeUsed)
{
    for (int i = int(DesignerIcon::Picture); i <= int(DesignerIcon::JumpToPage); ++i) {
        for (int side : {22, 26, 48}) {
            for (const QColor& ink : {kIconInk, QColor(Qt::white)}) {
                const QRect drawn = InkBounds(DrawDesignerIcon(DesignerIcon(i), side, ink));
                EXPECT_FALSE(drawn.isEmpty()) << "icon " << i << " at " << side;
                EXPECT_GE(drawn.width() * drawn.height(), side * side / 16) << "icon " << i << " at " << side;
            }
        }
    }
}

// A face without a caption shows its icon whole and in the middle, also on a button
// smaller than the icon's usual side (the page strip's 23 x 23 buttons).
TEST_F(ToolFaceTest, AnIconAloneFitsInsideItsFace)
{
    for (QSize size : {QSize(23, 23), QSize(40, 30)}) {
        for (DesignerIcon icon : {DesignerIcon::AddPage, DesignerIcon::ArrowLeft, DesignerIcon::Save}) {
            const QImage face = DrawToolFace(size, icon, QString(), 0, false);
            const QRect ink = InkBounds(face);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(face.rect().adjusted(1, 1, -1, -1).contains(ink)) << ink.x() << "," << ink.y();
            EXPECT_LE(std::abs(ink.center().x() - face.rect().center().x()), 2);
            EXPECT_LE(std::abs(ink.center().y() - face.rect().center().y()), 2);
        }
    }
}
