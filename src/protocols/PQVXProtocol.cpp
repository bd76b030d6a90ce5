/*
 * Translates between bound controls and a line-based text protocol in which a command names a
 * block or channel by its quoted label and items by index. A form number, taken from the
 * transform's attributes, picks the builder that writes the command. Reads also register the
 * command with the subscription manager under that form. An incoming line goes to the manager,
 * which names the matching registrations, and each one's form then picks the parser that hands the
 * value to its transform. Values are polled one request at a time until a probe reply ending in
 * "yes" switches on subscriptions; going offline or a reset returns to polling.
 */
#include "PQVXProtocol.h"
#include "IInterface.h"
#include "RoutingInfo.h"
#include "TBinding.h"
#include "TBoundNode.h"
#include "TTransform.h"
#include "UWords.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTime>

Q_LOGGING_CATEGORY(lcProcessor, "builder.protocols.processor")

namespace {

const QString Quote = QStringLiteral("\"");
// Ends the commands built here. The code strips it again with chopped(1) to get the bare command,
// so it has to stay a single character.
const QString Cr = QStringLiteral("\r");

// A null transform gives an empty text. Form 3 relies on this when no linked transform is set.
QString valueOf(const TTransform *pTransform)
{
    QString text;
    if (pTransform)
        pTransform->valueText(text);
    return text;
}

// Lower-case digits without a prefix: 26 becomes "1a". The meter request turns the result to upper
// case itself.
QString hex(int number)
{
    return QString::number(number, 16);
}

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("H:mm:ss.zzz"));
}

// The protocol has no escape: a quote, a line end, ";" or NUL inside a label
// or value would end the command and start another. Every request a poll
// makes passes here: a scan, not a pattern match.
bool isSafePiece(const QString &piece)
{
    for (const QChar c : piece) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\r' || u == u'\n' || u == u';' || u == 0)
            return false;
    }
    return true;
}

// Empty, one dial key, or a quoted dial string.
bool isDialValue(const QString &value)
{
    // Outside quotes the class matches a single character, so 5 passes and 55 is refused, while
    // "55,1" in quotes passes. Static, so the pattern is compiled once, on first use.
    static const QRegularExpression dial(QStringLiteral("^(|[0-9*#!]|\"[0-9*#+,]*\")$"));
    return dial.match(value).hasMatch();
}

QString withoutTrailingCr(QString text)
{
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// Without a semicolon the text comes back whole; otherwise the semicolon and all that follows it
// are dropped.
QString cutAtSemicolon(const QString &text)
{
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? text : text.left(semicolon);
}

// The level list of a meter line ("GL 1 [a,b,...]"); none when the line's
// third word is not such a list.
QStringList meterLevels(const QString &line, bool *hasLevels)
{
    *hasLevels = false;
    // For "GL 1 [3,12,40]" the word at index 2 is "[3,12,40]".
    const QStringView list = UWords::at(line, 2);
    if (list.size() < 2 || !list.startsWith(QLatin1Char('[')) || !list.endsWith(QLatin1Char(']')))
        return {};
    *hasLevels = true;
    // Drops the two brackets and splits the rest, so "[3,12,40]" gives three levels. Empty parts
    // are kept: "[]" counts as a list holding one empty level, not as no list.
    return list.sliced(1, list.size() - 2).toString().split(QLatin1Char(','));
}

// Only the bytes before the first NUL are decoded; a line that starts with NUL becomes empty,
// which processReply drops.
QString lineText(const QByteArray &line)
{
    const qsizetype nul = line.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? line : line.left(nul));
}

} // namespace

PQVXProtocol::PQVXProtocol() = default;

PQVXProtocol::~PQVXProtocol() = default;

void PQVXProtocol::setInterface(IInterface *pInterface)
{
    PProtocol::setInterface(pInterface);
    attachIfReady();
}

void PQVXProtocol::setModel(QObject *pModel)
{
    PProtocol::setModel(pModel);
    attachIfReady();
}

// Called from both setters because the interface and the model may arrive in either order; the
// manager gets its client only once both are there.
void PQVXProtocol::attachIfReady()
{
    if (m_pInterface && m_pModel)
        m_SubscriptionManager.attachClient(m_pInterface);
}

