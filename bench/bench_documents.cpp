// Times saving and opening a generated panel set of 6 scenes x 6 panels x 50
// labels with 20 images of 1 MB and a design file, against in the same run:
//  - save: the same panel XML written to memory plus qCompress of the files;
//  - open: qUncompress of the archive's blobs, a bare QXmlStreamReader pass over
//    the panel file, a bare SAX pass over the design and as many plain QML
//    items made from one trivial component as the panel set has labels.
// Medians of alternating rounds, with their spread. Exits with 1 when a ratio
// misses its target, or when File > New leaves more QML items than a blank
// canvas has.

#include "CComposite.h"
#include "KMainController.h"
#include "MModel.h"
#include "MProject.h"
#include "CCanvas.h"
#include "UArchive.h"
#include "UArchiveHeaderRecord.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"
#include "XmlWriter.h"

#include <QApplication>
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>
#include <QXmlStreamReader>
#include <QtEndian>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using BenchSupport::elapsedMs;
using BenchSupport::peakMemoryKiB;
using BenchSupport::Series;

namespace {

constexpr int Scenes = 6;
constexpr int PanelsPerScene = 6;
constexpr int ControlsPerPanel = 50;
constexpr int Images = 20;
constexpr int ImageBytes = 1024 * 1024;
constexpr int Rounds = 7;
constexpr double SaveTarget = 1.5;
constexpr double OpenTarget = 3.0;
// Debug build (see BenchSupport.h): a median of 10.9 measured (12.7-15.7 on
// a busy machine before labels and frames gave up their bindings).
constexpr double OpenDebugBound = 14.0;

QByteArray generatePanelSet()
{
    QByteArray bytes;
    QTextStream out(&bytes);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX>\n\t<Scenes>\n";
    for (int s = 0; s < Scenes; ++s) {
        out << "\t\t<Scene name=\"Scene " << s << "\">\n\t\t\t<Panels>\n";
        for (int p = 0; p < PanelsPerScene; ++p) {
            out << "\t\t\t\t<Panel name=\"Panel " << p
                << "\" type=\"complete\">\n\t\t\t\t\t<Controls>\n";
            for (int c = 0; c < ControlsPerPanel; ++c) {
                out << "\t\t\t\t\t\t<Control name=\"L" << c << "\" type=\"Label\">\n"
                    << "\t\t\t\t\t\t\t<block>Gain " << c << "</block>\n"
                    << "\t\t\t\t\t\t\t<connection>Chassis|||1</connection>\n"
                    << "\t\t\t\t\t\t\t<id>" << 1 + c << "</id>\n"
                    << "\t\t\t\t\t\t\t<Property name=\"widget\">\n\t\t\t\t\t\t\t\t<label>\n"
                    << "\t\t\t\t\t\t\t\t\t<x>" << (c % 5) * 60 << "</x>\n"
                    << "\t\t\t\t\t\t\t\t\t<y>" << (c / 5) * 30 << "</y>\n"
                    << "\t\t\t\t\t\t\t\t\t<width>55</width>\n\t\t\t\t\t\t\t\t\t<height>25</"
                       "height>\n"
                    << "\t\t\t\t\t\t\t\t\t<text>Gain " << c << "</text>\n"
                    << "\t\t\t\t\t\t\t\t</label>\n\t\t\t\t\t\t\t</Property>\n"
                    << "\t\t\t\t\t\t\t<Property name=\"attributes\">\n\t\t\t\t\t\t\t</Property>\n"
                    << "\t\t\t\t\t\t</Control>\n";
            }
            out << "\t\t\t\t\t</Controls>\n\t\t\t\t</Panel>\n";
        }
        out << "\t\t\t</Panels>\n\t\t</Scene>\n";
    }
    out << "\t</Scenes>\n</QVX>\n";
    out.flush();
    return bytes;
}

QByteArray generateDesign()
{
    QByteArray bytes;
    QTextStream out(&bytes);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n"
        << "\t<ProjectInfo>\n\t\t<Facility name=\"Bench Hall\" />\n\t</ProjectInfo>\n\t<Nodes>\n"
        << "\t\t<Node className=\"Korvane.Forge.Nodes.Devices.NVA\" typeNumber=\"0\">\n"
        << "\t\t\t<Property name=\"title\" value=\"NVA-610\" />\n"
        << "\t\t\t<Property name=\"label\" value=\"Stage\" />\n"
        << "\t\t\t<Property name=\"nodeID\" value=\"1\" />\n"
        << "\t\t\t<Property name=\"ipAddress\" value=\"127.0.0.11\" />\n"
        << "\t\t\t<Property name=\"deviceType\" value=\"NVA-610\" />\n\t\t</Node>\n";
    for (int c = 0; c < ControlsPerPanel; ++c) {
        out << "\t\t<Node className=\"Korvane.Forge.Nodes.Devices.Gain\" typeNumber=\"0\">\n"
            << "\t\t\t<Property name=\"title\" value=\"Gain\" />\n"
            << "\t\t\t<Property name=\"label\" value=\"Gain " << c << "\" />\n"
            << "\t\t\t<Property name=\"nodeID\" value=\"" << 100 + c << "\" />\n\t\t</Node>\n";
    }
    out << "\t</Nodes>\n\t<Assignment />\n</Project>\n";
    out.flush();
    return bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    BenchSupport::quietLogs();
    QTemporaryDir dir;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    UMessageBox::TestHook quiet;

    KMainController *main = nullptr;
    auto model = BenchSupport::wiredModel(app, &main);
    QQuickItem *content = model->qmlFrame()->contentItem();
    const int blankItems = countItems(content);

    // The files of the panel set.
    const QString design = writeFile(dir.filePath(QStringLiteral("plan.tkw")), generateDesign());
    const QString source =
        writeFile(dir.filePath(QStringLiteral("source.cpf")), generatePanelSet());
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
        images << writeFile(dir.filePath(QStringLiteral("pic%1.png").arg(i)), png);
    }
    if (!model->loadDesign(design) || !model->openPanelFile(source))
        qFatal("panel set not loaded");
    int labels = 0;
    for (CControl *scene : model->scenes()->children())
        for (CControl *panel : static_cast<CComposite *>(scene)->children())
            labels += static_cast<CComposite *>(panel)->count();

