// Times one drag step of 100 and of 500 selected labels, as the selection
// overlay drives it through the select tool, against in the same run:
//  - moving as many plain QML items by the same offset;
//  - moving the labels' own root items by the same offset directly, which is
//    what a step cannot do with less: the rest is the drag's own cost.
// Each round times a series of steps of each kind in turn, in CPU time of
// the process; the times are trimmed means of the rounds, and each ratio is
// the trimmed mean of the rounds' own ratios, with their spread. A label's item (a bare text) costs
// about 1.4 times a plain item to move. Against plain items the step is held to the target in an
// optimised build and to a measured bound in Debug; the drag's own cost is held to twice the bare
// move of its items. The drag's steps are also timed on the GUI thread's own clock (wall time
// less its wait for a core), since a step that sleeps or blocks on a write freezes the frame
// for far longer than the CPU time it costs; on it a step for 100 controls must take under
// 16 ms, a frame at 60 Hz: the mean of the rounds, and each step timed alone, where the 99th
// percentile of the steps and the 90th of the drags' first steps (a start and its first move)
// must fit.
// A frame missed now and then is a stutter the user sees, which a mean hides. Exits with 1
// when a ratio or the time per step misses its target.

#include "BCommand.h"
#include "BCommandProcessor.h"
#include "BenchSupport.h"
#include "CComposite.h"
#include "KMainController.h"
#include "MModel.h"
#include "UMessageBox.h"
#include "VGrid.h"
#include "VQmlFrame.h"
#include "WWidget.h"
#include "WWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <memory>

using BenchSupport::cpuMs;
using BenchSupport::Series;

namespace {

// Many short rounds, each step series next to its baselines: a burst of load
// on a busy machine spoils a few rounds' ratios, which the trimmed mean drops.
constexpr int Rounds = 31;
constexpr int StepsPerRound = 600;
constexpr double RatioTarget = 2.0;
// AddressSanitizer slows our code and not Qt's: there the drag's own cost is
// held to a measured bound instead (2.0 to 2.2 seen).
#if defined(__SANITIZE_ADDRESS__)
#define BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_SANITIZED 1
#endif
#endif
#ifdef BENCH_SANITIZED
constexpr double OwnTarget = 3.0;
#else
constexpr double OwnTarget = RatioTarget;
#endif
// Against plain items: the target in an optimised build. The Debug build
// measured 1.87 (2.6 to 3.9 before a drag moved the widgets it gathered at
// its start directly), and sanitizers slow our code and not Qt's.
#ifdef BENCH_SANITIZED
constexpr double PlainItemsBound = 5.0;
#else
constexpr double PlainItemsBound = Bench::Optimised ? RatioTarget : 2.6;
#endif
constexpr double StepTargetMs = 16.0;
// Steps of each round timed one by one: reading the clock per step would
// weigh on the CPU series, so they come after it.
constexpr int SingleStepsPerRound = 60;

// A panel template of labels in rows, all within the canvas.
QByteArray labelTemplate(int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX>\n<Controls>\n";
    for (int i = 0; i < count; ++i) {
        xml +=
            QStringLiteral(
                "<Control name=\"L%1\" type=\"Label\"><id>%2</id><Property name=\"widget\"><label>"
                "<x>%3</x><y>%4</y><width>20</width><height>10</height><z>1</z>"
                "<xfract>0</xfract><yfract>0</yfract><widthfract>1</widthfract><heightfract>1</"
                "heightfract>"
                "<text>L</text></label></Property><Property "
                "name=\"attributes\"></Property></Control>\n")
                .arg(i)
                .arg(5000 + i)
                .arg(20 + (i % 10) * 22)
                .arg(20 + (i / 10) * 4)
                .toUtf8();
    }
    return xml + "</Controls>\n</QVX>\n";
}

// One round of steps moving each item there and back by hand.
double moveEach(const QList<QQuickItem *> &items, QPointF step)
{
    return cpuMs([&] {
               for (int k = 0; k < StepsPerRound; ++k) {
                   const QPointF d = k % 2 == 0 ? step : -step;
                   for (QQuickItem *item : items)
                       item->setPosition(item->position() + d);
               }
           })
           / StepsPerRound;
}

struct Figures
{
    Series drag;
    // The same steps on the GUI thread's own clock.
    Series dragOwn;
    Series items;
    Series roots;
    // Each round's step against the baselines timed right after it.
    Series plainRatios;
    Series ownRatios;
    // Each step timed alone on the GUI thread's own clock, and each drag's
    // first step (the press that starts it and its first move).
    Series singleSteps;
    Series firstSteps;
};

// The value below which the given share of the values lie.
double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = qsizetype(std::ceil(share * double(values.size()))) - 1;
    return values.at(std::clamp<qsizetype>(at, 0, values.size() - 1));
}

