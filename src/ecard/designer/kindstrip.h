#pragma once
// KindStrip: the strip of the nine component kinds under the canvas (外形框3), which
// scrolls while an arrow beside it is held.
#include <QObject>
#include <QString>

class QAbstractButton;
class QFrame;
class QTimer;
class QWidget;

class KindStrip : public QObject {
    Q_OBJECT
public:
    explicit KindStrip(QWidget* window);

    // One button per kind ("1".."9" in its tag), appended to gKindButtons.
    void FillKindButtons();
    void ScrollKindStripBack();
    void ScrollKindStripForward();

signals:
    // A kind button was clicked; kindCode is its tag.
    void kindChosen(const QString& kindCode);

private:
    QFrame* kindFrame_ = nullptr;              // 外形框3
    QFrame* kindStrip_ = nullptr;              // 外形框6
    QAbstractButton* kindPrototype_ = nullptr; // 超级按钮13
    QTimer* kindBackTimer_ = nullptr;          // 时钟1
    QTimer* kindForwardTimer_ = nullptr;       // 时钟2
};
