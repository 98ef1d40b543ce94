#pragma once
// The one way a window builds its named controls: each control is made on its
// parent, takes its given name as objectName (tests find it by that name) and its
// place in the parent's pixels. Captions are plain labels without a name. Every
// builder takes the parent, the name, what the control shows, then its place.
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class ColourPicker;
class PressLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;

// Names the widget and places it; returns it.
template <class T> T* PlaceNamed(T* widget, const char* name, const QRect& place)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(place);
    return widget;
}

QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& place);
// A caption that tests or code find by its name.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& place);
// A link: underlined text in the look's link colour (kLinkColour) that reports left
// presses (PressLabel::pressed).
PressLabel* AddLink(QWidget* parent, const char* name, const QString& text, const QRect& place);
// A command button in the program's look.
QPushButton* AddCommandButton(QWidget* parent, const char* name, const QString& text, const QRect& place);
QComboBox* AddChoice(QWidget* parent, const char* name, const QStringList& items, const QRect& place);
QLineEdit* AddField(QWidget* parent, const char* name, const QRect& place, const QString& text = QString());
// A field that takes whole-number text only (up to six digits).
QLineEdit* AddNumberField(QWidget* parent, const char* name, const QRect& place, const QString& text = QString());
ColourPicker* AddColourPicker(QWidget* parent, const char* name, const QRect& place, int32_t bgr);
// A radio button that is not exclusive by itself: its window decides the group.
QRadioButton* AddRadio(QWidget* parent, const char* name, const QString& text, const QRect& place);
QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& text, const QRect& place);
// A horizontal slider over minimum..maximum, stepping 1 by key and 5 by page.
QSlider* AddSlider(QWidget* parent, const char* name, int minimum, int maximum, const QRect& place);
// A box of several lines of plain text.
QPlainTextEdit* AddTextBox(QWidget* parent, const char* name, const QRect& place);
// A tab control whose pages are chosen by other controls: its tab bar is hidden.
QTabWidget* AddPagedFrame(QWidget* parent, const char* name, const QRect& place);
