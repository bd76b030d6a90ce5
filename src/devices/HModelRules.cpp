/*
 * Turns a chassis or block title into a set of flags and limits, by comparing it with fixed names
 * and prefixes. Both lookups start from the defaults in the header and change just what the title
 * calls for, so an unknown title yields plain defaults. Comparisons are case-sensitive.
 */
#include "HModelRules.h"

#include <QStringList>

namespace {

bool startsWithAny(const QString &text, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

HModelRules::Chassis HModelRules::chassis(const QString &chassisTitle)
{
    Chassis rules;
    if (chassisTitle.startsWith(QLatin1String("NVA-77"))) {
        rules.dropsMeters = true;
        rules.nvaLinkPortStep = 2;
    }
    // Matched as prefixes, so a title may carry more text after the model name.
    static const QStringList quietAmpModels = {
        QStringLiteral("VT6160N"),
        QStringLiteral("VT6370N"),
        QStringLiteral("VT3160N"),
        QStringLiteral("VT3370N"),
    };
    rules.hidesUnlabelledAmpOutput = startsWithAny(chassisTitle, quietAmpModels);
    if (chassisTitle.startsWith(QLatin1String("QA-550C")))
        rules.veylinkParameterLimit = 12;
    return rules;
}

HModelRules::Block HModelRules::block(const QString &title)
{
    // A design file sets many properties on one node in a row: keep the last answer.
    thread_local QString lastTitle;
    // One cache per thread, so the lookup needs no lock.
    thread_local Block lastRules;
    thread_local bool known = false;
    // Until the flag is set, the empty lastTitle stands for no stored answer.
    if (known && title == lastTitle)
        return lastRules;
    Block rules;
    rules.conferenceRouter = title == QLatin1String("Conference Room Router");
    rules.roomCombiner = rules.conferenceRouter
                         || title == QLatin1String("General Purpose Room Combiner")
                         || title == QLatin1String("Standard Room Combiner");
    rules.mixer = title.startsWith(QLatin1String("AMM"));
    rules.toneEq = startsWithAny(title, {QStringLiteral("ToneEQ"), QStringLiteral("Tone EQ")});
    rules.link = title == QLatin1String("Veylink") || title.startsWith(QLatin1String("NVALink"));
    rules.actionIo =
        startsWithAny(title, {QStringLiteral("Virtual GPO"), QStringLiteral("Logic Output")});
    rules.controlIo =
        startsWithAny(title, {QStringLiteral("Virtual GPI"), QStringLiteral("Logic Input")});
    rules.logic = title == QLatin1String("Logic");
    // Flags can combine: "USB In" sets this one and usbInLabels, while a longer title such as "USB
    // In 2" sets this one alone.
    rules.usbLevels = title.startsWith(QLatin1String("USB"));
    rules.usbInLabels = title == QLatin1String("USB In");
    rules.usbOutLabels = title == QLatin1String("USB Out");
    lastTitle = title;
    lastRules = rules;
    known = true;
    return rules;
}