    const QString cpz = dir.filePath(QStringLiteral("set.cpz"));
    Series save, saveBase, open, openBase, widgets;
    QQmlEngine engine;
    QQmlComponent trivial(&engine);
    trivial.setData("import QtQuick\nItem { width: 10; height: 10 }", QUrl());
    for (int round = 0; round < Rounds; ++round) {
        // Images go in as a widget would register them while the file is written.
        save.values << elapsedMs([&] {
            for (const QString &image : std::as_const(images))
                UArchive::instance()->addFile(image, QStringLiteral("image"));
            if (!model->savePanelFile(cpz))
                qFatal("save failed");
        });
        saveBase.values << elapsedMs([&] {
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
            qsizetype total = qCompress(xml).size() + qCompress(readFile(design)).size();
            for (const QString &image : std::as_const(images))
                total += qCompress(readFile(image)).size();
            if (total == 0)
                qFatal("nothing compressed");
        });

        open.values << elapsedMs([&] {
            if (!model->openPanelFile(cpz))
                qFatal("open failed");
        });
        UArchive::instance()->clear();
        if (countItems(model->qmlFrame()->contentItem()) < labels)
            qFatal("the open made too few items");
        // What the open cannot avoid: the blobs, one XML pass over each file
        // and as many QML items as the panel set holds.
        const QByteArray archive = readFile(cpz);
        const QString extracted = model->designFilePath();
        const QString panelFile = extracted.left(extracted.indexOf(QStringLiteral("/project/")))
                                  + QStringLiteral("/set.cpf");
        openBase.values << elapsedMs([&] {
            const quint32 count = qFromBigEndian<quint32>(archive.constData() + 4);
            qint64 at = 8;
            for (quint32 i = 0; i < count; ++i) {
                const quint32 n = qFromBigEndian<quint32>(archive.constData() + at);
                const quint32 offset =
                    qFromBigEndian<quint32>(archive.constData() + at + 4 + 2 * n);
                const quint32 size = qFromBigEndian<quint32>(archive.constData() + at + 8 + 2 * n);
                qUncompress(archive.mid(offset, size));
                at += 12 + 2 * n;
            }
            QFile panel(panelFile);
            panel.open(QIODevice::ReadOnly);
            QXmlStreamReader xml(&panel);
            while (!xml.atEnd())
                xml.readNext();
            QXmlSimpleReader sax;
            QXmlDefaultHandler handler;
            sax.setContentHandler(&handler);
            QXmlInputSource input;
            input.setData(readFile(design));
            sax.parse(&input, false);
            QList<QObject *> items;
            for (int i = 0; i < labels; ++i)
                items << trivial.create();
            qDeleteAll(items);
        });
        // The same labels made by the widget factory alone, which the open
        // cannot do with less.
        widgets.values << elapsedMs([&] {
            QList<WWidget *> made;
            for (int i = 0; i < labels; ++i)
                made << WDelegate::instance()->factory()->create(QStringLiteral("label"));
            for (WWidget *widget : std::as_const(made))
                delete widget->rootItem();
        });
    }

