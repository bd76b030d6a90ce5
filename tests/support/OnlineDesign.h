/*
 * Fills string templates with values and writes the resulting XML through writeFile. Call
 * listenAll before writeDesign, which copies each peer's address and port into the design. The
 * control functions return fragments that writePanel joins into a panel. A control finds its
 * processor by number, counted from 1: Chassis|||2 and Gain 2 match nodeID 2 and the label Gain 2
 * in the design. Values go in without XML escaping, so names and labels must not contain & or <.
 */
#pragma once
// A design of simulated processors, one per peer, each at its peer's address
// with the peer's port as its serial port number and a gain block "Gain <n>";
// and the panel templates whose buttons are bound to them.

#include "ProcessorPeer.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace OnlineDesign {

// Peers on 127.0.<third>.<first + i>, listening on ports the system chooses.
inline bool listenAll(const QList<ProcessorPeer *> &peers, int third, int first)
{
    // An empty list succeeds. The loop stops at the first peer that fails and leaves the earlier
    // ones listening.
    for (int i = 0; i < peers.size(); ++i) {
        const QString address = QStringLiteral("127.0.%1.%2").arg(third).arg(first + i);
        if (!peers.at(i)->listen(QHostAddress(address)))
            return false;
    }
    return true;
}

// Truncate replaces an earlier file at path. Empty text gives false, because write then returns 0,
// although the file has been created or emptied.
inline bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
}

// Processor n (from 1) is chassis node n with "Gain <n>" as node 100 + n;
// a network amplifier, when given an address, follows as node 50; with
// inputCard the first processor holds the input card "Mics" in slot 1.
inline bool writeDesign(const QString &path, const QList<ProcessorPeer *> &peers,
                        const QString &amplifierAddress = QString(), bool inputCard = false)
{
    // Node ids must not clash: processors count up from 1, the amplifier is 50, the card 90 and
    // the gains start at 101, which leaves room for 49 peers.
    QString nodes;
    for (int i = 0; i < peers.size(); ++i) {
        const int n = i + 1;
        // Each arg call fills the lowest placeholder number left, wherever it stands, so the calls
        // must keep the order %1 to %6. For n = 2 this gives Rack 2 with nodeID 2 and Gain 2 with
        // nodeID 102, while %1 and %5 become empty, as only processor 1 is marked as main.
        nodes +=
            QStringLiteral(
                "<Node className=\"Korvane.Forge.Nodes.Devices.NVA\" typeNumber=\"0\">\n"
                "<Property name=\"title\" value=\"NVA-610%1\" />\n"
                "<Property name=\"label\" value=\"Rack %2\" />\n"
                "<Property name=\"nodeID\" value=\"%2\" />\n"
                "<Property name=\"ipAddress\" value=\"%3\" />\n"
                "<Property name=\"serialPortNumber\" value=\"%4\" />\n"
                "<Property name=\"deviceType\" value=\"NVA-610\" />\n"
                "%5</Node>\n"
                "<Node className=\"Korvane.Forge.Nodes.Devices.Gain\" typeNumber=\"0\">\n"
                "<Property name=\"title\" value=\"Gain\" />\n"
                "<Property name=\"label\" value=\"Gain %2\" />\n"
                "<Property name=\"nodeID\" value=\"%6\" />\n"
                "</Node>\n")
                .arg(n == 1 ? QStringLiteral(" (Main)") : QString())
                .arg(n)
                .arg(peers.at(i)->address().toString())
                .arg(peers.at(i)->port())
                .arg(n == 1 ? QStringLiteral("<Property name=\"isMainNVA\" value=\"True\" />\n")
                            : QString())
                .arg(100 + n);
    }
    if (inputCard) {
        // The card names no processor, so only its place among the nodes, before processor 2, ties
        // it to the first.
        const QString card = QStringLiteral(
            "<Node className=\"Korvane.Forge.Nodes.Devices.Input\" cardType=\"4ch Mic/Line Input\" "
            "typeNumber=\"2\" portIndex=\"0\" pinIndex=\"0\">\n"
            "<Property name=\"title\" value=\"Input 1\" />\n"
            "<Property name=\"label\" value=\"Mics\" />\n"
            "<Property name=\"nodeID\" value=\"90\" />\n</Node>\n");
        // The first match is the label of processor 1's block, as Gain 10 and later come further
        // on, and the next closing tag ends that node. This needs at least one peer.
        const int afterFirstGain =
            nodes.indexOf(QStringLiteral("</Node>\n"), nodes.indexOf(QStringLiteral("Gain 1")));
        // 8 is the length of the closing tag with its newline, so the card starts right behind it.
        nodes.insert(afterFirstGain + 8, card);
    }
    // Appended after the loop, so the amplifier follows the last processor's nodes.
    if (!amplifierAddress.isEmpty())
        nodes += QStringLiteral(
                     "<Node className=\"Korvane.Forge.Nodes.Devices.Wembo\" typeNumber=\"0\">\n"
                     "<Property name=\"title\" value=\"QRM3505D\" />\n"
                     "<Property name=\"label\" value=\"Amplifier\" />\n"
                     "<Property name=\"nodeID\" value=\"50\" />\n"
                     "<Property name=\"ipAddress\" value=\"%1\" />\n"
                     "<Property name=\"deviceType\" value=\"QRM3505D\" />\n"
                     "</Node>\n")
                     .arg(amplifierAddress);
    return writeFile(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                          "<Project version=\"4.2\">\n<Nodes>\n")
                               + nodes + QStringLiteral("</Nodes>\n<Assignment />\n</Project>\n"));
}