// Sending

bool PQVXProtocol::sendValue(TTransform *pTransform)
{
    if (!pTransform || !isInterfaceConnected() || !pTransform->attributes())
        return false;
    // Polling is put off before the write goes out, and only once it is known that the transform
    // has attributes and the interface is connected.
    deferPolling();
    // The builders below use attributes() without a check of their own, form 10 apart, so the test
    // above is their precondition.
    return sendForm(pTransform, false, int(pTransform->attributes()->structNumber()));
}

bool PQVXProtocol::requestValue(TTransform *pTransform)
{
    if (!pTransform || !isInterfaceConnected())
        return false;
    // Remembered before the attributes are checked. readReplyIndices reads indices out of a dialer
    // reply only while this is set.
    m_pLastRequest = pTransform;
    if (!pTransform->attributes())
        return false;
    return sendForm(pTransform, true, int(pTransform->attributes()->structNumber()));
}

// The same number is registered with the manager as the route's id and comes back in dispatchText.
// A new form therefore needs a case in both switches, or its replies find no parser.
bool PQVXProtocol::sendForm(TTransform *pTransform, bool request, int form)
{
    switch (form) {
    case 0:
    case 1:
        return sendStruct1(pTransform, request, form);
    case 2:
        return sendStruct2(pTransform, request, form);
    case 3:
        return sendStruct3(pTransform, request, form);
    case 4:
        return sendStruct4(pTransform, request, form);
    case 5:
        return sendStruct5(pTransform, request, form);
    case 6:
        return sendStruct6(pTransform, request, form);
    case 7:
        return sendStruct7(pTransform, request, form);
    case 8:
        return sendStruct8(pTransform, request, form);
    case 9:
        return sendStruct9(pTransform, request, form);
    case 10:
        return sendStruct10(pTransform, request, form);
    default:
        return false;
    }
}

// In subscription mode a write does not wait for an acknowledgement, otherwise it does. The flag
// is read from the interface, not from m_bSubscriptionsActive, which steers the reads.
int PQVXProtocol::writeMode() const
{
    return m_pInterface && m_pInterface->subscriptionMode() ? NoReply : WaitAck;
}

// Gives 0 when there is no interface. The command travels with its byte count, the prefix as
// NUL-terminated text.
int PQVXProtocol::send(const QString &command, int mode, const QString &expectedPrefix,
                       int timeoutMs)
{
    if (!m_pInterface)
        return 0;
    // Both buffers end with this method, so the pointers handed to the interface are good only for
    // the length of the call.
    const QByteArray bytes = command.toUtf8();
    const QByteArray prefix = expectedPrefix.toUtf8();
    return m_pInterface->send(bytes.constData(), int(bytes.size()), mode, prefix.constData(),
                              timeoutMs);
}

// Common path of the attribute forms: the caller builds both the read and the write command, and
// only one is used. The pieces are the variable texts inside them; a single unfit piece refuses
// the command before anything is registered or sent.
bool PQVXProtocol::sendAttribute(TTransform *pTransform, bool request, int form,
                                 const QString &getCommand, const QString &setCommand,
                                 const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        if (!isSafePiece(piece)) {
            qCWarning(lcProcessor).noquote()
                << "Command refused: a label or value of the control bound to"
                << (pTransform->node() ? pTransform->node()->label() : QString()) << "with form"
                << form << "holds a quote, line end, ';' or NUL";
            return false;
        }
    }
    // The read goes through request(), which also registers the command for its reply. The write
    // goes straight out with a 200 ms timeout and registers nothing.
    if (request)
        this->request(pTransform, form, getCommand);
    else
        send(setCommand, writeMode(), QString(), 200);
    return true;
}

