/*
 * Builds a synthetic XML project in memory, its size set by a few counts. generateDesign streams
 * text from top to bottom: processors with their cards and blocks first, then groups, parameter
 * sets and their list, and last the assignments that refer back to those by number. The two small
 * writers produce the repeated node and property markup, while the counts come from the shape
 * passed in. Nothing is random, so equal shapes give equal bytes. The references are worked out by
 * arithmetic rather than looked up, so a change to the numbering has to be made at both ends.
 */
#pragma once

// Design files of the sizes a large installation reaches, generated in
// memory: processors with their cards and a mix of block kinds (a few of
// which the builder leaves out, as real designs have), control groups,
// parameter sets and a list of the main processor with their assignments.

#include <QByteArray>
#include <QString>
#include <QTextStream>

#include <functional>

namespace Bench {

// Blocks of the one-processor design of about 34k nodes kept.
constexpr int OneProcessorBlocks = 36300;

// Sizes of one generated design. The defaults give eight processors of 2,501 nodes each, the
// processor itself included.
struct Shape
{
    int processors = 8;
    int cards = 16;
    int blocks = 2484;   // per processor
    int groupCount = -1; // -1: one per twelve blocks of a processor
    int setCount = -1;   // -1: one per fifty blocks of a processor

    // Any negative count selects the derived number, while an explicit 0 gives a design without
    // groups. The division drops the remainder: 2484 blocks give 207 groups and, in sets(), 49
    // sets.
    int groups() const { return groupCount >= 0 ? groupCount : blocks / 12; }
    int sets() const { return setCount >= 0 ? setCount : blocks / 50; }
    // Counts what is written, before a builder drops any of it; the last 1 is the single
    // PanelList. The defaults give 8 * 2501 + 207 + 49 + 1 = 20265.
    int generatedNodes() const { return processors * (1 + cards + blocks) + groups() + sets() + 1; }
};

// Name and value go out unescaped, so callers must pass text free of quotes, ampersands and angle
// brackets.
inline void property(QTextStream &out, const QString &name, const QString &value)
{
    out << "\t\t\t<Property name=\"" << name << "\" value=\"" << value << "\" />\n";
}

// The callback writes the node's children between the opening and closing tags. It runs before
// node returns, so lambdas may capture loop locals by reference, and an id they increment is
// already advanced for the next node.
inline void node(QTextStream &out, const QString &className, const QString &cardType,
                 int typeNumber, const std::function<void()> &properties)
{
    out << "\t\t<Node className=\"Korvane.Forge.Nodes.Devices." << className << "\"";
    // An empty card type leaves the attribute out altogether, as for processors and blocks.
    if (!cardType.isEmpty())
        out << " cardType=\"" << cardType << "\"";
    out << " typeNumber=\"" << typeNumber << "\">\n";
    properties();
    out << "\t\t</Node>\n";
}

// A design with the processors' cards and a mix of block kinds, a few of
// which the builder leaves out, as real designs have.
inline QByteArray generateDesign(const Shape &shape)
{
    QByteArray bytes;
    QTextStream out(&bytes);
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n";
    out << "\t<ProjectInfo>\n\t\t<Facility name=\"Bench Hall\" />\n\t</ProjectInfo>\n\t<Nodes>\n";
    for (int p = 0; p < shape.processors; ++p) {
        const int chassisId = p + 1;
        node(out, "NVA", QString(), 0, [&] {
            property(out, "title", p == 0 ? "NVA-610 (Main)" : "NVA-930");
            property(out, "label", QStringLiteral("Processor %1").arg(chassisId));
            property(out, "nodeID", QString::number(chassisId));
            // The processor number is the last byte of a loopback address, which limits a design
            // to 255 processors.
            property(out, "ipAddress", QStringLiteral("127.0.1.%1").arg(chassisId));
            property(out, "deviceType", p == 0 ? "NVA-610" : "NVA-930");
            if (p == 0)
                property(out, "isMainNVA", "True");
        });
        // One counter runs through the cards and then the blocks, raised before each use:
        // processor 1 has cards 100001 to 100016 and its first block at 100017. Cards and blocks
        // together must stay below 100000, or they run into the next processor's numbers.
        int id = chassisId * 100000;
        for (int c = 0; c < shape.cards; ++c) {
            // With sixteen cards this makes eight inputs, four line outputs and four AES3 outputs;
            // cards beyond those are AES3 too.
            const bool input = c < 8;
            node(out, input ? "Input" : "Output",
                 input ? "4ch Mic/Line Input" : (c < 12 ? "4ch Line Output II" : "8ch AES3 Out"), 2,
                 [&] {
                     property(out, "title",
                              QStringLiteral("%1 %2").arg(input ? "Input" : "Output").arg(c + 1));
                     property(out, "label", QStringLiteral("Card %1").arg(c + 1));
                     property(out, "nodeID", QString::number(++id));
                     for (int ch = 1; ch <= 4; ++ch)
                         property(out, QStringLiteral("inputLabel%1").arg(ch),
                                  QStringLiteral("Ch %1").arg(ch));
                 });
        }
        for (int b = 0; b < shape.blocks; ++b) {
            const QString label = QStringLiteral("Block %1").arg(b + 1);
            // Gain takes two of every six blocks and the other four kinds one each, so 2484 blocks
            // hold 828 gains and 414 of each other kind.
            switch (b % 6) {
            case 0:
            case 1:
                node(out, "Gain", QString(), 0, [&] {
                    property(out, "title", "Gain");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    // Written directly because property() has no place for the max and min
                    // attributes.
                    out << "\t\t\t<Property name=\"level\" value=\"0\" max=\"12\" min=\"-60\" />\n";
                });
                break;
            case 2:
                node(out, "Selector", QString(), 3, [&] {
                    property(out, "title", "Selector");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    for (int n = 1; n <= 8; ++n)
                        property(out, QStringLiteral("name%1").arg(n),
                                 QStringLiteral("Source %1").arg(n));
                });
                break;
            case 3:
                node(out, "AmmGated", QString(), 0, [&] {
                    property(out, "title", "AMM-Gated");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    property(out, "channelCount", "8");
                    for (int n = 1; n <= 8; ++n)
                        property(out, QStringLiteral("inputLabel%1").arg(n),
                                 QStringLiteral("Mic %1").arg(n));
                });
                break;
            case 4:
                node(out, "ToneEQ", QString(), 0, [&] {
                    property(out, "title", "Tone EQ");
                    property(out, "label", label);
                    property(out, "nodeID", QString::number(++id));
                    for (const char *band : {"low", "mid", "high"})
                        out << "\t\t\t<Property name=\"" << band
                            << "\" value=\"0\" max=\"12\" min=\"-12\" />\n";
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
    const int groups = shape.groups();
    out << "\t<Groups>\n";
    for (int g = 1; g <= groups; ++g) {
        out << "\t\t<Group id=\"" << g << "\">\n";
        property(out, "title", "Group");
        property(out, "label", QStringLiteral("Group %1").arg(g));
        property(out, "nodeID", QString::number(900000 + g));
        // Odd groups are Level and even ones Mute; the assignments below repeat this parity test
        // so that the target property agrees with the type.
        property(out, "groupType", g % 2 ? "Level" : "Mute");
        out << "\t\t</Group>\n";
    }
    out << "\t</Groups>\n\t<ParameterSets>\n";
    const int sets = shape.sets();
    for (int s = 1; s <= sets; ++s) {
        // The same 800000 + s is used again twice under Assignment, for the set's own entry and
        // for the list's reference to it.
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
        // The 16 stands for the main processor's cards, so with sixteen cards group g points at
        // block g: group 1 at 100017, the first block. The offset is fixed and does not follow
        // shape.cards.
        out << "\t\t<Group id=\"" << g << "\">\n\t\t\t<Assign targetID=\"" << 100000 + 16 + g
            << "\" targetProp=\"" << (g % 2 ? "level" : "mute") << "\" />\n\t\t</Group>\n";
    }
    // Each set gets an empty entry, with no targets of its own.
    for (int s = 1; s <= sets; ++s)
        out << "\t\t<ParameterSet id=\"" << 800000 + s << "\" />\n";
    out << "\t\t<PanelList id=\"700000\">\n";
    // The list refers to every set, in the order they were defined.
    for (int s = 1; s <= sets; ++s)
        out << "\t\t\t<Assign targetID=\"" << 800000 + s << "\" />\n";
    out << "\t\t</PanelList>\n\t</Assignment>\n</Project>\n";
    // The stream buffers its text, so without the flush the returned array could lack the end of
    // the document.
    out.flush();
    return bytes;
}

} // namespace Bench
