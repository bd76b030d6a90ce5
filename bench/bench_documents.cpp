// Times the user's File > Open of a generated panel set the size of a real
// job (a design of about 17k nodes; 6 scenes x 6 panels, each with the level
// and mute controls of seven gain blocks dropped as the canvas drops them,
// two labels and two frames; 12 pictures packed in the ".cpz") through the
// window's own action: the reset, the design, the panel file, the project
// tree and the first frame of the view, from a blank canvas and over the
// open set. Against it, in the same rounds, the floor of that work with none
// of the application's code: inflating and writing every blob, a bare
// QXmlStreamReader pass over the panel file and over the design, a bare
// QStandardItemModel of the project tree's shape and as many plain QML items
// as the set has widgets, drawn once. Saving is timed against writing the
// same panel XML plus qCompress of the files. CPU time of the process (the
// wall clock would count the time a neighbour holds the core); trimmed means
// of the rounds' own ratios, with the spread. Exits with 1 when a ratio misses its target, when
// File > New leaves more QML items than a blank canvas has, when an open
// scales the widgets more than twice, or when resident memory grows by more
// than 8 MB from the 2nd to the 40th open of the set.

#include "TreeShape.h"
#include "BenchDesign.h"
#include "BenchSupport.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "HRoot.h"
#include "KMainController.h"
#include "KTreeController.h"
#include "MModel.h"
#include "MProject.h"
#include "NotifyCode.h"
#include "UArchive.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"
#include "WWidget.h"
#include "XmlWriter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstdio>
#include <memory>

