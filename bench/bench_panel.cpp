// One keystroke in the font-size box of the property panel: the text is re-measured,
// committed (undo snapshot) and its old and new areas repainted on the real designer
// canvas, the twenty-element sample card at zoom 100. Run:
//   build/bin/bench_panel --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "paper/designerwindow.h"
#include "samplecard.h"

namespace {

void Key(QWidget* box, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(box, &release);
}

// Alternates "28" -> "2" -> "28" on the name text (element 12, 28 points bold).
void FontSizeKeystroke(benchmark::State& state)
{
    samplecard::BuildCard();
    PaperDesignerWindow window;
    window.StartWithCurrentCard();
    window.show();
    gZoomPercent = 100;
    window.LayOutCanvasAndRulers();
    const int index = 12;
    gElementList.SetSelectedElement(index, ElementAt(index));
    gLastSelectionRect = ElementAt(index).Rect;
    window.LoadSelectionIntoPanel();
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("编辑框6"));
    box->setFocus();
    box->end(false);
    bool erase = true;
    for (auto _ : state) {
        if (erase)
            Key(box, Qt::Key_Backspace, QString());
        else
            Key(box, Qt::Key_8, QStringLiteral("8"));
        erase = !erase;
    }
    const int expected = erase ? 28 : 2; // the size the last keystroke left
    if (ElementAt(index).FontSize != expected || box->text() != QString::number(expected))
        state.SkipWithError("the keystrokes did not reach the element");
}
BENCHMARK(FontSizeKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
