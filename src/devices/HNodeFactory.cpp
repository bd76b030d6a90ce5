/*
 * Turns a type name into a node by looking it up in a hash of small maker functions. A listed name
 * gives its class or, for some, null; an unlisted one gives a plain HBlock. The factory holds no
 * state of its own, and the table is only read once it is built.
 */
#include "HNodeFactory.h"
#include "HAudioIO.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HDante.h"
#include "HGroup.h"
#include "HNVALink.h"
#include "HParameterSet.h"
#include "HParameterSetList.h"
#include "HRCGroup.h"
#include "HRCRoom.h"

#include <QHash>
#include <functional>

HNodeFactory::HNodeFactory() = default;

HNodeFactory::~HNodeFactory() = default;

HNode *HNodeFactory::createNode(const QString &typeName, const QString &label) const
{
    using Maker = std::function<HNode *(const QString &)>;
    // Takes the label only to fit Maker and drops it, unlike the makers for HAudioIO and HDante,
    // which hand it to the constructor.
    const auto chassis = [](const QString &) -> HNode * { return new HChassis; };
    const auto input = [](const QString &l) -> HNode * { return new HAudioIO(l, HAudioIO::Input); };
    const auto output = [](const QString &l) -> HNode * {
        return new HAudioIO(l, HAudioIO::Output);
    };
    const auto link = [](const QString &) -> HNode * { return new HNVALink; };
    // Listing a name with this maker is what yields null: without its entry, "GPI" would miss the
    // table and come back as an HBlock.
    const auto none = [](const QString &) -> HNode * { return nullptr; };
    // Built on the first call and shared by all factories; the makers capture nothing, so they
    // stay valid after that call returns. Keys match by exact case: "Serialin" gives null, but
    // "SerialIn" would give an HBlock.
    static const QHash<QString, Maker> table = {
        {QStringLiteral("NVA"), chassis},
        {QStringLiteral("TundraNva"), chassis},
        {QStringLiteral("Wembo"), chassis},
        {QStringLiteral("RXK"),
         [](const QString &) -> HNode * { return new HChassis(QStringLiteral("RXK")); }},
        {QStringLiteral("Qa2070"), chassis},
        {QStringLiteral("Qa23AEC"), chassis},
        {QStringLiteral("Qa550c"), chassis},
        {QStringLiteral("Input"), input},
        {QStringLiteral("Output"), output},
        {QStringLiteral("NVALinkTx"), link},
        {QStringLiteral("Veylink"), link},
        {QStringLiteral("PstnRx"), input},
        {QStringLiteral("PstnTx"), output},
        {QStringLiteral("VoipRx"), input},
        {QStringLiteral("VoipTx"), output},
        {QStringLiteral("UsbRx"), input},
        {QStringLiteral("UsbTx"), output},
        {QStringLiteral("DanteRx"),
         [](const QString &l) -> HNode * { return new HDante(l, HAudioIO::Input); }},
        {QStringLiteral("DanteTx"),
         [](const QString &l) -> HNode * { return new HDante(l, HAudioIO::Output); }},
        {QStringLiteral("Pairo"), none},
        {QStringLiteral("Serialin"), none},
        {QStringLiteral("Serialout"), none},
        {QStringLiteral("GPO"), none},
        {QStringLiteral("GPI"), none},
        {QStringLiteral("DeviceNode"), none},
        {QStringLiteral("Group"), [](const QString &) -> HNode * { return new HGroup; }},
        {QStringLiteral("RCGroup"), [](const QString &) -> HNode * { return new HRCGroup; }},
        {QStringLiteral("RCRoom"), [](const QString &) -> HNode * { return new HRCRoom; }},
        {QStringLiteral("ParameterSet"),
         [](const QString &) -> HNode * { return new HParameterSet; }},
        {QStringLiteral("PanelList"),
         [](const QString &) -> HNode * { return new HParameterSetList; }},
    };
    // An empty name is not in the table, so without this test it would become an HBlock.
    if (typeName.isEmpty())
        return nullptr;
    const auto it = table.constFind(typeName);
    if (it == table.constEnd())
        return new HBlock;
    return it.value()(label);
}
