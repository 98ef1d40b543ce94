#pragma once
// Opens the real designer window on a card built by the test, offscreen.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

#include "answers.h"
#include "box.h"

#include "document/drawnpictures.h"
#include "document/state.h"
#include "document/undo.h"
#include "paper/designerwidgets.h"
#include "paper/designerwindow.h"
#include "paper/state.h"
#include "platform/files.h"
#include "platform/programstate.h"
#include "testsupport.h"

// Runs action and closes the modal window it opens, after calling whileOpen (when
// given) with the window up; the window's name, or empty when none opened.
inline QString ModalOpenedBy(const std::function<void()>& action, const std::function<void()>& whileOpen = {})
{
    ScriptedAnswers answers;
    QString shown;
    answers.HandleModal([&](QDialog& window) {
        shown = window.objectName();
        if (whileOpen)
            whileOpen();
        window.reject();
        return window.result();
    });
    action();
    return shown;
}

// Lets the window thread's events run until every picture the canvas asked of the
// pool has landed and been drawn (at once when none is on its way); false when one is
// still on its way after a minute.
inline bool WaitForDrawnPictures()
{
    return !PicturesBeingDrawn() || QTest::qWaitFor([] { return !PicturesBeingDrawn(); }, 60000);
}

// The backing picture of a designer's canvas (显示画板): what the user sees of the card
// once the pictures it lacked have landed.
inline const QImage& CanvasPicture(const QWidget& designer)
{
    EXPECT_TRUE(WaitForDrawnPictures());
    return designer.findChild<CanvasBoard*>(QStringLiteral("显示画板"))->Picture();
}
// The canvas's top-left corner in the designer's own coordinates, where the resize
// grips lie.
inline QPoint CanvasOrigin(const QWidget& designer)
{
    return designer.findChild<QWidget*>(QStringLiteral("显示画板"))->mapTo(&designer, QPoint(0, 0));
}

class DesignerTest : public StateTest {
protected:
    void Open(const ElementVector& card, int zoom = 50, const QString& size = kCardSize90x55)
    {
        gCardSize = size;
        gElements = card;
        window = std::make_unique<PaperDesignerWindow>();
        window->StartWithCurrentCard();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (zoom != 50)
            SetZoom(zoom);
        ASSERT_TRUE(WaitForDrawnPictures());
    }
    void TearDown() override { window.reset(); }

    void SetZoom(int zoom)
    {
        auto* box = Child<QComboBox>("组合框1");
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::number(zoom));
        ASSERT_EQ(gZoomPercent, zoom);
    }

    template <class T = QWidget> T* Child(const char* name) const
    {
        T* child = window->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QWidget* Canvas() const { return Child("显示画板"); }
    QPoint GripPos(const char* name) const { return Child(name)->pos(); }
    // Colour of the canvas at a canvas pixel.
    QColor Pixel(int x, int y) const { return CanvasPicture(*window).pixelColor(x, y); }

    std::unique_ptr<PaperDesignerWindow> window;
};
