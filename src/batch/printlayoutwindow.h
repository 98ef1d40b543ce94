#pragma once
// PrintLayoutWindow: previews the print list on A4 pages, one page at a time, with
// the copies, margins, spacings and cut marks the user sets (remembered in the print
// settings), and prints the pages. Every way of closing it empties the print list.
#include <QDoubleSpinBox>

#include "batch/picturejobs.h"
#include "batch/printlayout.h"
#include "shell/windowlook.h"

class QAbstractButton;
class QLabel;
class QRadioButton;

// A number box with spin buttons that reads and writes its number in the C locale
// and shows it without trailing zeros ("1.5", "12"). The user may empty it: it then
// stays empty (also when it loses focus) and reads as 0.
class NumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    NumberBox(const QString& objectName, QWidget* parent, int decimals = 2, double minimum = -100, double maximum = 100,
              double step = 0.5);
    // Shows a stored text: a number is clamped into range, an empty text empties the
    // box (which reads as 0), any other text reads as 0.
    void SetStoredText(const QString& text);
    // The box's number; 0 for an empty or unreadable text.
    double Number() const;
    QValidator::State validate(QString& text, int& position) const override;

signals:
    // The text shown changed, by typing, stepping or code; emptying the box included.
    void shownTextChanged();

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;

private:
    void OnTextShown(bool byValue);

    bool empty_ = false;    // the user emptied the box: 0 is shown as no text
    QString announcedText_; // the text the value change just announced
};

class PrintLayoutWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit PrintLayoutWindow(QWidget* parent = nullptr);

    void DrawPrintPage(int page);
    void ShowPreviousPage();
    void ShowNextPage();
    void ApplyDefaultSpacing();
    void SelectDefaultSpacing();
    void SelectCustomSpacing();
    // "返回": closes the window; the print list is emptied.
    void ClosePrintLayout();
    // "打印": the print dialog, then every page on the chosen printer.
    void PrintLaidOutPages();

    // The layout as the boxes set it.
    LayoutJob CurrentJob() const;
    // Whether a page asked for is still being drawn (the canvas shows the one before).
    bool Drawing() const { return pages_.Pending(); }

protected:
    void done(int result) override;

private:
    void BuildControls();
    void OpenPrintLayout();
    void OnMarginChanged();
    void OnCutMarksToggled();
    void OnSpacingChanged();
    void SaveMargins();
    void ShowLayoutPage(int page, const LayoutJob& job);

    QLabel* canvas_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    NumberBox* copies_ = nullptr;
    NumberBox* left_ = nullptr;
    NumberBox* top_ = nullptr;
    NumberBox* columnSpacing_ = nullptr;
    NumberBox* rowSpacing_ = nullptr;
    QRadioButton* defaultSpacing_ = nullptr;
    QRadioButton* customSpacing_ = nullptr;
    QAbstractButton* cutMarks_ = nullptr;
    PictureJobs pages_; // the page shown, drawn on the pool
};

// Opens PrintLayoutWindow modally over the print list; returns after it closed (the
// list is then empty).
void RunPrintLayoutWindow();