// One index after the block: index 3 of block Mic is read with GA"Mic">3 and, if the alternate
// index is 4, written with SA "Mic">4=value. Without a node there is no label to address, so
// nothing is sent and the call still counts as done.
bool PQVXProtocol::sendStruct1(TTransform *pTransform, bool request, int form)
{
    if (!pTransform->node())
        return true;
    const QString block = pTransform->node()->label();
    const QString value = request ? QString() : valueOf(pTransform);
    // The exact spelling of the read command matters, spaces included: it is the key of the
    // registration and, without its line end, the start of the expected reply.
    return sendAttribute(pTransform, request, form,
                         QStringLiteral("GA") + Quote + block + Quote + QLatin1Char('>')
                             + QString::number(pTransform->index1()) + Cr,
                         QStringLiteral("SA ") + Quote + block + Quote + QLatin1Char('>')
                             + QString::number(pTransform->altIndex1()) + QLatin1Char('=') + value
                             + Cr,
                         {block, value});
}

// As form 1 with a second index: reads use index1 and index2, writes use altIndex1 and altIndex2.
bool PQVXProtocol::sendStruct2(TTransform *pTransform, bool request, int form)
{
    if (!pTransform->node())
        return true;
    const QString block = pTransform->node()->label();
    const QString value = request ? QString() : valueOf(pTransform);
    return sendAttribute(pTransform, request, form,
                         QStringLiteral("GA") + Quote + block + Quote + QLatin1Char('>')
                             + QString::number(pTransform->index1()) + QLatin1Char('>')
                             + QString::number(pTransform->index2()) + Cr,
                         QStringLiteral("SA ") + Quote + block + Quote + QLatin1Char('>')
                             + QString::number(pTransform->altIndex1()) + QLatin1Char('>')
                             + QString::number(pTransform->altIndex2()) + QLatin1Char('=') + value
                             + Cr,
                         {block, value});
}

bool PQVXProtocol::sendStruct3(TTransform *pTransform, bool request, int form)
{
    if (!pTransform->node())
        return true;
    const QString block = pTransform->node()->label();
    // The first index is not fixed: it is the present value of the linked transform. With 4 there
    // and index2 at 7, the read is GA "Block">4>7. As it is free text, it is checked along with
    // the label and the value.
    const QString middle = valueOf(pTransform->linkedTransform());
    const QString value = request ? QString() : valueOf(pTransform);
    return sendAttribute(
        pTransform, request, form,
        QStringLiteral("GA ") + Quote + block + Quote + QLatin1Char('>') + middle + QLatin1Char('>')
            + QString::number(pTransform->index2()) + Cr,
        QStringLiteral("SA ") + Quote + block + Quote + QLatin1Char('>') + middle + QLatin1Char('>')
            + QString::number(pTransform->attributes()->index2()) + QLatin1Char('=') + value + Cr,
        {block, middle, value});
}

// Addresses no block: the set number alone is read with GS and written with SS. The node is
// required but its label is not used.
bool PQVXProtocol::sendStruct4(TTransform *pTransform, bool request, int form)
{
    if (!pTransform->node() || !m_pInterface)
        return false;
    if (request) {
        this->request(pTransform, form, QStringLiteral("GS ") + Cr);
        return false;
    }
    // A kind without an integer value sends set 0.
    int value = 0;
    pTransform->intValue(value);
    // The number goes out in hex, so set 26 is sent as "SS 1a ", and parseParameterSetReply puts
    // 0x before the digits that come back. This write does not wait for an acknowledgement in
    // either mode.
    send(QStringLiteral("SS ") + hex(value) + QLatin1Char(' ') + Cr, NoReply, QString(), 200);
    return true;
}

// Shared by forms 5 and 6, which differ only in their command words. The group number is sent in
// hex, the value as the control gives it: group 10 with value 1 becomes "SG a,1".
bool PQVXProtocol::sendGroup(TTransform *pTransform, bool request, const QString &getWord,
                             const QString &setWord)
{
    if (!pTransform->node() || !m_pInterface)
        return false;
    // The form follows from the read word: GG is 5 and anything else is 6. Another pair of words
    // would need its own number here.
    const int form = getWord == QLatin1String("GG") ? 5 : 6;
    if (request) {
        this->request(pTransform, form,
                      getWord + QLatin1Char(' ') + hex(pTransform->index1()) + Cr);
        return false;
    }
    const QString value = valueOf(pTransform);
    if (!isSafePiece(value)) {
        qCWarning(lcProcessor).noquote()
            << "Command refused: the group value of the control bound to"
            << pTransform->node()->label() << "holds a quote, line end, ';' or NUL";
        return false;
    }
    send(setWord + QLatin1Char(' ') + hex(pTransform->attributes()->index1()) + QLatin1Char(',')
             + value + Cr,
         NoReply, QString(), 200);
    return true;
}