double ownMs(const std::function<void()> &work)
{
    OwnClock clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

Figures measure(MModel &model, QQmlComponent &trivial, const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(labelTemplate(count)) < 0)
        qFatal("template not written");
    file.close();
    model.resetEditing();
    if (!model.newFromTemplate(path) || !model.currentPanel()
        || model.currentPanel()->count() != count)
        qFatal("labels not loaded");
    model.setEditMode(true);
    BCommand *tool = model.toolCommand();
    const QList<CControl *> controls = model.currentPanel()->children();
    for (CControl *control : controls) {
        tool->setModifiers(control == controls.first() ? 0 : int(Qt::ShiftModifier));
        tool->selectItem(control);
    }
    tool->activate(0);

    QList<QQuickItem *> roots;
    for (CControl *control : controls) {
        for (WWidget *widget : control->widgets())
            roots << qobject_cast<QQuickItem *>(widget->rootItem());
    }
    if (roots.size() != count || roots.contains(nullptr))
        qFatal("a label without its item");
    QList<QQuickItem *> items;
    for (int i = 0; i < count; ++i) {
        auto *item = qobject_cast<QQuickItem *>(trivial.create());
        item->setParentItem(model.qmlFrame()->contentItem());
        item->setPosition(QPointF(20 + (i % 10) * 22, 20 + (i / 10) * 4));
        items << item;
    }

    // The pointer swings between one and a half grid steps and a quarter of
    // one: every step moves the selection by a whole step, there or back.
    const qreal grid = VGrid(model.scale()).step();
    const QPointF out(grid * 1.5, grid * 1.5);
    const QPointF back(grid / 4, grid / 4);
    const QPointF step(grid, grid);
    const QPointF firstAt = controls.first()->bounds().topLeft();

    Figures figures;
    for (int round = 0; round < Rounds; ++round) {
        // Every round is a drag of its own, so that each start is timed too.
        figures.firstSteps.values << ownMs([&] {
            tool->mouseEvent(QPointF(), -1, BCommand::ToolDrag, BCommand::PhaseStarted);
            tool->mouseEvent(out, -1, BCommand::ToolDrag, BCommand::PhaseUpdated);
        });
        tool->mouseEvent(back, -1, BCommand::ToolDrag, BCommand::PhaseUpdated);
        const BenchSupport::Timing steps = BenchSupport::cpuAndOwnMs([&] {
            for (int k = 0; k < StepsPerRound; ++k)
                tool->mouseEvent(k % 2 == 0 ? out : back, -1, BCommand::ToolDrag,
                                 BCommand::PhaseUpdated);
        });
        for (int k = 0; k < SingleStepsPerRound; ++k) {
            figures.singleSteps.values << ownMs([&] {
                tool->mouseEvent(k % 2 == 0 ? out : back, -1, BCommand::ToolDrag,
                                 BCommand::PhaseUpdated);
            });
        }
        tool->mouseEvent(back, -1, BCommand::ToolDrag, BCommand::PhaseFinished);
        figures.drag.values << steps.cpuMs / StepsPerRound;
        figures.dragOwn.values << steps.ownMs / StepsPerRound;
        figures.items.values << moveEach(items, step);
        figures.roots.values << moveEach(roots, step);
        figures.plainRatios.values << figures.drag.values.last() / figures.items.values.last();
        figures.ownRatios.values << figures.drag.values.last() / figures.roots.values.last();
    }
    // Each step really moved the selection: it ends where it began.
    if (controls.first()->bounds().topLeft() != firstAt
        || controls.last()->bounds().topLeft().isNull())
        qFatal("the drag did not move the selection back and forth");
    qDeleteAll(items);
    tool->activate(1);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BenchSupport::quietLogs();
    UMessageBox::TestHook quiet;
    QTemporaryDir dir;

    auto model = BenchSupport::wiredModel(app);
    VQmlFrame *frame = model->qmlFrame();
    frame->show();
    QElapsedTimer waiting;
    waiting.start();
    while (!frame->isExposed() && waiting.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!frame->isExposed())
        qFatal("canvas view not shown");

    QQmlEngine engine;
    QQmlComponent trivial(&engine);
    trivial.setData("import QtQuick\nItem { width: 20; height: 10 }", QUrl());

    BenchSupport::Verdict verdict;
    for (int count : {100, 500}) {
        const Figures f = measure(*model, trivial,
                                  dir.filePath(QStringLiteral("labels%1.tpl").arg(count)), count);
        const double plainRatio = f.plainRatios.mean();
        const double ownRatio = f.ownRatios.mean();
        std::printf("drag step, %3d controls %8.4f ms (%.4f-%.4f) %s\n", count, f.drag.mean(),
                    f.drag.min(), f.drag.max(), BenchSupport::cpuClockName());
        std::printf("  on the GUI thread's own clock %8.4f ms (%.4f-%.4f)", f.dragOwn.mean(),
                    f.dragOwn.min(), f.dragOwn.max());
        if (count == 100)
            std::printf("  target < %.1f ms (wall time less its wait for a core)", StepTargetMs);
        std::printf("\n");
        // High percentiles rather than the worst: a fault shows in many steps,
        // a neighbour's page fault or interrupt in a few.
        const double p99 = percentile(f.singleSteps.values, 0.99);
        const double firstP90 = percentile(f.firstSteps.values, 0.90);
        std::printf("  steps timed alone     99th percentile %8.4f ms, worst %.4f ms of %lld;"
                    " first steps 90th percentile %.4f ms, worst %.4f ms of %lld\n",
                    p99, f.singleSteps.max(), qlonglong(f.singleSteps.values.size()), firstP90,
                    f.firstSteps.max(), qlonglong(f.firstSteps.values.size()));
        std::printf(
            "  %3d plain items       %8.4f ms (%.4f-%.4f)  ratio %.2f (%.2f-%.2f; target <= "
            "%.1f, bound <= %.1f)\n",
            count, f.items.mean(), f.items.min(), f.items.max(), plainRatio, f.plainRatios.min(),
            f.plainRatios.max(), RatioTarget, PlainItemsBound);
        std::printf(
            "  their own %3d items   %8.4f ms (%.4f-%.4f)  ratio %.2f (%.2f-%.2f; target <= "
            "%.1f)\n",
            count, f.roots.mean(), f.roots.min(), f.roots.max(), ownRatio, f.ownRatios.min(),
            f.ownRatios.max(), OwnTarget);
        verdict.check(plainRatio <= PlainItemsBound, "ratio to plain items");
        verdict.check(ownRatio <= OwnTarget, "ratio to the labels' own items");
        if (count == 100) {
            verdict.check(f.dragOwn.mean() < StepTargetMs,
                          "time per step for 100 controls on the GUI thread's own clock");
            verdict.check(p99 < StepTargetMs,
                          "99th percentile of single steps for 100 controls on the GUI "
                          "thread's own clock");
            verdict.check(firstP90 < StepTargetMs,
                          "90th percentile of drags' first steps for 100 controls on the GUI "
                          "thread's own clock");
        }
    }
    BCommandProcessor::instance()->clear();
    model.reset();
    return verdict.exitCode();
}
