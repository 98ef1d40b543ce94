/*
 * Builds the kind strip. A fixed frame (外形框3) clips an inner frame (外形框6) that holds the kind
 * buttons, and the arrow labels beside it drive timers that move the inner frame sideways while
 * held. FillKindButtons must run after construction to create the buttons; their clicks come out
 * as kindChosen.
 */
#include "ecard/designer/kindstrip.h"

#include <QAbstractButton>
#include <QFrame>
#include <QTimer>

#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerpictures.h"
#include "ecard/designer/heldarrows.h"
#include "ecard/designer/state.h"
#include "shell/controltag.h"
#include "shell/picturesources.h"
#include "shell/presslabel.h"

namespace {

constexpr QRect kKindFrame(216, 521, 536, 67); // 外形框3
constexpr QRect kKindPrototype(2, 0, 86, 67);  // 超级按钮13 in 外形框6

} // namespace

KindStrip::KindStrip(QWidget* window) : QObject(window)
{
    kindFrame_ = new QFrame(window);
    kindFrame_->setObjectName(QStringLiteral("外形框3"));
    kindFrame_->setGeometry(kKindFrame);
    kindStrip_ = new QFrame(kindFrame_);
    kindStrip_->setObjectName(QStringLiteral("外形框6"));
    kindStrip_->setGeometry(0, 0, kKindFrame.width(), kKindFrame.height());
    // Kept hidden; the kind buttons take their top and size from kKindPrototype, not from this
    // button.
    kindPrototype_ = AddPictureButton(kindStrip_, "超级按钮13", QStringLiteral("控件"), DesignerIcon::ShapeBox,
                                      kKindPrototype, false);
    kindPrototype_->hide();

    // The arrows sit flush with the frame: 184 + 32 = 216 is its left edge, and 216 + 536 = 752 is
    // its right edge.
    auto* back = new PressLabel(QStringLiteral("透明标签1"), QRect(184, 520, 32, 72), window);
    back->SetPicture(DrawDesignerIcon(DesignerIcon::ArrowLeft, 22));
    auto* forward = new PressLabel(QStringLiteral("透明标签2"), QRect(752, 520, 32, 72), window);
    forward->SetPicture(DrawDesignerIcon(DesignerIcon::ArrowRight, 22));
    kindBackTimer_ = new QTimer(window);
    kindBackTimer_->setObjectName(QStringLiteral("时钟1"));
    kindForwardTimer_ = new QTimer(window);
    kindForwardTimer_->setObjectName(QStringLiteral("时钟2"));
    connect(kindBackTimer_, &QTimer::timeout, this, &KindStrip::ScrollKindStripBack);
    connect(kindForwardTimer_, &QTimer::timeout, this, &KindStrip::ScrollKindStripForward);
    // While an arrow is held, each 10 ms timeout moves the strip one step.
    RepeatWhileHeld(back, forward, kindBackTimer_, kindForwardTimer_, 10);
}

void KindStrip::FillKindButtons()
{
    int x = 0;
    for (int i = 1; i <= kKindCount; ++i) {
        auto* button =
            AddPictureButton(kindStrip_, "超级按钮13", KindCaption(i), DesignerIcon(i),
                             QRect(x, kKindPrototype.top(), kKindPrototype.width(), kKindPrototype.height()), false);
        const QString tag = QString::number(i);
        SetControlTag(button, tag);
        button->show();
        // The buttons sit edge to edge: with 86-pixel buttons, the second starts at 86 and the
        // third at 172.
        x += button->width();
        connect(button, &QAbstractButton::clicked, this, [this, tag] { emit kindChosen(tag); });
        gKindButtons.append(button);
    }
    // The width is the buttons' total plus 67, the prototype's height: n buttons of 86 pixels give
    // 86n + 67.
    kindStrip_->setGeometry(0, kindStrip_->y(), x + kKindPrototype.height(), kindStrip_->height());
}

void KindStrip::ScrollKindStripBack()
{
    // The new left edge comes from CategoryStripLeftAfterRightStep, given the current left, the
    // strip's width and the frame's width.
    kindStrip_->move(CategoryStripLeftAfterRightStep(kindStrip_->x(), kindStrip_->width(), kindFrame_->width()),
                     kindStrip_->y());
}

void KindStrip::ScrollKindStripForward()
{
    kindStrip_->move(CategoryStripLeftAfterLeftStep(kindStrip_->x(), kindStrip_->width(), kindFrame_->width()),
                     kindStrip_->y());
}