bool PQVXProtocol::sendStruct5(TTransform *pTransform, bool request, int)
{
    return sendGroup(pTransform, request, QStringLiteral("GG"), QStringLiteral("SG"));
}

bool PQVXProtocol::sendStruct6(TTransform *pTransform, bool request, int)
{
    return sendGroup(pTransform, request, QStringLiteral("GN"), QStringLiteral("SN"));
}

// Addresses a channel label from the attributes instead of the node's label, so it needs no node
// to send. The reply does need one: matchBlockName refuses a target without a node.
bool PQVXProtocol::sendStruct7(TTransform *pTransform, bool request, int form)
{
    const QString channel = pTransform->attributes()->channelLabel();
    const QString value = request ? QString() : valueOf(pTransform);
    return sendAttribute(pTransform, request, form,
                         QStringLiteral("GA") + Quote + channel + Quote + QLatin1Char('>')
                             + QString::number(pTransform->index2()) + Cr,
                         QStringLiteral("SA") + Quote + channel + Quote + QLatin1Char('>')
                             + QString::number(pTransform->attributes()->index2())
                             + QLatin1Char('=') + value + Cr,
                         {channel, value});
}

bool PQVXProtocol::sendStruct8(TTransform *pTransform, bool request, int form)
{
    if (!pTransform->node())
        return true;
    const QString block = pTransform->node()->label();
    // The label is checked before the branch because reads and writes here build their commands
    // without sendAttribute.
    if (!isSafePiece(block)) {
        qCWarning(lcProcessor).noquote() << "Command refused: the dialer label" << block
                                         << "holds a quote, line end, ';' or NUL";
        return false;
    }
    // Reads always use 0 as the first index; only the second comes from the transform.
    if (request) {
        this->request(pTransform, form,
                      QStringLiteral("GA") + Quote + block + Quote + QStringLiteral(">0>")
                          + QString::number(pTransform->index2()) + Cr);
        return true;
    }
    const QString value = valueOf(pTransform);
    // The general piece check would refuse the quotes of a dial string, so the value has this
    // stricter test of its own.
    if (!isDialValue(value)) {
        qCWarning(lcProcessor).noquote() << "Command refused: the dialer" << block << "was given"
                                         << value << "which is no dial key or quoted dial string";
        return false;
    }
    QString command = QStringLiteral("MA ") + Quote + block + Quote + QLatin1Char('>')
                      + QString::number(pTransform->altIndex1());
    // An empty value sends the bare trigger, MA "Dial">1, and the key 5 sends MA "Dial">1=5.
    if (!value.isEmpty())
        command += QLatin1Char('=') + value;
    // Given 1000 ms, five times the timeout of the other writes.
    send(command + Cr, writeMode(), QString(), 1000);
    return true;
}

bool PQVXProtocol::sendStruct9(TTransform *pTransform, bool request, int form)
{
    // The query is the control's own text and is expected to bring its line end. That last
    // character is replaced by a comma for the expected prefix, so "XY" plus line end waits for
    // "XY,". The answer is fixed to POLL, so raw queries are never turned into subscriptions.
    if (request) {
        const QString command = pTransform->queryCommand();
        if (command.isEmpty() || command.contains(QChar(0)))
            return true;
        m_SubscriptionManager.subscribe(command, form, pTransform, QString());
        sendRequest(QStringLiteral("POLL"), command, command.chopped(1) + QLatin1Char(','),
                    QString());
        return true;
    }
    const QString value = valueOf(pTransform);
    if (value.isEmpty())
        return true;
    // Raw commands keep their own line ends; each piece goes as it is.
    const QStringList pieces = value.split(QLatin1Char(';'));
    // All pieces are checked before the first one is sent, so a bad piece stops the whole value
    // instead of leaving half of it carried out.
    for (const QString &piece : pieces) {
        if (piece.contains(QChar(0)) || piece.contains(QLatin1Char('\n'))) {
            qCWarning(lcProcessor) << "Command refused: a raw command holds NUL or a line feed";
            return false;
        }
    }
    for (const QString &piece : pieces)
        send(piece, writeMode(), QString(), 200);
    return true;
}

