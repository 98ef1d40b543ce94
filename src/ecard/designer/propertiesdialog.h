#pragma once
// ComponentPropertiesDialog: the editor of the seven control kinds (web browser,
// graphic button, hyperlink, shape box, button, edit box, media player), one
// PropertyTab each. New mode (gEditExisting 0) shows the tab named by gDialogText;
// edit mode shows the tab of gEditedComponent's kind, loaded from its live control.
// The kind picks the tab: the tab bar is hidden. 确认 is CommitComponentProperties.
#include <QSize>
#include <functional>

#include "ecard/designer/properties/propertytab.h"
#include "shell/windowlook.h"

class CardSurfaceWindow;
class GraphicButtonPropertyTab;
class QTabWidget;

// Tabs of the dialog, in the order of their pages.
enum class PropertiesTab { Browser = 0, GraphicButton, Hyperlink, ShapeBox, Button, EditBox, Media };

class ComponentPropertiesDialog : public ShapedDialog {
    Q_OBJECT
public:
    // faceRoot: the folder whose sub-folders are the graphic-button face sets.
    explicit ComponentPropertiesDialog(QWidget* parent = nullptr, const QString& faceRoot = QString());

    // The surface whose hidden prototypes new components are cloned from; without one
    // 确认 creates nothing.
    void SetSurface(CardSurfaceWindow* surface) { surface_ = surface; }

    int CurrentTab() const;
    PropertyTab* Tab(PropertiesTab tab) const;

    void RenderButtonFaces();
    void CancelComponentProperties();
    // 确认: the tab's checks, then a new component is appended to gComponents or the
    // selected one replaced (see applyproperties.cpp).
    void CommitComponentProperties();

signals:
    // 确认 appended a new component: the last record of gComponents.
    void componentAppended();
    // 确认 replaced the selected component's record.
    void componentReplaced();

private:
    void InitComponentPropertiesDialog(const QString& faceRoot);

    bool editMode_ = false;
    CardSurfaceWindow* surface_ = nullptr;
    QTabWidget* tabs_ = nullptr; // 选择夹1
    QWidget* board_ = nullptr;   // 处理画板
    GraphicButtonPropertyTab* faceTab_ = nullptr;
};

// What the dialog is opened with besides the component list: the window it opens over,
// the surface new components are cloned on, and what follows 确认: the new
// component's page is asked, or the replaced selection shown again.
struct ComponentPropertiesHost {
    QWidget* owner = nullptr;
    CardSurfaceWindow* surface = nullptr;
    std::function<void()> placeNewest;
    std::function<void()> showSelection;
};

// Opens the dialog modally.
void RunComponentPropertiesDialog(const ComponentPropertiesHost& host);
// 调整组件属性: edits the selected component, a picture through the picture sources, a
// text label through the text dialog and the other kinds through the dialog.
void AdjustComponentProperties(const ComponentPropertiesHost& host);
