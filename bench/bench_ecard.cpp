// The electronic designer with 100 components on its card: one mouse move of a
// component drag (aim 1 ms) and one ShowSelection (aim 16 ms); and the card window
// reshaped by a 1024 x 768 picture when the transparent colour changes (aim 30 ms);
// a picture component made of a 12 MP photo, and a 12 MP photo made the window's
// background, each from the picked bytes to the window idle with it drawn.
// Run:
//   build/bin/bench_ecard --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QDialog>
#include <QPainter>

#include "cameraphoto.h"
#include "document/drawnpictures.h"
#include "ecard/designer/componentcommands.h"

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designerwindow.h"
#include "ecard/designer/pagestrip.h"
#include "ecard/designer/selectionframe.h"
#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "platform/imagebytes.h"
#include "platform/programstate.h"
#include "samplecard.h"
#include "shell/colourpopup.h"
#include "shell/state.h"

namespace {

// A designer on one page with 100 components of every kind, spread over the card.
std::unique_ptr<ECardDesignerWindow> DesignerWithComponents()
{
    ResetProgramState();
    auto designer = std::make_unique<ECardDesignerWindow>();
    designer->Pages()->AddPage();
    gCurrentPage = 1;
    for (int i = 0; i < 100; ++i) {
        const int kind = i % 9 + 1;
        ComponentControl* control = designer->Surface()->ClonePrototype(kind);
        control->SetRect(QRect((i * 37) % 300, (i * 23) % 200, 60, 30));
        CardComponent record;
        record.kind = QString::number(kind);
        record.page = 1;
        record.name = KindCaption(kind) + QStringLiteral(":%1").arg(i + 1);
        record.control = control;
        gComponents.append(record);
    }
    designer->show();
    return designer;
}

void DragMove(benchmark::State& state)
{
    auto designer = DesignerWithComponents();
    designer->Selection()->SurfaceLeftPress(GetComponentRect(50).topLeft() + QPoint(2, 2));
    int x = 0;
    for (auto _ : state) {
        designer->Selection()->SurfaceMove(QPoint(100 + x, 80));
        x = (x + 1) % 50;
    }
    designer->Selection()->SurfaceLeftRelease(QPoint(100, 80));
}
BENCHMARK(DragMove)->Unit(benchmark::kMillisecond);

void ShowSelectionOfAComponent(benchmark::State& state)
{
    auto designer = DesignerWithComponents();
    designer->Selection()->SelectComponent(50);
    for (auto _ : state)
        designer->Selection()->ShowSelection();
}
BENCHMARK(ShowSelectionOfAComponent)->Unit(benchmark::kMillisecond);

void ReshapeByPictureOnColourChange(benchmark::State& state)
{
    auto designer = DesignerWithComponents();
    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(40, 90, 160));
        p.drawEllipse(QRect(20, 20, 980, 720));
    }
    gWindowShape.picture = ImageToBytes(picture, "PNG");
    designer->Selection()->SelectCardWindow();
    auto* picker = designer->findChild<ColourPicker*>(QStringLiteral("颜色选择器1"));
    int32_t colours[] = {0xFF00FF, 0x000000};
    int i = 0;
    for (auto _ : state) {
        ShowColourPopup(0, 0, designer.get(), picker);
        ApplyPickedColour(colours[i]);
        i = 1 - i;
    }
}
BENCHMARK(ReshapeByPictureOnColourChange)->Unit(benchmark::kMillisecond);

// A 12 MP photo picked for a new picture component on the shown page: decoded on the
// pool, then fitted, placed, checked and drawn once it lands.
void AddPhotoComponent(benchmark::State& state)
{
    ResetProgramState();
    auto designer = std::make_unique<ECardDesignerWindow>();
    designer->Pages()->AddPage();
    gCurrentPage = 1;
    designer->show();
    QCoreApplication::processEvents();
    const QByteArray photo = CameraPhoto(1);
    QByteArray picked;
    // The picture sources hand back the photo; the page picker is closed (the shown page).
    ModalResponderHook().Install([&picked](QDialog&) {
        gDialogBytes = picked;
        return int(QDialog::Rejected);
    });
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        picked = Numbered(photo, ++n);
        state.ResumeTiming();
        designer->Commands()->CreateComponent(QStringLiteral("1"));
        // The photo is decoded on the pool and the component made when it lands.
        samplecard::WaitForPlacedPictures();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (gComponents.size() != 1) {
            state.SkipWithError("the component was not made");
            break;
        }
        DestroyComponentControl(1);
        gComponents.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    ModalResponderHook().Install({});
    designer.reset();
    ResetProgramState();
}
BENCHMARK(AddPhotoComponent)->Unit(benchmark::kMillisecond);

// A 12 MP photo made the card window's background: checked by its decode and drawn.
void PhotoBackground(benchmark::State& state)
{
    auto designer = DesignerWithComponents();
    QCoreApplication::processEvents();
    const QByteArray photo = CameraPhoto(2);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray picked = Numbered(photo, ++n);
        state.ResumeTiming();
        designer->Surface()->SetBackgroundPicture(picked);
        // Asked as its paint asks, made on the pool: landed once no picture is on its way.
        designer->Surface()->ShowsBackgroundPicture();
        while (PicturesBeingDrawn())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (!designer->Surface()->ShowsBackgroundPicture()) {
            state.SkipWithError("the background did not decode");
            break;
        }
        QCoreApplication::processEvents();
    }
    designer.reset();
    ResetProgramState();
}
BENCHMARK(PhotoBackground)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunCardBenchmarks<QApplication>(argc, argv);
}
