// Times 300 successive drops of one device block's "Mute" entry onto one
// panel, made as the canvas makes them (the project tree's drag data handed
// to the QML interface), against a bare baseline measured in the same run
// that uses none of the application's code: a QXmlStreamReader pass over the
// same template plus as many plain QML items (a frame, a picture, a press
// area and a caption, as a button draws) as the drop makes widgets, kept on
// a window of their own as the drops stay on the panel. Both in CPU time of
// the process. A baseline round precedes every drop, and each drop's ratio is
// its time over that round's, so a burst of load weighs on both sides alike.
// A quarter's figure is the trimmed mean of its 75 drops' ratios: one drop
// that met a collection or a neighbour's page fault weighs nothing.
// After each timed drop the block's "Level" is dropped beside it, untimed, so
// the panel fills as a panel of channel strips does, with faders whose
// refresh costs something: work a drop does over every control of the panel
// shows in the later quarters, where mute buttons alone refresh for almost
// nothing.
// Exits with 1 when a quarter's drops cost more than 3x the baseline (in a
// debug build, more than its own bound), or when the last quarter's drops
// cost more than 2x the first quarter's (a drop whose cost stays flat reads
// 1; one that touches every control up to 7, the panel of the last quarter
// holding seven times the first's).

#include "BCommandProcessor.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "KMainController.h"
#include "KTreeController.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VModel.h"
#include "VQmlFrame.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <memory>

using BenchSupport::cpuMs;
using BenchSupport::median;

namespace {

constexpr int Drops = 300;
constexpr int Quarter = Drops / 4;
constexpr double DropTarget = 3.0;
// Measured 2.5-2.7 in a debug build here with the machine otherwise idle.
constexpr double DropDebugBound = 4.0;
// The last quarter's drops over the first's: flat drops read 1, drops that
// each touch the whole panel up to 7. Right code reads 1.07-1.16 here; a
// whole-panel refresh per drop 2.97-3.17.
constexpr double GrowthTarget = 2.0;
const char *const Template = ":/data/NVA/Gain_0.xml";

const char *const Design = R"(<?xml version="1.0" encoding="utf-8"?>
<Project version="4.2">
	<ProjectInfo><Facility name="Bench Hall" /></ProjectInfo>
	<Nodes>
		<Node className="Korvane.Forge.Nodes.Devices.NVA" typeNumber="0">
			<Property name="title" value="NVA-610" />
			<Property name="label" value="Stage" />
			<Property name="nodeID" value="1" />
			<Property name="ipAddress" value="127.0.0.11" />
			<Property name="deviceType" value="NVA-610" />
		</Node>
		<Node className="Korvane.Forge.Nodes.Devices.Gain" typeNumber="0">
			<Property name="title" value="Gain" />
			<Property name="label" value="Lectern Gain" />
			<Property name="nodeID" value="20" />
			<Property name="level" value="0" max="12" min="-60" />
		</Node>
	</Nodes>
	<Assignment />
</Project>
)";

// A button drawn with plain items: its frame, picture, press area and caption.
const char *const PlainButton = R"(import QtQuick
Item {
    width: 80; height: 40; z: 1
    property bool checked: false
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 5
        border.width: 1
        border.color: "#808080"
        Image {
            anchors.verticalCenter: parent.verticalCenter
            x: 4
            height: 26
            width: height
            fillMode: Image.PreserveAspectFit
            source: "qrc:/images/mute_off.png"
        }
        MouseArea { anchors.fill: parent }
    }
    Text {
        anchors.fill: parent
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        text: parent.checked ? "ON" : "OFF"
        visible: false
    }
}
)";