// The mute button of a gain block, as its control template makes it.
// A block label the design lacks is kept as a placeholder block of that chassis.
inline QString muteControl(const QString &name, int processor, int id, int x, int y,
                           const QString &block = QString())
{
    // The block label is %6, so the last arg call fills it although it stands near the top. With
    // processor 2 and no block given it reads Gain 2, as writeDesign labels it. index1 is 2 here
    // and 1 in levelControl, which keeps the mute and the level of one block apart.
    return QStringLiteral("<Control name=\"%1\" type=\"Button\">\n"
                          "<block>%6</block>\n<connection>Chassis|||%2</connection>\n"
                          "<id>%3</id>\n<Property name=\"widget\">\n<button>\n"
                          "<x>%4</x><y>%5</y><width>80</width><height>40</height><z>1</z>\n"
                          "<ontext>ON</ontext><offtext>OFF</offtext>\n"
                          "<action>alternating</action><buttonType>mute</buttonType>\n"
                          "</button>\n</Property>\n<Property name=\"attributes\">\n<list>\n"
                          "<index1>2</index1><set>F,O,T</set><format>s</format>"
                          "<transform>chrL</transform>\n</list>\n</Property>\n</Control>\n")
        .arg(name)
        .arg(processor)
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(block.isEmpty() ? QStringLiteral("Gain %1").arg(processor) : block);
}

// A logic channel button: a press sends on, the release off.
inline QString logicControl(const QString &name, int processor, int id, int x, int y)
{
    // %2 fills both places, so processor 3 gives Logic 3 on Chassis|||3. The set lacks the T of
    // muteControl, as this button sends its two states outright and does not alternate.
    return QStringLiteral("<Control name=\"%1\" type=\"Button\">\n"
                          "<block>Logic %2</block>\n<connection>Chassis|||%2</connection>\n"
                          "<id>%3</id>\n<Property name=\"widget\">\n<button>\n"
                          "<x>%4</x><y>%5</y><width>80</width><height>40</height><z>1</z>\n"
                          "<ontext>*Channel* Toggle</ontext><offtext>*Channel* Toggle</offtext>\n"
                          "<action>sendOthenF</action><buttonType>logicChannel</buttonType>\n"
                          "<channel>1</channel>\n"
                          "</button>\n</Property>\n<Property name=\"attributes\">\n<list>\n"
                          "<index1>1</index1><index2>1</index2><struct>2</struct><set>F,O</set>"
                          "<format>s</format><transform>chrL</transform><doNotPoll>1</doNotPoll>\n"
                          "</list>\n</Property>\n</Control>\n")
        .arg(name)
        .arg(processor)
        .arg(id)
        .arg(x)
        .arg(y);
}

