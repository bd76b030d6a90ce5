// Generates a design of realistic size, then times in one run:
//  - a bare SAX pass with an empty handler over the design's bytes,
//  - the import into an empty tree (devices, cards, blocks, groups, parameter sets
//    and a list with their assignments), a reload of the same file, the palette build,
// and the import of a design twice as large, and prints each as a ratio.
// Exits with 1 when a ratio misses its target.

#include "HRoot.h"
#include "XTKWHandler.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using BenchSupport::elapsedMs;
using BenchSupport::peakMemoryKiB;

namespace {

constexpr int Processors = 8;
constexpr int CardsPerProcessor = 16;
constexpr int BlocksPerProcessor = 2484; // 8 x (16 + 2484) = 20,000 nodes

void property(QTextStream &out, const QString &name, const QString &value)
{
    out << "\t\t\t<Property name=\"" << name << "\" value=\"" << value << "\" />\n";
}

void node(QTextStream &out, const QString &className, const QString &cardType, int typeNumber,
          const std::function<void()> &properties)
{
    out << "\t\t<Node className=\"Korvane.Forge.Nodes.Devices." << className << "\"";
    if (!cardType.isEmpty())
        out << " cardType=\"" << cardType << "\"";
    out << " typeNumber=\"" << typeNumber << "\">\n";
    properties();
    out << "\t\t</Node>\n";
}

// A design with the processors' cards and a mix of block kinds, a few of
// which the builder leaves out, as real designs have.
QByteArray generateDesign(int blocksPerProcessor)
{
    QByteArray bytes;
    QTextStream out(&bytes);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n";
    out << "\t<ProjectInfo>\n\t\t<Facility name=\"Bench Hall\" />\n\t</ProjectInfo>\n\t<Nodes>\n";
    for (int p = 0; p < Processors; ++p) {
        const int chassisId = p + 1;
        node(out, "NVA", QString(), 0, [&] {
            property(out, "title", p == 0 ? "NVA-610 (Main)" : "NVA-930");
            property(out, "label", QStringLiteral("Processor %1").arg(chassisId));
            property(out, "nodeID", QString::number(chassisId));
            property(out, "ipAddress", QStringLiteral("127.0.1.%1").arg(chassisId));
            property(out, "deviceType", p == 0 ? "NVA-610" : "NVA-930");
            if (p == 0)
                property(out, "isMainNVA", "True");
        });
        int id = chassisId * 100000;
        for (int c = 0; c < CardsPerProcessor; ++c) {
            const bool input = c < 8;
            node(out, input ? "Input" : "Output",
                 input ? "4ch Mic/Line Input" : (c < 12 ? "4ch Line Output II" : "8ch AES3 Out"), 2,
                 [&] {
                     property(out, "title", QStringLiteral("%1 %2").arg(input ? "Input" : "Output").arg(c + 1));
                     property(out, "label", QStringLiteral("Card %1").arg(c + 1));
                     property(out, "nodeID", QString::number(++id));
                     for (int ch = 1; ch <= 4; ++ch)
                         property(out, QStringLiteral("inputLabel%1").arg(ch), QStringLiteral("Ch %1").arg(ch));
                 });
        }
        for (int b = 0; b < blocksPerProcessor; ++b) {
            const QString label = QStringLiteral("Block %1").arg(b + 1);
            switch (b % 6) {
            case 0:
            case 1:
                node(out, "Gain", QString(), 0, [&] {
                    property(out, "title", "Gain");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    out << "\t\t\t<Property name=\"level\" value=\"0\" max=\"12\" min=\"-60\" />\n";
                });
                break;
            case 2:
                node(out, "Selector", QString(), 3, [&] {
                    property(out, "title", "Selector");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    for (int n = 1; n <= 8; ++n)
                        property(out, QStringLiteral("name%1").arg(n), QStringLiteral("Source %1").arg(n));
                });
                break;
            case 3:
                node(out, "AmmGated", QString(), 0, [&] {
                    property(out, "title", "AMM-Gated");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    property(out, "channelCount", "8");
                    for (int n = 1; n <= 8; ++n)
                        property(out, QStringLiteral("inputLabel%1").arg(n), QStringLiteral("Mic %1").arg(n));
                });
                break;
            case 4:
                node(out, "ToneEQ", QString(), 0, [&] {
                    property(out, "title", "Tone EQ");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    for (const char *band : {"low", "mid", "high"})
                        out << "\t\t\t<Property name=\"" << band << "\" value=\"0\" max=\"12\" min=\"-12\" />\n";
                });
                break;
            default:
                node(out, "Delay", QString(), 0, [&] {
                    property(out, "title", "Delay");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    property(out, "delay", "10");
                });
                break;
            }
        }
    }
    out << "\t</Nodes>\n";
    // Control groups, parameter sets and a list of the main processor, as a
    // large installation defines them, with their assignments.
    const int groups = blocksPerProcessor / 12;
    out << "\t<Groups>\n";
    for (int g = 1; g <= groups; ++g) {
        out << "\t\t<Group id=\"" << g << "\">\n";
        property(out, "title", "Group");
        property(out, "label", QStringLiteral("Group %1").arg(g));
        property(out, "nodeID", QString::number(900000 + g));
        property(out, "groupType", g % 2 ? "Level" : "Mute");
        out << "\t\t</Group>\n";
    }
    out << "\t</Groups>\n\t<ParameterSets>\n";
    const int sets = blocksPerProcessor / 50;
    for (int s = 1; s <= sets; ++s) {
        out << "\t\t<ParameterSet id=\"" << 800000 + s << "\">\n";
        property(out, "title", "Param Set");
        property(out, "label", QStringLiteral("Preset %1").arg(s));
        out << "\t\t</ParameterSet>\n";
    }
    out << "\t</ParameterSets>\n\t<ParameterSetLists>\n\t\t<PanelList id=\"700000\">\n";
    property(out, "title", "P.Set List");
    property(out, "label", "Presets");
    out << "\t\t</PanelList>\n\t</ParameterSetLists>\n\t<Assignment>\n";
    for (int g = 1; g <= groups; ++g) {
        out << "\t\t<Group id=\"" << g << "\">\n\t\t\t<Assign targetID=\"" << 100000 + 16 + g
            << "\" targetProp=\"" << (g % 2 ? "level" : "mute") << "\" />\n\t\t</Group>\n";
    }
    for (int s = 1; s <= sets; ++s)
        out << "\t\t<ParameterSet id=\"" << 800000 + s << "\" />\n";
    out << "\t\t<PanelList id=\"700000\">\n";
    for (int s = 1; s <= sets; ++s)
        out << "\t\t\t<Assign targetID=\"" << 800000 + s << "\" />\n";
    out << "\t\t</PanelList>\n\t</Assignment>\n</Project>\n";
    out.flush();
    return bytes;
}

double bareSaxPass(const QByteArray &bytes)
{
    return elapsedMs([&] {
        QXmlSimpleReader reader;
        QXmlDefaultHandler handler;
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        QXmlInputSource source;
        source.setData(bytes);
        if (!reader.parse(&source, false))
            qFatal("bare pass failed");
    });
}

// The import entry's steps with an explicit reload flag.
bool readDesign(HRoot *pRoot, const QString &path, bool reload)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QXmlSimpleReader reader;
    QXmlInputSource source;
    XTKWHandler handler;
    handler.setReload(reload);
    handler.setDesignContent(file.readAll());
    source.setData(handler.designContent());
    handler.install(&reader);
    handler.setRoot(pRoot);
    return reader.parse(&source, false);
}