// The bare work of one drop: read and parse the template, then make as many
// plain items as it names widgets, where the drop puts them.
void baseline(QQmlComponent &button, QQuickItem *parent, int x, int y,
              std::vector<std::unique_ptr<QObject>> &made)
{
    QFile file(QString::fromLatin1(Template));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("template missing");
    QXmlStreamReader reader(file.readAll());
    QStringList keys;
    bool inWidget = false;
    bool inMute = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("Control"))
                inMute = reader.attributes().value(QLatin1String("name")) == QLatin1String("Mute");
            else if (reader.name() == QLatin1String("Property"))
                inWidget =
                    reader.attributes().value(QLatin1String("name")) == QLatin1String("widget");
            else if (inMute && inWidget && keys.isEmpty())
                keys << reader.name().toString();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Property")) {
            inWidget = false;
        }
    }
    if (keys.isEmpty())
        qFatal("no widget in the template");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        auto *item = qobject_cast<QQuickItem *>(button.createWithInitialProperties(
            {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}));
        if (!item)
            qFatal("plain button did not load: %s", qPrintable(button.errorString()));
        item->setParentItem(parent);
        made.emplace_back(item);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    BenchSupport::quietLogs();
    QTemporaryDir dir;
    UMessageBox::TestHook quiet;

    auto model = BenchSupport::wiredModel(app);

    const QString design = dir.filePath(QStringLiteral("plan.tkw"));
    {
        QFile file(design);
        if (!file.open(QIODevice::WriteOnly) || file.write(Design) < 0)
            qFatal("cannot write the design");
    }
    if (!model->loadDesign(design))
        qFatal("design not loaded");
    model->notifyControllers(NotifyModelLoaded);
    auto *tree = static_cast<KTreeController *>(model->findController(ControllerTree))->itemModel();
    QStandardItem *block =
        tree->findItems(QStringLiteral("Lectern Gain"), Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    QStandardItem *mute = nullptr;
    QStandardItem *level = nullptr;
    for (int row = 0; block && row < block->rowCount(); ++row) {
        if (block->child(row)->text() == QLatin1String("Mute"))
            mute = block->child(row);
        else if (block->child(row)->text() == QLatin1String("Level"))
            level = block->child(row);
    }
    if (!mute || !level)
        qFatal("no Mute or Level entry in the tree");
    std::unique_ptr<QMimeData> drag(tree->mimeData({mute->index()}));
    const QString text = drag->text();
    const QString key = QString::fromUtf8(drag->data(QStringLiteral("application/control")));
    std::unique_ptr<QMimeData> faderDrag(tree->mimeData({level->index()}));
    const QString faderText = faderDrag->text();
    const QString faderKey =
        QString::fromUtf8(faderDrag->data(QStringLiteral("application/control")));
    MQmlInterface *intrf = model->qmlInterface();
    CComposite *panel = model->currentPanel();
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1280, 800);
    QQmlComponent button(&engine);
    button.setData(PlainButton, QUrl());
    std::vector<std::unique_ptr<QObject>> plain;

    // Warm up the QML type and image caches on both sides; the warm-up drops
    // are undone and forgotten, so the series starts on the empty panel.
    for (int i = 0; i < 3; ++i) {
        baseline(button, window.contentItem(), 10, 10, plain);
        intrf->dropControl(text, key, 10, 10);
    }
    for (int i = 0; i < 3; ++i)
        BCommandProcessor::instance()->undo();
    BCommandProcessor::instance()->clear();
    plain.clear();

    QList<double> drops;
    QList<double> bare;
    const int before = panel->count();
    for (int i = 0; i < Drops; ++i) {
        // One round each, so both sides run on caches the other has left.
        const int x = 10 + (i % 20) * 12;
        const int y = 10 + (i / 20) * 20;
        bare << cpuMs([&] { baseline(button, window.contentItem(), x, y, plain); });
        drops << cpuMs([&] { intrf->dropControl(text, key, x, y); });
        // The strip's fader, beside its mute.
        intrf->dropControl(faderText, faderKey, x + 400, y);
    }
    if (panel->count() != before + 2 * Drops)
        qFatal("drops made %d controls", int(panel->count() - before));

    // Each drop against the baseline round just before it.
    QList<double> ratios;
    for (int i = 0; i < Drops; ++i)
        ratios << drops.at(i) / std::max(bare.at(i), 1e-6);
    const auto span = [&](int from, int count) {
        return Bench::trimmedMean(ratios.mid(from, count));
    };
    QList<double> quarters;
    for (int q = 0; q < 4; ++q)
        quarters << span(q * Quarter, Quarter);
    const double worst = *std::max_element(quarters.begin(), quarters.end());
    // A drop on the full panel against one on the nearly empty panel, each
    // through its ratio to its own baseline round.
    const double growth = quarters.last() / quarters.first();
    std::printf(
        "baseline (parse + plain items): median %.3f ms, min %.3f, max %.3f over %d rounds, "
        "one before each drop\n",
        median(bare), *std::min_element(bare.begin(), bare.end()),
        *std::max_element(bare.begin(), bare.end()), int(bare.size()));
    std::printf("single drops: median %.3f ms, min %.3f ms, max %.3f ms\n", median(drops),
                *std::min_element(drops.begin(), drops.end()),
                *std::max_element(drops.begin(), drops.end()));
    std::printf(
        "drop ratio, trimmed mean of each quarter's %d drops: %.2f, %.2f, %.2f, %.2f; "
        "worst %.2f (target <= %.1f%s)\n",
        Quarter, quarters.at(0), quarters.at(1), quarters.at(2), quarters.at(3), worst, DropTarget,
        Bench::Optimised ? ""
                         : qPrintable(QStringLiteral(", debug build <= %1").arg(DropDebugBound)));
    std::printf("growth: the last %d drops (onto %d to %d controls) over the first %d (onto %d to "
                "%d), %.2fx (flat reads 1; target <= %.1f)\n",
                Quarter, before + 2 * (Drops - Quarter), before + 2 * Drops - 2, Quarter, before,
                before + 2 * Quarter - 2, growth, GrowthTarget);

    BenchSupport::Verdict verdict;
    verdict.check(worst <= (Bench::Optimised ? DropTarget : DropDebugBound),
                  "drops cost more than their bound over the bare parse and plain items");
    verdict.check(growth <= GrowthTarget, "the cost of a drop grows with the panel");
    BCommandProcessor::instance()->clear();
    plain.clear();
    return verdict.exitCode();
}
