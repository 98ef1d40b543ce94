#pragma once
// GeometryFields: the 控件 page of the property tabs, the selected component's name,
// place, size, visibility and page, its event list and its code information. Code
// fills the fields without running their handlers (gFieldsLoading).
#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class GeometryFields : public QObject {
    Q_OBJECT
public:
    // Builds the fields on page; owner is the designer window.
    GeometryFields(QObject* owner, QWidget* page);

    // Applies the texts to the selected component; false (nothing written) when a
    // value lies outside the bounds. An empty text keeps that side.
    static bool ApplyGeometryTexts(const QString& left, const QString& top, const QString& width,
                                   const QString& height);
    // Squares a QR picture (the shorter side wins), then shows component index's
    // rectangle in the fields.
    void RefreshGeometryFields(int index);
    // Shows component index's rectangle in the fields as it is.
    void RefillGeometryFields(int index);
    void ApplyTopField();
    void ApplyLeftField();
    void ApplyWidthField();
    void ApplyHeightField();
    void SetComponentVisibleFlag();
    void AssignComponentPage();
    // Fills every field from component n.
    void LoadComponentFields(int n);
    // The page field's items: 所有页面, then the pages' names; it keeps showing the
    // page of the selected component.
    void FillPageItems(const QStringList& pageNames);
    // The code information of component n when it is a QR or bar code picture;
    // hidden for anything else.
    void ShowCodeInformation(int n);

signals:
    // The selected component's place, visibility or page changed: the selection
    // frame follows.
    void selectionChanged();
    // Which components the shown page lets be seen may have changed.
    void componentsShownChanged();
    // 调整组件属性 was clicked.
    void adjustRequested();

private:
    void ShowPageItem(int page);
    void WriteField(QLineEdit* field, int value);
    void ApplyGeometryField(QLineEdit* field, int side);
    static bool IsQrPicture(int n);

    QLineEdit* nameField_ = nullptr;    // 编辑框_类型
    QLineEdit* leftField_ = nullptr;    // 编辑框_左边
    QLineEdit* topField_ = nullptr;     // 编辑框_顶边
    QLineEdit* widthField_ = nullptr;   // 编辑框_宽度
    QLineEdit* heightField_ = nullptr;  // 编辑框_高度
    QComboBox* visibleBox_ = nullptr;   // 组合框_可见
    QComboBox* pageBox_ = nullptr;      // 组合框_层次
    QPlainTextEdit* codeBox_ = nullptr; // 编辑框838
    QLabel* codeCaption_ = nullptr;     // 标签26
};
