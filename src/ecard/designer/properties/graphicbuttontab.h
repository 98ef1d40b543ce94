#pragma once
// The graphic button's page of the properties dialog: the title and its font, drawn
// over the three faces (normal, hot, pressed) of a face set; the faces shown are
// rendered live. The source faces are gButtonFaces, the sets gFaceSets.
#include <QByteArray>
#include <QSize>

#include "ecard/designer/properties/propertytab.h"

class ColourPicker;
class QCheckBox;
class QLabel;

class GraphicButtonPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit GraphicButtonPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    bool Check() override;
    // The button takes the rendered faces and their size (80 x 26 without faces); the
    // record the title font, colour and the source faces.
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;

    // Appends the face sets found below root to gFaceSets.
    void CollectFaceSets(const QString& root);
    void ShowNextFaceSet();
    void ShowPreviousFaceSet();
    void RenderButtonFaces();
    // The face with the title in the tab's font, as PNG bytes; its size becomes the
    // board size.
    QByteArray RenderButtonFace(const QByteArray& face);
    // 编辑框3 changed: a ";" is removed after a message, then the faces are rendered.
    void ValidateButtonTitle();

signals:
    // A face was rendered in this size.
    void boardResized(QSize size);

private:
    void LoadFaceSet();
    QFont FaceFont() const;

    QLineEdit* title_ = nullptr;     // 编辑框3
    QComboBox* font_ = nullptr;      // 组合框6
    ColourPicker* colour_ = nullptr; // 颜色选择器1
    QLineEdit* size_ = nullptr;      // 编辑框2
    QCheckBox* strikeout_ = nullptr; // 选择框4
    QCheckBox* underline_ = nullptr; // 选择框3
    QComboBox* style_ = nullptr;     // 组合框1
    QLabel* faces_[3] = {};          // 图片框1..3
    QSize boardSize_;
};