// Asks for the meter line of the node's module slot. It is polled in subscription mode too, and
// the request flag is ignored because meters have no write.
bool PQVXProtocol::sendStruct10(TTransform *pTransform, bool, int form)
{
    if (!pTransform) {
        qCWarning(lcProcessor).noquote()
            << timeOfDay() + QStringLiteral(" sendStruct10, pTransorm not defined.");
        return true;
    }
    if (!pTransform->attributes() || !pTransform->node() || !m_pInterface) {
        qCWarning(lcProcessor).noquote()
            << timeOfDay() + QStringLiteral(" sendStruct10, Interfaces are not defined.");
        return true;
    }
    // Slot 26 gives "GL 1A". The same text without its line end is the prefix the reply must start
    // with.
    const QString command =
        QStringLiteral("GL ") + hex(pTransform->node()->moduleSlot()).toUpper() + Cr;
    m_SubscriptionManager.subscribe(command, form, pTransform, QString());
    send(command, WaitText, command.chopped(1), 200);
    return true;
}

// Registers the read, then lets the manager's answer decide what goes out: POLL sends the command,
// SUB sends a subscription, and anything else sends no command.
void PQVXProtocol::request(TTransform *pTransform, int form, const QString &command)
{
    const QString bare = command.chopped(1);
    // The reply to GS starts with "S ", not with the command, so form 4 is registered under "S"
    // and passes the command separately.
    QString answer =
        form == 4 ? m_SubscriptionManager.subscribe(QStringLiteral("S"), form, pTransform, command)
                  : m_SubscriptionManager.subscribe(command, form, pTransform, QString());
    // Attribute replies repeat the command and add "=" and the value, so the "=" belongs to their
    // prefix. This keeps a reply for index 12 from passing as one for index 1. Group replies
    // continue with a comma and keep the bare command.
    QString prefix = bare;
    if (form == 4)
        prefix = QStringLiteral("S ");
    else if (form <= 3 || form == 7 || form == 8)
        prefix += QLatin1Char('=');
    QString subscribeCommand;
    // The subscription is registered as well, under its own text, and the second answer replaces
    // the first. With subscriptions off the command stays empty, and a SUB answer then sends
    // nothing.
    if (m_bSubscriptionsActive && answer == QLatin1String("SUB")) {
        subscribeCommand =
            QStringLiteral("SUB ") + Quote + (form == 4 ? QStringLiteral("GS") : bare) + Quote;
        answer = m_SubscriptionManager.subscribe(subscribeCommand, form, pTransform, QString());
    }
    // A dialer read of second index 2 is polled whatever the manager answered.
    if (form == 8 && pTransform->index2() == 2)
        answer = QStringLiteral("POLL");
    sendRequest(answer, command, prefix, subscribeCommand);
}

void PQVXProtocol::sendRequest(const QString &answer, const QString &command,
                               const QString &expectedPrefix, const QString &subscribeCommand)
{
    if (answer == QLatin1String("POLL")) {
        send(command, WaitText, expectedPrefix, 200);
    } else if (answer == QLatin1String("SUB")) {
        // The confirmation is the subscription repeated with ",yes" after it.
        if (!subscribeCommand.isEmpty())
            send(subscribeCommand + Cr, WaitText, QStringLiteral("%1,yes").arg(subscribeCommand),
                 200);
    } else if (m_bSubscriptionsActive && m_pInterface) {
        // A subscribed value that stays silent is still covered by the host check.
        m_pInterface->startHostStatusTimer();
    }
}

void PQVXProtocol::requestMeterStatus(TTransform *pTransform)
{
    if (!pTransform) {
        qCWarning(lcProcessor) << "TTransform is not provided for Meter Status";
        return;
    }
    if (!isInterfaceConnected())
        return;
    if (!pTransform->attributes()) {
        qCWarning(lcProcessor) << "No attributes available.";
        return;
    }
    // Goes to the meter builder directly, past sendForm. The struct number still becomes the
    // route's id, and only 10 leads the reply to parseMeterReply.
    sendStruct10(pTransform, true, int(pTransform->attributes()->structNumber()));
}

