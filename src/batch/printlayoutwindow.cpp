#include "batch/printlayoutwindow.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "batch/printsettings.h"
#include "batch/state.h"
#include "document/state.h"
#include "platform/dialogs.h"
#include "shell/namedcontrols.h"
#include "shell/windownames.h"

namespace {

QLabel* AddLayoutLabel(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    QLabel* label = AddLabel(parent, name, text, place);
    label->setFont(SongFont(10));
    label->setStyleSheet(QStringLiteral("color: #1e3f6e; background: transparent;"));
    return label;
}

// Paints the layout onto the printer between events, a few cards at a time, while
// it runs modally: the bar counts the cards painted, and the window closes itself
// once the last page is written. Until then it cannot be closed, and the windows
// beneath take no input: the printer holds a job half written.
class PrintProgressWindow : public QDialog {
public:
    PrintProgressWindow(LayoutPainter& painter, QWidget* parent) : QDialog(parent), painter_(painter)
    {
        setObjectName(QStringLiteral("打印进度"));
        setWindowTitle(QStringLiteral("打印"));
        setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);
        auto* text = new QLabel(QStringLiteral("正在打印,请稍候..."), this);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("进度条1"));
        bar_->setRange(0, painter.PlaceCount());
        bar_->setValue(0);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addWidget(bar_);
        resize(320, 90);
        timer_ = new QTimer(this);
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, &PrintProgressWindow::PaintSome);
        timer_->start(0);
    }
    // Whether every page was written.
    bool Written() const { return written_; }
    void reject() override {} // Esc and the window's close wait for the end

private:
    // Paints the rest of a page, for up to a few dozen milliseconds, then lets the
    // events in. While the cards of a page are still being made on the pool, it
    // looks again shortly.
    void PaintSome()
    {
        constexpr qint64 kSliceMs = 20;
        QElapsedTimer clock;
        clock.start();
        const int before = painter_.PlacesPainted();
        const int page = painter_.Page();
        bool more = true;
        int idle = 0; // steps in a row that painted nothing (a page begun, or its cards not made yet)
        while (more && idle < 3 && clock.elapsed() < kSliceMs) {
            const int painted = painter_.PlacesPainted();
            if (painter_.Page() != page && painted > before)
                break; // a page painted: the next one in a slice of its own
            more = painter_.PaintNext();
            idle = painter_.PlacesPainted() == painted ? idle + 1 : 0;
        }
        bar_->setValue(painter_.PlacesPainted());
        if (more) {
            timer_->start(painter_.PlacesPainted() == before ? 5 : 0);
            return;
        }
        written_ = painter_.End();
        done(QDialog::Accepted);
    }

    LayoutPainter& painter_;
    QProgressBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
    bool written_ = false;
};

} // namespace

// ---- number box -------------------------------------------------------------------

NumberBox::NumberBox(const QString& objectName, QWidget* parent, int decimals, double minimum, double maximum,
                     double step)
    : QDoubleSpinBox(parent)
{
    setObjectName(objectName);
    setLocale(QLocale::c());
    setRange(minimum, maximum);
    setDecimals(decimals);
    setSingleStep(step);
    setKeyboardTracking(true);
    setValue(0);
    // The spin box announces a changed number (typed, stepped or set by code) but not
    // an emptied box or a text whose number stays the same; the line edit announces
    // what is typed only. Both lead to one announcement per change.
    connect(this, &QDoubleSpinBox::textChanged, this, [this] { OnTextShown(true); });
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { OnTextShown(false); });
}

void NumberBox::OnTextShown(bool byValue)
{
    const QString text = lineEdit()->displayText();
    empty_ = text.trimmed().isEmpty();
    if (byValue) {
        announcedText_ = text;
    } else {
        // A typed text that changed the number was announced a moment ago.
        const bool announced = text == announcedText_;
        announcedText_.clear();
        if (announced)
            return;
    }
    emit shownTextChanged();
}

void NumberBox::SetStoredText(const QString& text)
{
    if (text.isEmpty()) {
        lineEdit()->clear();
        setValue(0);
        return;
    }
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    setValue(ok ? std::clamp(number, minimum(), maximum()) : 0.0);
}