int countNodes(const HNode *pNode)
{
    int n = 0;
    for (int i = 0; const HNode *pChild = pNode->childAt(i); ++i)
        n += 1 + countNodes(pChild);
    return n;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

struct Design
{
    QByteArray bytes;
    QString path;
    int nodes = 0;
    double bare = 1e18;
    double import = 1e18;
};

// Imports into a fresh tree; the tree is torn down after the clock stops.
double timedImport(Design &design)
{
    auto *pRoot = new HRoot;
    const double ms = elapsedMs([&] {
        if (!importDesignFile(pRoot, design.path, false, nullptr))
            qFatal("import failed");
    });
    design.nodes = countNodes(pRoot);
    delete pRoot;
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The node and reader diagnostics would dominate the timings.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    Design one;
    one.bytes = generateDesign(BlocksPerProcessor);
    one.path = writeFile(dir, QStringLiteral("design.tkw"), one.bytes);
    Design two;
    two.bytes = generateDesign(BlocksPerProcessor * 2 + CardsPerProcessor);
    two.path = writeFile(dir, QStringLiteral("design-doubled.tkw"), two.bytes);

    HRoot root;
    if (!importDesignFile(&root, one.path, false, nullptr))
        qFatal("import failed");
    const int kept = countNodes(&root);

    // Rounds interleave every step, and each figure is the best of its
    // rounds, so that a busy machine slows all of them alike.
    constexpr int Rounds = 3;
    double reload = 1e18;
    double palette = 1e18;
    for (int round = 0; round < Rounds; ++round) {
        one.bare = std::min(one.bare, bareSaxPass(one.bytes));
        one.import = std::min(one.import, timedImport(one));
        reload = std::min(reload, elapsedMs([&] {
            if (!readDesign(&root, one.path, true))
                qFatal("reload failed");
        }));
        if (countNodes(&root) != kept)
            qFatal("reload changed the tree");
        auto *pModel = new QStandardItemModel;
        palette = std::min(palette, elapsedMs([&] { root.buildModel(pModel); }));
        delete pModel;
        two.bare = std::min(two.bare, bareSaxPass(two.bytes));
        two.import = std::min(two.import, timedImport(two));
    }

    const double importRatio = one.import / one.bare;
    const double reloadRatio = reload / one.bare;
    const double paletteRatio = palette / one.bare;
    const double growth = two.import / one.import;

    std::printf("design: %d nodes kept of %d generated, %.1f MB; best of %d rounds\n", one.nodes,
                Processors * (1 + CardsPerProcessor + BlocksPerProcessor), one.bytes.size() / 1e6,
                Rounds);
    std::printf("bare SAX pass   %8.1f ms\n", one.bare);
    std::printf("import          %8.1f ms  ratio %.2f (target <= 3)\n", one.import, importRatio);
    std::printf("reload          %8.1f ms  ratio %.2f (target <= 4)\n", reload, reloadRatio);
    std::printf("palette build   %8.1f ms  ratio %.2f (target <= 2)\n", palette, paletteRatio);
    std::printf("doubled design: %d nodes, %.1f MB, bare %.1f ms, import %.1f ms, "
                "import growth %.2fx (target <= 2.3)\n",
                two.nodes, two.bytes.size() / 1e6, two.bare, two.import, growth);
    std::printf("peak memory     %8.1f MB\n", peakMemoryKiB() / 1024.0);

    BenchSupport::Verdict verdict;
    const auto check = [&verdict](bool passed, const char *what) { verdict.check(passed, what); };
    check(importRatio <= 3.0, "import within 3x the bare pass");
    check(reloadRatio <= 4.0, "reload within 4x the bare pass");
    check(paletteRatio <= 2.0, "palette build within 2x the bare pass");
    check(growth <= 2.3, "doubling the design at most 2.3x the import time");
    return verdict.exitCode();
}
