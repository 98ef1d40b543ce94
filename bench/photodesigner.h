/*
 * Clears program state and registers the designer and runtime, builds the designer while a modal
 * hook answers its startup dialogs, then places each photo in a cloned picture box laid out on a
 * grid. Each box is appended to gComponents as page 1, and the page is shown only once all of them
 * are in.
 */
#pragma once
// A blank electronic designer (创建空白项目 answered) holding photos in picture boxes
// of box's size, columns to a row, shown; for the benchmarks of the designer's files.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QList>
#include <QSize>
#include <memory>

#include "ecard/card/cardsurface.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/designsurface.h"
#include "ecard/designer/pagestrip.h"
#include "ecard/designer/state.h"
#include "ecard/runtime/runtime.h"
#include "platform/dialogs.h"
#include "platform/programstate.h"
#include "scopedhook.h"

inline std::unique_ptr<ECardDesignerWindow> DesignerOfPhotos(const QList<QByteArray>& photos, int columns, QSize box)
{
    ResetProgramState();
    RegisterECardDesigner();
    RegisterECardRuntime();
    std::unique_ptr<ECardDesignerWindow> designer;
    {
        // The hook lives only for this block, so only dialogs opened during construction and
        // InitDesignerWindow get the click on 超级按钮4 and the dialog's result.
        const ScopedHook<ModalResponder> blank(ModalResponderHook(), [](QDialog& dialog) {
            dialog.findChild<QAbstractButton*>(QStringLiteral("超级按钮4"))->click();
            return dialog.result();
        });
        designer = std::make_unique<ECardDesignerWindow>();
        designer->InitDesignerWindow();
    }
    for (int i = 0; i < int(photos.size()); ++i) {
        auto* control = static_cast<PictureBoxControl*>(designer->Surface()->ClonePrototype(1));
        // Column is i % columns and row is i / columns, with 5-pixel gaps after a 10-pixel margin:
        // with 3 columns and a 200 x 150 box, photo 4 sits at (215, 165).
        control->SetRect(QRect(10 + (i % columns) * (box.width() + 5), 10 + (i / columns) * (box.height() + 5),
                               box.width(), box.height()));
        control->SetPicture(photos[i]);
        CardComponent record;
        record.kind = QStringLiteral("1");
        record.page = 1;
        record.serialId = 1;
        record.name = QStringLiteral("图片框:%1").arg(i + 1);
        record.control = control;
        gComponents.append(record);
    }
    designer->Pages()->ShowCurrentPageComponents();
    designer->show();
    QCoreApplication::processEvents(); // shown and painted
    return designer;
}
