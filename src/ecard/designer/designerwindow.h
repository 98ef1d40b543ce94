#pragma once
// ECardDesignerWindow: the main window of the electronic mode. It builds the banner,
// the command row and the property tabs, creates its collaborators (canvas, kind
// strip, page strip, selection frame, geometry fields, card-window settings and
// component commands) and wires them, and holds the commands that leave the
// project, test it and publish it.
#include <QDialog>
#include <QImage>

#include "ecard/card/designedcard.h"
#include "ecard/designer/designsurface.h"
#include "platform/bounds.h"
#include "shell/namedentries.h"

class CardWindowSettings;
class ComponentCommands;
class DesignCanvas;
class GeometryFields;
class KindStrip;
class PageStrip;
class QTabWidget;
class SelectionFrame;

class ECardDesignerWindow : public QDialog, public DesignedCard {
    Q_OBJECT
public:
    explicit ECardDesignerWindow(QWidget* parent = nullptr);
    ~ECardDesignerWindow() override;

    // Creation: kind strip, the new-project dialog, then page 1 and the selection.
    void InitDesignerWindow();
    void ResetDesignerLists();
    // Tears the project down: components, kind buttons and page tabs, then the surface.
    void CloseCardProject();
    // 退出软件: closes the window, which asks the exit question (closeEvent).
    void CloseDesigner();
    void SwitchToPaperMode();
    void SwitchToNewProject();
    void OpenManual();
    void StartTestRun();
    void OpenPublishDirectoryManager();
    void SaveProject();
    void OutputCardFiles();

    // The collaborators, children of the window.
    DesignCanvas* Canvas() const { return canvas_; }
    PageStrip* Pages() const { return pages_; }
    SelectionFrame* Selection() const { return selection_; }
    GeometryFields* Fields() const { return fields_; }
    CardWindowSettings* Settings() const { return settings_; }
    ComponentCommands* Commands() const { return commands_; }

    DesignSurfaceWindow* Surface() const;
    // The card as saving, opening and the test run see it.
    CardSurfaceWindow* CardSurface() const override;
    CardWindowChoices WindowChoices() const override;
    void ShowWindowChoices(const CardWindowChoices& choices) override;
    // 处理画板: the hidden board on which text labels are measured.

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every close (退出软件, the close box, Alt+F4, the window system) asks the exit
    // question; on 是 the project is closed and the program ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBanner();
    void BuildCommandRow();
    void BuildPropertyTabs();
    void WireCollaborators();
    void EmbedSurface();
    // The property tab of what the selection shows, and its fields.
    void ShowSelectedProperties(int index);

    QImage background_;
    DesignCanvas* canvas_ = nullptr;
    KindStrip* kinds_ = nullptr;
    PageStrip* pages_ = nullptr;
    QTabWidget* tabs_ = nullptr; // 选择夹2
    GeometryFields* fields_ = nullptr;
    CardWindowSettings* settings_ = nullptr;
    ComponentCommands* commands_ = nullptr;
    SelectionFrame* selection_ = nullptr;
    QWidget* measureBoard_ = nullptr; // 处理画板
    NamedEntry previousAddPage_;      // what AddPage ran before this window registered it
};

// Registers the designer with the shell's registry.
void RegisterECardDesigner();