namespace {

constexpr int Scenes = 6;
constexpr int PanelsPerScene = 6;
constexpr int GainsPerPanel = 7; // dropped: each brings its level and its mute
constexpr int FramesPerPanel = 2;
constexpr int LabelsPerPanel = 2;
constexpr int Images = 12;
constexpr int ImageBytes = 1024 * 1024;
constexpr int DesignBlocks = Bench::OneProcessorBlocks / 2; // about 17k nodes kept
constexpr double SaveTarget = 1.5;
constexpr double OpenTarget = 3.0;
// Debug build (see BenchSupport.h): our code unoptimised against Qt's
// optimised parser, models and items. Opening measured 4.8 from a blank
// canvas and 5.2 over the open set on a machine under a load of 15-17.
constexpr double SaveDebugBound = 1.5;
constexpr double OpenDebugBound = 8.0;
constexpr int Opens = 40;
constexpr double OpenGrowthLimitMB = 8.0;

QByteArray label(int n)
{
    const QByteArray number = QByteArray::number(n);
    return "<Control name=\"Label " + number + "\" type=\"Label\"><id>" + number
           + "</id><Property name=\"widget\"><label><x>" + QByteArray::number(n % 2 * 360)
           + "</x><y>440</y><width>170</width><height>28</height><z>" + number
           + "</z><xfract>0</xfract><yfract>0</yfract><widthfract>1</widthfract>"
             "<heightfract>1</heightfract><text>Zone "
           + number
           + "</text><align>CENTER</align><color>#FF102030</color><face>bold</face>"
             "<scale>1.2</scale><edit>false</edit></label></Property>"
             "<Property name=\"attributes\"></Property></Control>\n";
}

QByteArray frame(int n)
{
    const QByteArray number = QByteArray::number(n);
    return "<Control name=\"Frame " + number + "\" type=\"Frame\"><id>" + number
           + "</id><Property name=\"widget\"><frame><x>" + QByteArray::number(n % 4 * 180)
           + "</x><y>" + QByteArray::number(n % 4 * 120)
           + "</y><width>175</width><height>110</height><z>" + number
           + "</z><shape>panel</shape><shadow>raised</shadow><fieldcolor>#40808080</fieldcolor>"
             "<bordercolor>#ff808080</bordercolor><borderwidth>2.5</borderwidth>"
             "<hasBorder>1</hasBorder></frame></Property><Property name=\"attributes\">"
             "</Property></Control>\n";
}

// The unbound part of each panel; the bound controls are dropped onto it.
QByteArray panelSet()
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX><Scenes>\n";
    int n = 0;
    for (int s = 0; s < Scenes; ++s) {
        bytes += "<Scene name=\"Scene " + QByteArray::number(s + 1) + "\"><Panels>\n";
        for (int p = 0; p < PanelsPerScene; ++p) {
            bytes += "<Panel name=\"Panel " + QByteArray::number(p + 1)
                     + "\" type=\"complete\"><Controls>\n";
            for (int f = 0; f < FramesPerPanel; ++f)
                bytes += frame(++n);
            for (int l = 0; l < LabelsPerPanel; ++l)
                bytes += label(++n);
            bytes += "</Controls></Panel>\n";
        }
        bytes += "</Panels></Scene>\n";
    }
    return bytes + "</Scenes></QVX>\n";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int countItems(QQuickItem *item)
{
    int n = 1;
    for (QQuickItem *child : item->childItems())
        n += countItems(child);
    return n;
}

int countWidgets(const CControl *control)
{
    if (const auto *composite = qobject_cast<const CComposite *>(control)) {
        int n = 0;
        for (const CControl *child : composite->children())
            n += countWidgets(child);
        return n;
    }
    return int(control->widgets().size());
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char **argv)
{
    Bench::runHeadless();
    QApplication app(argc, argv);
    Bench::quietLogs();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    UMessageBox::TestHook quiet;
    UFileDialog::TestHook files;

    KMainController *main = nullptr;
    auto model = Bench::wiredModel(app, &main);
    auto *tree = qobject_cast<KTreeController *>(model->findController(ControllerTree));
    if (!tree)
        qFatal("no project tree");
    const int blankItems = countItems(model->qmlFrame()->contentItem());

    // The files of the panel set, saved once as the user saves it.
    const QByteArray designBytes = Bench::generateDesign(Bench::Shape{1, 16, DesignBlocks});
    const QString design = Bench::writeFile(dir.path(), QStringLiteral("plan.tkw"), designBytes);
    const QString source = Bench::writeFile(dir.path(), QStringLiteral("source.cpf"), panelSet());
    QStringList images;
    for (int i = 0; i < Images; ++i) {
        // Noise keeps the pictures from compressing to nothing, as photos do.
        QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
        png.reserve(ImageBytes);
        quint32 seed = 7u + quint32(i);
        while (png.size() < ImageBytes) {
            seed = seed * 1664525u + 1013904223u;
            png.append(char(seed >> 24));
        }
        images << Bench::writeFile(dir.path(), QStringLiteral("pic%1.png").arg(i), png);
    }
    // A loose panel file brings no design: the design joins it in the archive,
    // and the gain blocks' controls are dropped onto every panel.
    if (!model->openPanelFile(source) || !model->loadDesign(design))
        qFatal("panel set not loaded");
    int gains = 0;
    int refused = 0;
    for (CControl *scene : model->scenes()->children()) {
        model->showScene(scene->name());
        for (CControl *panel : static_cast<CComposite *>(scene)->children()) {
            model->setCurrentPanel(static_cast<CComposite *>(panel));
            for (int c = 0; c < GainsPerPanel; ++gains) {
                // Gain blocks are the first two of every six (BenchDesign.h);
                // the builder leaves a few blocks out, as real designs have.
                const int block = 6 * (gains / 2) + gains % 2;
                HNode *gain = model->rootNode()->findByNumber(100017 + block);
                if (gain && model->createNodeControl(gain, QString(), QPointF(c * 100, 0))) {
                    ++c;
                } else if (++refused > 100) {
                    qFatal("no control for block %d", block + 1);
                }
            }
        }
    }
    const QString cpz = dir.filePath(QStringLiteral("set.cpz"));
    const auto save = [&] {
        // Pictures go in as their widgets register them while the file is written.
        for (const QString &image : std::as_const(images))
            UArchive::instance()->addFile(image, QStringLiteral("image"));
        if (!model->savePanelFile(cpz))
            qFatal("save failed");
    };
    save();

    // File > Open through the window's action, until the view has drawn
    // its first frame and the old set's items are gone.
    int passesPerOpen = 0;
    const auto open = [&] {
        const int passes = model->scalePasses();
        const double ms = Bench::cpuMs([&] {
            files.answer(cpz);
            main->action(ActionOpen)->trigger();
            // The view's size reports, applied on the next turn.
            QCoreApplication::processEvents();
            flushDeletes();
            if (model->qmlFrame()->grabWindow().isNull())
                qFatal("no frame");
            QCoreApplication::processEvents();
        });
        passesPerOpen = std::max(passesPerOpen, model->scalePasses() - passes);
        if (!model->currentPanel() || model->designFilePath().isEmpty())
            qFatal("open failed: panel %d design %s: %lld dialogs, %lld boxes%s",
                   model->currentPanel() != nullptr, qPrintable(model->designFilePath()),
                   qlonglong(files.shown().size()), qlonglong(quiet.shown().size()),
                   quiet.shown().isEmpty() ? "" : qPrintable(quiet.shown().last().text));
        return ms;
    };
    // File > New with the blank template, as the user starts afresh.
    const QString blank =
        QCoreApplication::applicationDirPath() + QStringLiteral("/templates/Blank Panel.tpl");
    const auto startBlank = [&] {
        main->resetForNewFile();
        if (!model->newFromTemplate(blank))
            qFatal("no blank canvas from %s", qPrintable(blank));
        model->notifyControllers(NotifyModelLoaded);
        QCoreApplication::processEvents();
        flushDeletes();
        model->qmlFrame()->grabWindow();
        QCoreApplication::processEvents();
    };

    // Opened once, its labels bound, and saved so.
    open();
    save();
    open();
    int bound = 0;
    int controls = 0;
    for (CControl *scene : model->scenes()->children()) {
        for (CControl *panel : static_cast<CComposite *>(scene)->children()) {
            controls += static_cast<CComposite *>(panel)->count();
            bound += panel->countBound();
        }
    }
    const int widgets = countWidgets(model->scenes());
    // The tree's whole shape, as if every entry had been made: the device
    // part as the palette holds it whole, then the tree's own headings.
    TreeShape shape;
    {
        QStandardItemModel palette;
        model->buildHardwareModel(&palette);
        const QStandardItemModel *entries = tree->itemModel();
        shape.texts << QString();
        shape.rows << entries->rowCount();
        for (int row = 0; row < palette.rowCount(); ++row)
            shape.take(palette.item(row));
        for (int row = palette.rowCount(); row < entries->rowCount(); ++row)
            shape.take(entries->item(row));
    }
    // The files as the open extracted them, kept aside for the floor's passes.
    const QString extractedDesign = model->designFilePath();
    const QString extractedPanel =
        extractedDesign.left(extractedDesign.indexOf(QStringLiteral("/project/")))
        + QStringLiteral("/set.cpf");
    const QString panelFile = dir.filePath(QStringLiteral("extracted.cpf"));
    const QString extracted = dir.filePath(QStringLiteral("extracted.tkw"));
    if (!QFile::copy(extractedPanel, panelFile) || !QFile::copy(extractedDesign, extracted))
        qFatal("no extracted files at %s", qPrintable(extractedPanel));

    // The floor: what any open of this set has to do.
    const QByteArray archive = readFile(cpz);
    QQuickWindow plainWindow;
    plainWindow.resize(model->qmlFrame()->size());
    QQmlEngine engine;
    QQmlComponent plain(&engine);
    plain.setData("import QtQuick\nItem { width: 170; height: 28 }", QUrl());
    int floorRound = 0;
    const auto floor = [&] {
        const QString out = dir.filePath(QStringLiteral("floor%1").arg(floorRound++));
        QList<QQuickItem *> items;
        items.reserve(widgets);
        const double ms = Bench::cpuMs([&] {
            QDir().mkpath(out);
            const quint32 count = qFromBigEndian<quint32>(archive.constData() + 4);
            qint64 at = 8;
            for (quint32 i = 0; i < count; ++i) {
                const quint32 n = qFromBigEndian<quint32>(archive.constData() + at);
                const quint32 offset =
                    qFromBigEndian<quint32>(archive.constData() + at + 4 + 2 * n);
                const quint32 size = qFromBigEndian<quint32>(archive.constData() + at + 8 + 2 * n);
                QFile blob(out + QStringLiteral("/blob%1").arg(i));
                if (!blob.open(QIODevice::WriteOnly)
                    || blob.write(qUncompress(archive.mid(offset, size))) <= 0)
                    qFatal("blob %u not written", i);
                at += 12 + 2 * n;
            }
            for (const QString &path : {panelFile, extracted}) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(path));
                QXmlStreamReader xml(&file);
                while (!xml.atEnd())
                    xml.readNext();
                if (xml.hasError())
                    qFatal("bare pass failed on %s", qPrintable(path));
            }
            {
                QStandardItemModel bare;
                shape.build(&bare);
            }
            for (int i = 0; i < widgets; ++i) {
                auto *item = qobject_cast<QQuickItem *>(plain.create());
                item->setParentItem(plainWindow.contentItem());
                items << item;
            }
            plainWindow.grabWindow();
            qDeleteAll(items);
        });
        QDir(out).removeRecursively();
        return ms;
    };

    Bench::Pair fromBlank;
    Bench::Pair overOpen;
    Bench::Pair saving;
    // Seven rounds: nine with the 40 opens after them outran the test's time
    // on two cores beside a busy neighbour.
    const int rounds = Bench::rounds(7);
    Bench::runRounds(rounds, {
                                 [&] { startBlank(); },
                                 [&] { fromBlank.step.add(open()); },
                                 [&] { fromBlank.baseline.add(floor()); },
                                 [&] { overOpen.step.add(open()); },
                                 [&] { overOpen.baseline.add(floor()); },
                                 [&] { saving.step.add(Bench::cpuMs(save)); },
                                 [&] {
                                     saving.baseline.add(Bench::cpuMs([&] {
                                         QByteArray xml;
                                         {
                                             XmlWriter writer;
                                             writer.setByteArray(&xml);
                                             writer.setEncoding(2);
                                             writer.writeStartDocument();
                                             writer.writeStartElement(QStringLiteral("QVX"));
                                             model->writeVersion(&writer);
                                             model->writeConnections(&writer);
                                             model->canvasSettings()->write(&writer);
                                             model->project()->write(&writer);
                                             model->scenes()->write(&writer);
                                             writer.writeEndElement(QStringLiteral("QVX"));
                                             writer.flush();
                                         }
                                         qsizetype total =
                                             qCompress(xml).size() + qCompress(designBytes).size();
                                         for (const QString &image : std::as_const(images))
                                             total += qCompress(readFile(image)).size();
                                         if (total == 0)
                                             qFatal("nothing compressed");
                                     }));
                                 },
                             });

    // Opening the same set again costs no memory beyond what the first opens
    // left: each open extracts to a fresh folder, so nothing is shared by path.
    double afterSecond = 0;
    for (int n = 1; n <= Opens; ++n) {
        open();
        if (n == 2)
            afterSecond = Bench::residentKiB();
    }
    const double afterLast = Bench::residentKiB();

    // File > New: the canvas goes back to a blank one.
    startBlank();
    const int afterNew = countItems(model->qmlFrame()->contentItem());

    std::printf("panel set: %d scenes x %d panels, %d controls (%d bound), %d widgets, "
                "%d images of 1 MB, archive %.1f MB; design of %d blocks; project tree of %d "
                "entries\n",
                Scenes, PanelsPerScene, controls, bound, widgets, Images,
                archive.size() / 1048576.0, DesignBlocks, shape.entries());
    std::printf(
        "CPU time, trimmed mean of %d rounds; floor: inflating and writing every blob, bare "
        "QXmlStreamReader passes, a bare item model of the tree's shape, %d plain "
        "items drawn once\n",
        rounds, widgets);
    Bench::Report report;
    report.ratio("File > Open from a blank canvas", "17k-node design", fromBlank, OpenTarget,
                 OpenDebugBound);
    report.ratio("File > Open over the open set", "17k-node design", overOpen, OpenTarget,
                 OpenDebugBound);
    report.ratio("save", "12 pictures", saving, SaveTarget, SaveDebugBound);
    std::printf("scale passes per open (most)      %d\n", passesPerOpen);
    std::printf("QML items                         blank %d, after New %d\n", blankItems, afterNew);
    std::printf("resident after open 2 and %d     %.1f MB, %.1f MB (growth %.1f MB, limit %.0f)\n",
                Opens, afterSecond / 1024.0, afterLast / 1024.0, (afterLast - afterSecond) / 1024.0,
                OpenGrowthLimitMB);
    std::printf("peak memory                       %.1f MB\n", Bench::peakMemoryKiB() / 1024.0);
    Bench::Verdict verdict;
    verdict.check(afterNew <= blankItems, "QML items after New");
    verdict.check(afterLast - afterSecond <= OpenGrowthLimitMB * 1024.0,
                  "memory growth over repeated opens");
    // The view's sizes while it settles come to one pass over the widgets.
    verdict.check(passesPerOpen <= 2, "scale passes per open");
    model.reset();
    return std::max(report.exitCode(), verdict.exitCode());
}