QValidator::State NumberBox::validate(QString& text, int& position) const
{
    // An empty box is a finished entry (it reads as 0), not one to be corrected.
    if (text.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QDoubleSpinBox::validate(text, position);
}

double NumberBox::Number() const
{
    bool ok = false;
    const double number = QLocale::c().toDouble(cleanText(), &ok);
    return ok ? number : 0.0;
}

QString NumberBox::textFromValue(double value) const
{
    if (empty_ && value == 0)
        return QString();
    QString text = QLocale::c().toString(value, 'f', decimals());
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

double NumberBox::valueFromText(const QString& text) const
{
    return QLocale::c().toDouble(text);
}

// ---- window -----------------------------------------------------------------------

PrintLayoutWindow::PrintLayoutWindow(QWidget* parent)
    : ShapedDialog(kPrintLayoutWindow, QSize(606, 600), kKeyMagenta, QStringLiteral("打印排版"), parent)
{
    setFont(SongFont(10));
    BuildControls();
    OpenPrintLayout();
}

void PrintLayoutWindow::BuildControls()
{
    canvas_ = new QLabel(this);
    canvas_->setObjectName(QStringLiteral("画板1"));
    canvas_->setGeometry(138, 106, kPageCanvasWidth, kPageCanvasHeight);
    canvas_->setStyleSheet(QStringLiteral("border: none; background: white;"));

    pageLabel_ =
        AddLayoutLabel(this, "透明标签1", QStringLiteral("共0页,当前第0页"), QRect(138, 76, kPageCanvasWidth, 24));
    pageLabel_->setAlignment(Qt::AlignCenter);
    AddLayoutLabel(this, "透明标签3", QStringLiteral("纸张大小:A4"), QRect(16, 106, 116, 22));

    AddLayoutLabel(this, "透明标签4", QStringLiteral("每张名片\n打印张数"), QRect(16, 140, 116, 38));
    copies_ = new NumberBox(QStringLiteral("编辑框2"), this, 0, 0, 100, 1);
    copies_->setGeometry(16, 180, 100, 24);
    copies_->setValue(5);

    AddLayoutLabel(this, "透明标签5", QStringLiteral("左边距"), QRect(16, 220, 116, 20));
    left_ = new NumberBox(QStringLiteral("编辑框5"), this);
    left_->setGeometry(16, 242, 100, 24);
    AddLayoutLabel(this, "透明标签6", QStringLiteral("顶边距"), QRect(16, 278, 116, 20));
    top_ = new NumberBox(QStringLiteral("编辑框88"), this);
    top_->setGeometry(16, 300, 100, 24);

    auto* marks = AddCommandButton(this, "超级按钮8", QStringLiteral("打印定位线"), QRect(16, 344, 100, 30));
    marks->setCheckable(true);
    marks->setChecked(true);
    marks->setStyleSheet(marks->styleSheet() + QStringLiteral("QPushButton:checked { background: #9fbbe3; border-color:"
                                                              " #2a5ea8; font-weight: bold; }"));
    cutMarks_ = marks;

    auto* group = new QGroupBox(QStringLiteral("打印间距设定"), this);
    group->setObjectName(QStringLiteral("分组框1"));
    group->setGeometry(484, 106, 110, 208);
    defaultSpacing_ = new QRadioButton(QStringLiteral("默认"), group);
    defaultSpacing_->setObjectName(QStringLiteral("单选框1"));
    defaultSpacing_->setGeometry(10, 24, 90, 22);
    customSpacing_ = new QRadioButton(QStringLiteral("自定义"), group);
    customSpacing_->setObjectName(QStringLiteral("单选框2"));
    customSpacing_->setGeometry(10, 50, 90, 22);
    AddLayoutLabel(group, "透明标签7", QStringLiteral("列间距"), QRect(10, 82, 90, 20));
    columnSpacing_ = new NumberBox(QStringLiteral("编辑框1"), group);
    columnSpacing_->setGeometry(10, 104, 90, 24);
    AddLayoutLabel(group, "透明标签8", QStringLiteral("行间距"), QRect(10, 140, 90, 20));
    rowSpacing_ = new NumberBox(QStringLiteral("编辑框3"), group);
    rowSpacing_->setGeometry(10, 162, 90, 24);

    auto* previous = AddCommandButton(this, "超级按钮4", QStringLiteral("上一页"), QRect(484, 330, 110, 30));
    auto* next = AddCommandButton(this, "超级按钮3", QStringLiteral("下一页"), QRect(484, 368, 110, 30));
    auto* print = AddCommandButton(this, "超级按钮1", QStringLiteral("打印"), QRect(484, 502, 110, 30));
    auto* back = AddCommandButton(this, "超级按钮2", QStringLiteral("返回"), QRect(484, 540, 110, 30));
    AddCloseBox(this);

    connect(copies_, &NumberBox::shownTextChanged, this, [this] { DrawPrintPage(gPrintPage); });
    connect(left_, &NumberBox::shownTextChanged, this, &PrintLayoutWindow::OnMarginChanged);
    connect(top_, &NumberBox::shownTextChanged, this, &PrintLayoutWindow::OnMarginChanged);
    connect(columnSpacing_, &NumberBox::shownTextChanged, this, &PrintLayoutWindow::OnSpacingChanged);
    connect(rowSpacing_, &NumberBox::shownTextChanged, this, &PrintLayoutWindow::OnSpacingChanged);
    connect(cutMarks_, &QAbstractButton::clicked, this, &PrintLayoutWindow::OnCutMarksToggled);
    connect(defaultSpacing_, &QAbstractButton::clicked, this, &PrintLayoutWindow::SelectDefaultSpacing);
    connect(customSpacing_, &QAbstractButton::clicked, this, &PrintLayoutWindow::SelectCustomSpacing);
    connect(previous, &QAbstractButton::clicked, this, &PrintLayoutWindow::ShowPreviousPage);
    connect(next, &QAbstractButton::clicked, this, &PrintLayoutWindow::ShowNextPage);
    connect(back, &QAbstractButton::clicked, this, &PrintLayoutWindow::ClosePrintLayout);
    connect(print, &QAbstractButton::clicked, this, &PrintLayoutWindow::PrintLaidOutPages);
}

void PrintLayoutWindow::OpenPrintLayout()
{
    const PrintSettings stored = ReadPrintSettings();
    cutMarks_->setChecked(stored.trimLine != kSettingOff);
    {
        const QScopedValueRollback loading(gPrintSettingsLoading, 1);
        const QSignalBlocker blockLeft(left_), blockTop(top_);
        if (!stored.left.isEmpty())
            left_->SetStoredText(stored.left);
        if (!stored.top.isEmpty())
            top_->SetStoredText(stored.top);
    }
    if (stored.def == kSpacingCustom) {
        customSpacing_->setChecked(true);
        SelectCustomSpacing();
    } else {
        defaultSpacing_->setChecked(true);
        SelectDefaultSpacing();
    }
    gPrintPage = 1;
    DrawPrintPage(1);
}

LayoutJob PrintLayoutWindow::CurrentJob() const
{
    LayoutJob job;
    job.copies = int(copies_->Number()); // an empty box prints nothing
    job.spacing = {left_->Number(), top_->Number(), columnSpacing_->Number(), rowSpacing_->Number()};
    job.cutMarks = cutMarks_->isChecked();
    job.cardSize = gCardSize;
    return job;
}

void PrintLayoutWindow::DrawPrintPage(int page)
{
    const LayoutJob job = CurrentJob();
    const double total = TotalPlaces(job, gPrintList);
    pageLabel_->setText(QStringLiteral("共%1页.当前第%2页").arg(PageCount(total)).arg(page));
    if (PageBeyondLastPlace(page, total)) {
        ShowLayoutPage(0, job); // a blank page
        ShowPreviousPage();
        return;
    }
    ShowLayoutPage(page, job);
}

void PrintLayoutWindow::ShowLayoutPage(int page, const LayoutJob& job)
{
    // Its cards' photos are decoded on the pool while the window answers; the canvas
    // keeps the page it shows until the new one lands, and only the last page asked
    // for is shown.
    pages_.Run(0, LayoutPageDrawing(page, job, gPrintList),
               [this](const QImage& drawn) { canvas_->setPixmap(QPixmap::fromImage(drawn)); });
}

void PrintLayoutWindow::ShowPreviousPage()
{
    if (gPrintPage < 2)
        return;
    --gPrintPage;
    DrawPrintPage(gPrintPage);
}

void PrintLayoutWindow::ShowNextPage()
{
    if (TotalPlaces(CurrentJob(), gPrintList) - double(gPrintPage) * kPlacesPerPage <= 1e-7)
        return;
    ++gPrintPage;
    DrawPrintPage(gPrintPage);
}

void PrintLayoutWindow::ApplyDefaultSpacing()
{
    columnSpacing_->SetStoredText(QStringLiteral("12"));
    rowSpacing_->SetStoredText(QStringLiteral("3"));
}

void PrintLayoutWindow::SelectDefaultSpacing()
{
    SavePrintSpacing(kSpacingDefault, kSpacingDefault, kSpacingDefault);
    {
        const QScopedValueRollback loading(gPrintSettingsLoading, 1);
        ApplyDefaultSpacing();
    }
    columnSpacing_->setEnabled(false);
    rowSpacing_->setEnabled(false);
    DrawPrintPage(gPrintPage);
}

void PrintLayoutWindow::SelectCustomSpacing()
{
    {
        const QScopedValueRollback loading(gPrintSettingsLoading, 1);
        const PrintSettings stored = ReadPrintSettings();
        if (stored.def == kSpacingCustom) {
            rowSpacing_->SetStoredText(stored.line);
            columnSpacing_->SetStoredText(stored.rows);
        } else {
            ApplyDefaultSpacing();
        }
        columnSpacing_->setEnabled(true);
        rowSpacing_->setEnabled(true);
        SavePrintSpacing(kSpacingCustom, rowSpacing_->cleanText(), columnSpacing_->cleanText());
    }
    DrawPrintPage(gPrintPage);
}

void PrintLayoutWindow::OnMarginChanged()
{
    if (gPrintSettingsLoading == 1)
        return;
    DrawPrintPage(gPrintPage);
    SaveMargins();
}

void PrintLayoutWindow::OnCutMarksToggled()
{
    DrawPrintPage(gPrintPage);
    SaveMargins();
}

void PrintLayoutWindow::OnSpacingChanged()
{
    if (gPrintSettingsLoading == 1)
        return;
    SavePrintSpacing(kSpacingCustom, rowSpacing_->cleanText(), columnSpacing_->cleanText());
    DrawPrintPage(gPrintPage);
}

void PrintLayoutWindow::SaveMargins()
{
    SavePrintMargins(left_->cleanText(), top_->cleanText(), cutMarks_->isChecked());
}

void PrintLayoutWindow::ClosePrintLayout()
{
    accept();
}

void PrintLayoutWindow::done(int result)
{
    // The close box and Esc close the window as "返回" does.
    gPrintList.clear();
    ShapedDialog::done(result);
}

void PrintLayoutWindow::PrintLaidOutPages()
{
    const LayoutJob job = CurrentJob();
    if (PageCount(TotalPlaces(job, gPrintList)) == 0) {
        ShowMessage(QStringLiteral("没有可打印的名片。"), QStringLiteral("提示"), this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("打印对话框"));
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.isValid()) {
        ShowMessage(QStringLiteral("没有找到可用的打印机,无法打印。"), QStringLiteral("提示"), this);
        return;
    }
    // The pages are painted between events behind a progress window; the print list
    // stays as it is meanwhile, since that window keeps every other command out.
    LayoutPainter painter(printer, job, gPrintList);
    bool written = painter.Begin();
    if (written) {
        PrintProgressWindow progress(painter, this);
        RunModal(progress);
        written = progress.Written();
    }
    if (!written)
        ShowMessage(
            QStringLiteral("无法开始打印,请检查打印机或输出文件是否可以写入。\n%1").arg(printer.outputFileName()),
            QStringLiteral("提示"), this);
}

void RunPrintLayoutWindow()
{
    PrintLayoutWindow window;
    RunModal(window);
}
