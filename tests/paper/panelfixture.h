#pragma once
// The designer with one element of each kind, for the property panel and editor
// tests: selecting goes through the panel refresh as a canvas click does, and the
// helpers drive the panel's controls as a user would.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "../document/cardpictures.h"
#include "designerfixture.h"
#include "document/elementbuilders.h"
#include "document/picture.h"
#include "platform/imagebytes.h"

namespace panel {

// A picture element of a solid picture w x h at rect.
inline CardElement Picture(int w, int h, CardRect rect, const QString& tag = QString(),
                           QColor colour = QColor(255, 0, 0))
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    CardElement e;
    e.Opacity = 100;
    EXPECT_TRUE(BuildPictureElement(e, ImageToBytes(image, "PNG"), tag));
    e.Rect = rect;
    return e;
}

inline CardElement Text(const QString& content, CardRect rect, const QString& face = QStringLiteral("宋体"),
                        int points = 12)
{
    CardElement e = MakeTextElement(rect, content, TextAlignment::Left, face, points);
    e.Category = QStringLiteral("姓名");
    return e;
}

using cardtest::Shape;

// Centre of the slider's handle, where a hand takes it.
inline QPoint HandleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

} // namespace panel

class PanelTest : public DesignerTest {
protected:
    // A fresh designer on card, from the start values (an empty undo history).
    void Open(const ElementVector& card, int zoom = 50)
    {
        window.reset();
        ResetProgramState();
        DesignerTest::Open(card, zoom);
    }
    // Selects element index (1-based; 0 for none) and refreshes the panel, as the
    // canvas press does, without the drag that follows a press.
    void Select(int index)
    {
        gElementList.SetSelectedElement(index, index > 0 ? ElementAt(index) : CardElement());
        if (index > 0)
            gLastSelectionRect = ElementAt(index).Rect;
        window->LoadSelectionIntoPanel();
    }
    // Replaces a box's text by typing, one keystroke at a time.
    void Retype(const char* boxName, const QString& text)
    {
        auto* box = Child<QLineEdit>(boxName);
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }
    // Chooses an item of a combo box with the arrow keys, as a user does.
    void Choose(const char* comboName, const QString& item)
    {
        auto* combo = Child<QComboBox>(comboName);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(index > 0 ? index - 1 : 1);
        }
        combo->setFocus();
        QTest::keyClick(combo, index > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(combo->currentText(), item);
    }
    QString BoxText(const char* name) const { return Child<QLineEdit>(name)->text(); }
    int Page() const { return Child<QTabWidget>("选择夹2")->currentIndex(); }
    const CardElement& Selected() const { return ElementAt(gSelectedElement); }
};
