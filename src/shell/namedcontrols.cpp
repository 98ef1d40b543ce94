/*
 * Builds the program's named controls. Each builder makes the widget on its parent, names and
 * places it through PlaceNamed, then sets only what sets that kind apart: the link's look, the
 * command button's style sheet, the number field's validator, or the slider's range. AddCaption
 * skips PlaceNamed, so captions stay without a name.
 */
#include "shell/namedcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include "shell/colourpopup.h"
#include "shell/palette.h"
#include "shell/presslabel.h"

QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    return PlaceNamed(new QLabel(text, parent), name, place);
}

PressLabel* AddLink(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    // PressLabel takes its name and place in its constructor rather than through PlaceNamed. The
    // transparent background lets the parent's painting show behind the text.
    auto* link = new PressLabel(QString::fromUtf8(name), place, parent);
    link->setText(text);
    link->setStyleSheet(
        QStringLiteral("color: %1; text-decoration: underline; background: transparent;").arg(kLinkColour.name()));
    return link;
}

QPushButton* AddCommandButton(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* button = PlaceNamed(new QPushButton(text, parent), name, place);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #1e3f6e; border: 1px solid #7f9cc4; border-radius: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #dbe6f4); padding: 0px; }"
        "QPushButton:hover { border-color: #3d6fb0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #ffffff, stop:1 #c8daf2); }"
        "QPushButton:pressed { background: #bcd0ec; }"));
    return button;
}

QComboBox* AddChoice(QWidget* parent, const char* name, const QStringList& items, const QRect& place)
{
    auto* box = PlaceNamed(new QComboBox(parent), name, place);
    box->addItems(items);
    return box;
}

QLineEdit* AddField(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    return PlaceNamed(new QLineEdit(text, parent), name, place);
}

QLineEdit* AddNumberField(QWidget* parent, const char* name, const QRect& place, const QString& text)
{
    QLineEdit* field = AddField(parent, name, place, text);
    // The pattern allows zero to six digits, so empty text passes while a sign, a point or a
    // seventh digit is refused. The validator is parented to the field and goes with it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), field));
    return field;
}

ColourPicker* AddColourPicker(QWidget* parent, const char* name, const QRect& place, int32_t bgr)
{
    auto* picker = PlaceNamed(new ColourPicker(parent), name, place);
    picker->SetColour(bgr);
    return picker;
}

QRadioButton* AddRadio(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* radio = PlaceNamed(new QRadioButton(text, parent), name, place);
    // With auto-exclusion off, checking this radio never unchecks its siblings; the window must
    // clear the others itself.
    radio->setAutoExclusive(false);
    return radio;
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    return PlaceNamed(new QCheckBox(text, parent), name, place);
}

QSlider* AddSlider(QWidget* parent, const char* name, int minimum, int maximum, const QRect& place)
{
    auto* slider = PlaceNamed(new QSlider(Qt::Horizontal, parent), name, place);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    return slider;
}

QPlainTextEdit* AddTextBox(QWidget* parent, const char* name, const QRect& place)
{
    return PlaceNamed(new QPlainTextEdit(parent), name, place);
}

QTabWidget* AddPagedFrame(QWidget* parent, const char* name, const QRect& place)
{
    auto* frame = PlaceNamed(new QTabWidget(parent), name, place);
    // Only the tab bar is hidden; pages still switch through setCurrentIndex or setCurrentWidget.
    frame->tabBar()->hide();
    return frame;
}
