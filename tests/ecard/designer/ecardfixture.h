#pragma once
// Opens the real electronic designer on a blank card, offscreen, and places
// components on it the way creation does: a clone of the kind's prototype.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "answers.h"
#include "testsupport.h"

#include "ecard/designer/component.h"
#include "ecard/designer/componentcommands.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designcanvas.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/kindstrip.h"
#include "ecard/designer/pagestrip.h"
#include "ecard/designer/selectionframe.h"
#include "ecard/designer/state.h"
#include "document/drawnpictures.h"
#include "platform/pooltasks.h"
#include "platform/programstate.h"

// Lets the window thread's events run until every picture asked of the pool (by a
// paint, or to be placed) has landed; false when one is still on its way after a
// minute.
inline bool PicturesLanded()
{
    return QTest::qWaitFor([] { return !PoolWorkLanding() && !PicturesBeingDrawn(); }, 60000);
}

// What a widget shows once every picture its paint asked of the pool has landed and
// been drawn.
inline QImage GrabLanded(QWidget* widget)
{
    widget->grab();
    EXPECT_TRUE(PicturesLanded());
    return widget->grab().toImage();
}

// A designer after 创建空白项目 (the new-project dialog answered), not yet shown.
inline std::unique_ptr<ECardDesignerWindow> MakeBlankDesigner()
{
    ScriptedAnswers answers;
    answers.HandleModal([](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click();
        return dialog.result();
    });
    auto designer = std::make_unique<ECardDesignerWindow>();
    designer->InitDesignerWindow();
    return designer;
}

class ECardTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        RegisterECardDesigner();
    }
    void TearDown() override { designer.reset(); }

    // The designer after 创建空白项目, with extra pages added.
    void Open(int pages = 1)
    {
        designer.reset();
        designer = MakeBlankDesigner();
        for (int i = 1; i < pages; ++i)
            designer->Pages()->AddPage();
        designer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
    }

    // Appends a component of the kind on page (all pages: -1); returns its index.
    int Add(int kind, QRect rect, int page = 1, const QString& tag = QString())
    {
        ComponentControl* control = designer->Surface()->ClonePrototype(kind);
        control->SetRect(rect);
        if (!tag.isNull())
            control->SetTag(tag);
        CardComponent record;
        record.kind = QString::number(kind);
        record.page = page;
        record.serialId = 1;
        record.name = KindCaption(kind) + QStringLiteral(":%1").arg(gComponents.size() + 1);
        record.control = control;
        gComponents.append(record);
        designer->Pages()->ShowCurrentPageComponents();
        RestackComponents();
        return int(gComponents.size());
    }

    template <class T = QWidget> T* Child(const char* name) const
    {
        T* child = designer->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QWidget* Client() const { return designer->Surface()->Client(); }
    QWidget* Sink() const { return designer->Surface()->FocusSink(); }
    QPoint Origin() const { return designer->Canvas()->ClientOrigin(); }
    QPoint GripPos(const char* name) const { return Child(name)->pos(); }
    QRect RectOf(int n) const { return GetComponentRect(n); }
    QString FieldText(const char* name) const { return Child<QLineEdit>(name)->text(); }

    // Left press at p on the surface's client area, moves through the points, release.
    void DragOnSurface(QPoint press, const QList<QPoint>& moves)
    {
        QTest::mousePress(Client(), Qt::LeftButton, {}, press);
        for (const QPoint& m : moves)
            QTest::mouseMove(Client(), m);
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, moves.isEmpty() ? press : moves.last());
    }
    // Drags a grip by delta pixels, as the user does: the grip follows the pointer, so
    // the release comes at the grip's own (3, 3) again.
    void DragGripBy(const char* name, QPoint delta)
    {
        QWidget* grip = Child(name);
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(grip, QPoint(3, 3) + delta);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(3, 3));
    }
    void Click(const char* name) { Child<QAbstractButton>(name)->click(); }

    std::unique_ptr<ECardDesignerWindow> designer;
};