// Receiving

bool PQVXProtocol::processReply(const QByteArray &reply, const QString &)
{
    const QString text = lineText(reply);
    if (text.isEmpty())
        return false;
    // A decoder may let a transform go, and with it its registrations.
    struct Route
    {
        int form;
        QPointer<TTransform> target;
        bool hasTarget;
    };
    // The routes are copied before any decoder runs, since decoding can change the registrations
    // the manager's pointers lead to. The guarded target turns null if its transform is deleted
    // meanwhile.
    QList<Route> routes;
    for (const RoutingInfo *pInfo : m_SubscriptionManager.dispatchReply(text))
        routes.append({pInfo->m_nId, pInfo->m_pTarget, pInfo->m_pTarget != nullptr});
    bool handled = false;
    for (const Route &route : std::as_const(routes)) {
        // Tells a target that has gone from a route that never had one. The first is skipped; the
        // second, such as a probe registered without a target, still has to be dispatched.
        if (route.hasTarget && !route.target)
            continue;
        // The call stands left of the || so that each remaining route is served even after one has
        // handled the line.
        handled = dispatchText(reply, text, route.form, route.target) || handled;
    }
    return handled;
}

// For a caller that already knows the form and the target: it skips the lookup in the subscription
// manager.
bool PQVXProtocol::dispatchReply(const QByteArray &line, int form, TTransform *pTarget)
{
    return dispatchText(line, lineText(line), form, pTarget);
}

bool PQVXProtocol::dispatchText(const QByteArray &line, const QString &text, int form,
                                TTransform *pTarget)
{
    switch (form) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
        return parseAttributeReply(text, pTarget, form);
    case 4:
        return parseParameterSetReply(text, pTarget);
    case 5:
    case 6:
        return parseGroupReply(text, pTarget);
    case 9:
        return parseRawReply(text, pTarget);
    case 10:
        return parseMeterReply(text, pTarget);
    case SMSubscriptionManager::ProbeId: {
        // Tests the raw bytes, not the decoded text. The result is passed on to this object, the
        // interface and the manager together: reads, writes and registrations each consult their
        // own copy, so they must change as one.
        const bool on = line.endsWith("yes");
        m_bSubscriptionsActive = on;
        if (m_pInterface)
            m_pInterface->setSubscriptionMode(on);
        m_SubscriptionManager.setMode(on);
        return true;
    }
    default:
        return false;
    }
}

bool PQVXProtocol::parseAttributeReply(const QString &line, TTransform *pTarget, int form)
{
    if (line.isEmpty() || !pTarget)
        return false;
    // The order matters for a line whose end directly follows the value: the line end goes first,
    // then whatever a semicolon separates.
    const QString text = cutAtSemicolon(withoutTrailingCr(line));
    if (!text.startsWith(QLatin1String("GA")) || !matchIndexCount(text, pTarget, form))
        return false;
    if (!matchBlockName(text, pTarget, form))
        return false;
    // The value is everything after the first "=", so it may hold further ones. A matching reply
    // without "=" counts as handled but leaves the transform as it was.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals >= 0)
        pTarget->receiveReply(text.mid(equals + 1));
    return true;
}

// Counts the ">" signs before the "=", so one inside the value does not matter. GA"Mic">1>2=5 has
// two and fits forms 2 and 3, while forms 0, 1 and 7 want one.
bool PQVXProtocol::matchIndexCount(const QString &text, TTransform *pTarget, int form)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const QString address = equals < 0 ? text : text.left(equals);
    const qsizetype count = address.count(QLatin1Char('>'));
    switch (form) {
    case 0:
    case 1:
    case 7:
        return count == 1;
    case 2:
    case 3:
        return count == 2;
    case 8:
        // Done here so that the indices are in place before parseAttributeReply hands over the
        // value.
        readReplyIndices(address, pTarget);
        return count == 2;
    case 4:
    case 5:
    case 6:
        return count == 0;
    default:
        return false;
    }
}

