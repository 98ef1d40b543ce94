#pragma once
// The one way a window builds its named controls: each control is made on its
// parent, takes its given name as objectName (tests find it by that name) and its
// place in the parent's pixels. Captions are plain labels without a name.
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class ColourPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// Names the widget and places it; returns it.
template <class T> T* PlaceNamed(T* widget, const char* name, const QRect& place)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(place);
    return widget;
}

QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& place);
QComboBox* AddChoice(QWidget* parent, const char* name, const QStringList& items, const QRect& place);
QLineEdit* AddField(QWidget* parent, const char* name, const QRect& place, const QString& text = QString());
// A field that takes whole-number text only (up to six digits).
QLineEdit* AddNumberField(QWidget* parent, const char* name, const QRect& place, const QString& text = QString());
ColourPicker* AddColourPicker(QWidget* parent, const char* name, const QRect& place, int32_t bgr);
// A radio button that is not exclusive by itself: its window decides the group.
QRadioButton* AddRadio(QWidget* parent, const char* name, const QString& text, const QRect& place);
QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& text, const QRect& place);
