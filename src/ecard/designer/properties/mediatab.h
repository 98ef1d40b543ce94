#pragma once
// The media player's page of the properties dialog: player type, whether it starts
// playing when shown, and the media file chosen in the publish directory.
#include "ecard/designer/properties/propertytab.h"

class QRadioButton;

class MediaPlayerPropertyTab : public PropertyTab {
    Q_OBJECT
public:
    explicit MediaPlayerPropertyTab(QWidget* parent = nullptr);

    void Load(const CardComponent& record) override;
    // Also empties gDialogText.
    void Apply(CardComponent& record, ComponentControl* control, bool fresh) override;
    // 选择文件: picks a file in the publish directory; only the seven media endings
    // (compared case-sensitively) are taken.
    void ChooseMediaFile();

private:
    QRadioButton* fullPlayer_ = nullptr;    // 单选框8
    QRadioButton* miniPlayer_ = nullptr;    // 单选框9
    QRadioButton* picturePlayer_ = nullptr; // 单选框10
    QRadioButton* autoplayOn_ = nullptr;    // 单选框12
    QRadioButton* autoplayOff_ = nullptr;   // 单选框11
    QLineEdit* mediaFile_ = nullptr;        // 编辑框18; its tag holds the path
};
