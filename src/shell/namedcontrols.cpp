#include "shell/namedcontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "shell/colourpopup.h"

QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& place)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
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
    radio->setAutoExclusive(false);
    return radio;
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    return PlaceNamed(new QCheckBox(text, parent), name, place);
}