// Splitting GA"Dial">0>2 at ">" gives three parts, hence first 0 and second 2. An index that
// cannot be read is passed on as -1, which also clears what an earlier reply left.
void PQVXProtocol::readReplyIndices(const QString &part, TTransform *pTarget)
{
    int first = -1;
    int second = -1;
    const QStringList parts = part.split(QLatin1Char('>'));
    if (parts.size() == 3 && m_pLastRequest) {
        bool ok = false;
        first = parts.at(1).toInt(&ok, 10);
        if (!ok) {
            first = -1;
        } else if (!parts.at(2).isEmpty() && parts.at(2).at(0).isDigit()) {
            second = parts.at(2).at(0).digitValue();
        }
    }
    pTarget->setReplyIndexes(first, second);
}

bool PQVXProtocol::matchBlockName(const QString &text, TTransform *pTarget, int form)
{
    if (text.size() < 5 || !pTarget->attributes() || !pTarget->node())
        return false;
    const qsizetype q1 = text.indexOf(QLatin1Char('"'));
    const qsizetype q2 = q1 < 0 ? -1 : text.indexOf(QLatin1Char('"'), q1 + 1);
    // The opening quote cannot be the first character, as the command word precedes it, and at
    // least one character must stand between the quotes. In GA"Mic">1 they are at 2 and 6, which
    // gives Mic.
    if (q1 <= 0 || q2 < 0 || q2 - q1 < 2)
        return false;
    const QString name = text.mid(q1 + 1, q2 - q1 - 1);
    return name == (form == 7 ? pTarget->attributes()->channelLabel() : pTarget->node()->label());
}

// Hands over all that follows the first comma: "GG a,1" gives "1". The group number before it is
// not compared here; the choice of target rests on the manager's routing.
bool PQVXProtocol::parseGroupReply(const QString &line, TTransform *pTarget)
{
    if (!pTarget)
        return false;
    const QString text = cutAtSemicolon(withoutTrailingCr(line));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0
        || !(text.startsWith(QLatin1String("GG")) || text.startsWith(QLatin1String("GN"))))
        return false;
    pTarget->receiveReply(text.mid(comma + 1));
    return true;
}

bool PQVXProtocol::parseParameterSetReply(const QString &line, TTransform *pTarget)
{
    if (!pTarget)
        return false;
    const QString text = cutAtSemicolon(withoutTrailingCr(line));
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0 || !text.startsWith(QLatin1String("S ")))
        return false;
    // The digits are hex, so the prefix marks them as such for the transform: "S 1a" is handed
    // over as "0x1a".
    pTarget->receiveReply(QStringLiteral("0x") + text.mid(blank + 1));
    return true;
}

bool PQVXProtocol::parseRawReply(const QString &line, TTransform *pTarget)
{
    if (line.isEmpty() || !pTarget)
        return false;
    pTarget->setReplyText(cutAtSemicolon(withoutTrailingCr(line)));
    return false;
}

