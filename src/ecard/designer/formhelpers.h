#pragma once
// Building the designer's forms: a caption label, a named control at its place and a
// named combo box with its items.
#include <QComboBox>
#include <QLabel>
#include <QRect>
#include <QStringList>

inline QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

template <class T> T* PlaceNamed(T* widget, const char* name, const QRect& place)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(place);
    return widget;
}

inline QComboBox* AddChoice(QWidget* parent, const char* name, const QStringList& items, const QRect& place)
{
    auto* box = PlaceNamed(new QComboBox(parent), name, place);
    box->addItems(items);
    return box;
}