// A fader ("slider") or level buttons ("levelbutton") on the level of a gain
// block, with the range its control template gives.
inline QString levelControl(const QString &name, const QString &kind, int processor, int id, int x,
                            int y, int height)
{
    // Any kind but slider counts as a level button here and in the type below, yet kind itself
    // becomes the element name, so pass exactly one of the two words.
    const QString orient = kind == QLatin1String("slider")
                               ? QStringLiteral("<orient>vertical</orient>")
                               : QStringLiteral("<text>*LABEL*</text>");
    // The first arg call takes two texts and fills %1 and %2, so processor comes next as %3. %5
    // stands in the opening and the closing tag, and one call replaces both.
    return QStringLiteral("<Control name=\"%1\" type=\"%2\">\n"
                          "<block>Gain %3</block>\n<connection>Chassis|||%3</connection>\n"
                          "<id>%4</id>\n<Property name=\"widget\">\n<%5>\n"
                          "<x>%6</x><y>%7</y><width>40</width><height>%8</height><z>1</z>%9\n"
                          "</%5>\n</Property>\n<Property name=\"attributes\">\n<range>\n"
                          "<index1>1</index1><minLimit>-60</minLimit><maxLimit>12</maxLimit>"
                          "<minimum>-60</minimum><maximum>12</maximum><step>0.5</step>"
                          "<units>pct</units><format>nn.n</format><transform>strV</transform>\n"
                          "</range>\n</Property>\n</Control>\n")
        .arg(name, kind == QLatin1String("slider") ? QStringLiteral("Slider")
                                                   : QStringLiteral("LevelButton"))
        .arg(processor)
        .arg(id)
        .arg(kind)
        .arg(x)
        .arg(y)
        .arg(height)
        .arg(orient);
}

// The meter ("meter") or image meter ("meterimage") of an input card, as
// their control templates make them.
inline QString meterControl(const QString &name, const QString &card, int processor, int id, int x,
                            int y, const QString &kind = QStringLiteral("meter"))
{
    const QString type =
        kind == QLatin1String("meter") ? QStringLiteral("Meter") : QStringLiteral("MeterImage");
    // Mics as card names the input card that writeDesign can add. The range -60 to 0 is written
    // for the widget and again for the attributes, so change both together.
    return QStringLiteral(
               "<Control name=\"%1\" type=\"%2\">\n"
               "<block>%3</block>\n<connection>Chassis|||%4</connection>\n"
               "<id>%5</id>\n<Property name=\"widget\">\n<%6>\n"
               "<x>%7</x><y>%8</y><width>30</width><height>100</height><z>1</z>\n"
               "<unitsText>dB</unitsText><minimum>-60</minimum><maximum>0</maximum>"
               "<colorBreakValue1>-20</colorBreakValue1><colorBreakValue2>-6</colorBreakValue2>\n"
               "</%6>\n</Property>\n<Property name=\"attributes\">\n<range>\n"
               "<struct>10</struct><minLimit>-60</minLimit><maxLimit>0</maxLimit>"
               "<minimum>-60</minimum><maximum>0</maximum><step>1</step><units>dB</units>"
               "<format>nn</format><transform>grpV</transform>\n"
               "</range>\n</Property>\n</Control>\n")
        .arg(name, type, card)
        .arg(processor)
        .arg(id)
        .arg(kind)
        .arg(x)
        .arg(y);
}

// This control has neither block nor connection, so it names no processor. Its name is fixed, so
// several on one panel are told apart by id.
inline QString indicatorControl(int id, int x, int y)
{
    return QStringLiteral(
               "<Control name=\"Indicator\" type=\"Button\">\n<id>%1</id>\n"
               "<Property name=\"widget\">\n<button>\n"
               "<x>%2</x><y>%3</y><width>40</width><height>40</height><z>1</z>\n"
               "<onimage>connection_indicator_on</onimage>"
               "<offimage>connection_indicator_off</offimage>"
               "<partialImage>connection_indicator_partial</partialImage>"
               "<imagesize>0.8</imagesize>\n"
               "<action>showConnectionStatus</action><buttonType>connectionIndicator</buttonType>\n"
               "</button>\n</Property>\n<Property name=\"attributes\">\n<list>\n"
               "<index1>4</index1><set>F,O</set><format>s</format><transform>chrL</transform>"
               "<doNotPoll>1</doNotPoll>\n</list>\n</Property>\n</Control>\n")
        .arg(id)
        .arg(x)
        .arg(y);
}

// Controls keep the order of the list, and an empty list still writes a valid panel. The file has
// no Scenes or Panels, so feedPanelXml puts these controls directly on its target.
inline bool writePanel(const QString &path, const QStringList &controls)
{
    return writeFile(
        path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QVX>\n<Controls>\n")
                  + controls.join(QString()) + QStringLiteral("</Controls>\n</QVX>\n"));
}

} // namespace OnlineDesign