// Picks one level out of a module's list for the target. The rules run from the most specific to
// the most general: first the signal's name, then the length of the list. Reordering them changes
// which level a control shows.
bool PQVXProtocol::parseMeterReply(const QString &line, TTransform *pTarget)
{
    if (!pTarget)
        return false;
    const TBoundNode *pNode = pTarget->node();
    QString signal = pNode ? pNode->title() : QString();
    // For amplifier outputs the label takes the place of the title in the tests by signal name.
    // The test for eight levels further down therefore asks the node for its title again.
    if (signal == QLatin1String("Amp Output"))
        signal = pNode->label();
    const QString parentTitle = pNode ? pNode->parentTitle() : QString();

    // One line may serve several targets in a row, so it is split once and reused until a
    // different line arrives.
    if (line != m_meterLine) {
        m_meterLine = line;
        m_meterLevels = meterLevels(line, &m_meterLineHasLevels);
    }
    if (!m_meterLineHasLevels)
        return false;
    // The level is passed on from this copy. If receiving it led to another meter line being
    // parsed, the member would be replaced but this list would not.
    const QStringList levels = m_meterLevels;
    const int n = int(levels.size());
    const int portIndex = pNode ? pNode->portIndex() : -1;
    const int pinIndex = pNode ? pNode->pinIndex() : -1;

    // A position outside the list is never read: nothing is handed over.
    // Offsets and pins come from files: positions are summed wide, so no
    // value of theirs can overflow.
    auto hand = [&](qint64 position) {
        if (position < 0 || position >= n) {
            qCDebug(lcProcessor) << "Meter position" << position << "outside a list of" << n;
            return false;
        }
        pTarget->receiveReply(levels.at(position));
        return true;
    };
    auto handWhole = [&] {
        pTarget->receiveReply(line);
        return true;
    };

    if (signal == QLatin1String("PSTN Out") && n == 2)
        return hand(1);
    if (signal == QLatin1String("PSTN In") && n == 2)
        return hand(0);
    // Inputs fill the first half of the list and outputs the second: with 16 levels and offset 3,
    // the output reads position 11 and the input position 3.
    if (signal == QLatin1String("USB Out"))
        return hand(qint64(n / 2) + pTarget->indexOffset());
    if (signal == QLatin1String("USB In"))
        return hand(pTarget->indexOffset());
    // Inputs come before outputs: pins 0 and 1 read positions 0 and 1 for an input, 2 and 3 for an
    // output. Any other pin has no level and is given "0".
    if (signal.startsWith(QLatin1String("VoIP")) && n == 4) {
        const bool out = signal.endsWith(QLatin1String("Out"));
        if (pinIndex == 0)
            return hand(out ? 2 : 0);
        if (pinIndex == 1)
            return hand(out ? 3 : 1);
        pTarget->receiveReply(QStringLiteral("0"));
        return true;
    }
    if ((signal == QLatin1String("Analog In") || signal == QLatin1String("Digital In"))
        && (parentTitle.startsWith(QLatin1String("VT"))
            || parentTitle.startsWith(QLatin1String("KD"))))
        return hand(pinIndex);
    // Ports are numbered on across groups of four, so port 6 reads position 2. A port outside 0 to
    // 15 gets the whole line instead.
    if (n == 4)
        return portIndex >= 0 && portIndex <= 15 ? hand(portIndex % 4) : handWhole();
    if (n == 8) {
        if (pNode && pNode->title() == QLatin1String("Amp Output"))
            return hand(portIndex);
        // The part after the first "-" of the channel name is looked up among the node's ports.
        // Without such a part or without a node the position is -1, which hand() refuses.
        const QStringList channel = pTarget->channelName().split(QLatin1Char('-'));
        return hand(channel.size() >= 2 && pNode ? pNode->portIndexOf(channel.at(1)) : -1);
    }
    if (n >= 9) {
        if (!pNode || !pNode->title().startsWith(QLatin1String("Dante ")))
            return handWhole();
        qint64 position = pTarget->cardPin();
        // Lists of 32, 64 and 128 hold the outputs in their second half: card pin 5 of 64 levels
        // reads position 37 for an output. For other lengths the pin is used as it is.
        if (signal.contains(QLatin1String("Out")) && (n == 32 || n == 64 || n == 128))
            position += n / 2;
        return hand(position);
    }
    return handWhole();
}

// State

void PQVXProtocol::onReplyTimeout(const QString &expectedPrefix)
{
    if (expectedPrefix == QLatin1String("SUB") && m_pInterface && m_pInterface->state() != Running)
        m_pInterface->setSubscriptionMode(false);
}

bool PQVXProtocol::onOnlineStateChanged(bool online)
{
    // Registrations and modes are cleared before the signal goes out, so a listener that requests
    // values at once starts from polling. Coming online changes nothing here; a probe reply has to
    // turn subscriptions on again.
    if (!online) {
        m_SubscriptionManager.unsubscribeAll(false);
        m_SubscriptionManager.setMode(false);
        m_bSubscriptionsActive = false;
    }
    emit onlineStateChanged(online);
    return false;
}

// Leaves the online state alone and emits no signal; only the registrations and the subscription
// mode start afresh.
void PQVXProtocol::reset()
{
    m_SubscriptionManager.unsubscribeAll(true);
    m_SubscriptionManager.setMode(false);
    m_bSubscriptionsActive = false;
}
