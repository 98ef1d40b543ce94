#pragma once
// The dialogs a designer opens first: a template, an imported project file or a blank
// project; and the card size of a blank paper project.
#include <QStringList>

#include "shell/windowlook.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;

class NewPaperCardDialog : public ShapedDialog {
    Q_OBJECT
public:
    NewPaperCardDialog();

    void FillPaperTemplateCategories(const QString& root);
    void FillPaperTemplateList();
    void PreviewPaperTemplate();
    void OpenSelectedPaperTemplate();
    void ImportPaperProjectFile();
    void CreateBlankPaperCard();
    // Loads the paper project named by gDialogText into the card and closes the
    // dialog; a file that is no readable paper project is reported and the dialog stays.
    void LoadPaperProject();
    // Path of the selected template; empty when none is selected.
    QString SelectedTemplatePath() const;

public slots:
    // Leaving without a choice (Esc, the close box) leaves no card to design: after
    // the exit question the program ends; "否" keeps the dialog.
    void reject() override;

private:
    QComboBox* categories_ = nullptr;
    QListWidget* templates_ = nullptr;
    QLabel* preview_ = nullptr;
    QFrame* busy_ = nullptr;
};

class NewECardDialog : public ShapedDialog {
    Q_OBJECT
public:
    NewECardDialog();

    void FillECardTemplateList();
    void OpenSelectedECardTemplate();
    void ImportECardProjectFile();
    void CreateBlankECard();

private:
    QListWidget* templates_ = nullptr;
};

class CardSizeDialog : public ShapedDialog {
    Q_OBJECT
public:
    CardSizeDialog();
    void SetCardSize(const QString& size);

public slots:
    // No size, no card: after the exit question the program ends; "否" keeps the dialog.
    void reject() override;
};

// Open the dialogs modally; they return when the dialog has closed.
void RunNewPaperCardDialog();
void RunNewECardDialog();
void RunCardSizeDialog();