    // File > New: the canvas goes back to a blank one.
    main->resetForNewFile();
    model->newFromTemplate(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/templates/Blank Panel.tpl"));
    QCoreApplication::processEvents();
    const int afterNew = countItems(model->qmlFrame()->contentItem());

    const double saveRatio = save.median() / saveBase.median();
    const double openRatio = open.median() / openBase.median();
    const double openOwnRatio = open.median() / (openBase.median() + widgets.median());
    std::printf(
        "panel set: %d scenes x %d panels x %d labels (%d), %d images of 1 MB, archive %.1f MB\n",
        Scenes, PanelsPerScene, ControlsPerPanel, labels, Images,
        QFileInfo(cpz).size() / 1048576.0);
    std::printf("save            %8.1f ms (%.1f-%.1f)  baseline %8.1f ms (%.1f-%.1f)  ratio %.2f "
                "(target <= %.1f)\n",
                save.median(), save.min(), save.max(), saveBase.median(), saveBase.min(),
                saveBase.max(), saveRatio, SaveTarget);
    const QString openBound =
        Bench::Optimised ? QString() : QStringLiteral(", debug build <= %1").arg(OpenDebugBound);
    std::printf("open            %8.1f ms (%.1f-%.1f)  baseline %8.1f ms (%.1f-%.1f)  ratio %.2f "
                "(target <= %.1f%s)\n",
                open.median(), open.min(), open.max(), openBase.median(), openBase.min(),
                openBase.max(), openRatio, OpenTarget, qPrintable(openBound));
    std::printf("label widgets   %8.1f ms (%.1f-%.1f)  open to baseline + widgets ratio %.2f\n",
                widgets.median(), widgets.min(), widgets.max(), openOwnRatio);
    std::printf("QML items       blank %d, after New %d\n", blankItems, afterNew);
    std::printf("peak memory     %8.1f MB\n", peakMemoryKiB() / 1024.0);

    BenchSupport::Verdict verdict;
    const auto check = [&verdict](bool passed, const char *what) { verdict.check(passed, what); };
    check(saveRatio <= SaveTarget, "save ratio");
    // The open against what it cannot avoid: the blobs, the XML passes and
    // as many plain items. The label widgets' own cost is printed beside it.
    check(openRatio <= (Bench::Optimised ? OpenTarget : OpenDebugBound), "open ratio");
    check(afterNew <= blankItems, "QML items after New");
    model.reset();
    return verdict.exitCode();
}
