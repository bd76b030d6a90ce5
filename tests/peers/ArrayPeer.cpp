/*
 * Answers command lines over UDP from a settable state and can spoil, hold, delay or repeat the
 * answers. onReadyRead() passes each datagram to handle(), which counts it, has replyDatagrams()
 * build the reply from answer() and the failure mode, and then holds, delays or writes it. write()
 * adds the repeats and writeOnce() picks the sending socket, so the mode is consulted again at the
 * moment of sending. listen() must succeed before anything arrives, and the address and port it
 * stores serve later for reopening the socket and for answers from a wrong source.
 */
#include "ArrayPeer.h"

#include <QNetworkDatagram>
#include <QTimer>

namespace {

QByteArray text(const QString &s)
{
    return s.toUtf8();
}

} // namespace

ArrayPeer::ArrayPeer(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &ArrayPeer::onReadyRead);
}

ArrayPeer::~ArrayPeer() = default;

// Only plain IPv4 passes; an IPv6 address is refused whatever it stands for.
bool ArrayPeer::isLoopback(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol
           && address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
}

QStringList ArrayPeer::stateNames()
{
    return {QStringLiteral("normal"),  QStringLiteral("fault"),       QStringLiteral("warning"),
            QStringLiteral("standby"), QStringLiteral("unreachable"), QStringLiteral("unknown"),
            QStringLiteral("restart")};
}

// Starts from a default State and changes only what the name calls for. An unknown name returns
// false and leaves *pState untouched.
bool ArrayPeer::namedState(const QString &name, State *pState)
{
    State state;
    if (name == QLatin1String("fault")) {
        state.modules[0].fault = QStringLiteral("1101");
        state.modules[0].driverFaults = QStringLiteral("0x00000004");
    } else if (name == QLatin1String("warning")) {
        state.modules[0].temperatures = {70, 88, 91, 85};
    } else if (name == QLatin1String("standby")) {
        state.standby = QStringLiteral("1");
    } else if (name == QLatin1String("unreachable")) {
        // Holds every command word answer() knows, so a command added there must be added here to
        // stay silent too. Words outside the list are still refused with a NACK.
        state.silentWords = {QStringLiteral("ARRAY"),     QStringLiteral("AUDIOLEVEL"),
                             QStringLiteral("QINMODE"),   QStringLiteral("GBKSTG"),
                             QStringLiteral("GINPUT"),    QStringLiteral("GETSBST"),
                             QStringLiteral("GETSBTIME"), QStringLiteral("GCP"),
                             QStringLiteral("STATUS"),    QStringLiteral("DRIVERFAULTS"),
                             QStringLiteral("VERSION"),   QStringLiteral("TEMPERATURE"),
                             QStringLiteral("GDESC"),     QStringLiteral("REBOOT"),
                             QStringLiteral("GDATA")};
    } else if (name == QLatin1String("unknown")) {
        // The array refuses to say what it is.
        state.refusedWords = {QStringLiteral("ARRAY")};
    } else if (name == QLatin1String("restart")) {
        // The modules answer, the array's own requests time out.
        state.silentWords = {QStringLiteral("GBKSTG"), QStringLiteral("QINMODE")};
    } else if (name != QLatin1String("normal")) {
        return false;
    }
    *pState = state;
    return true;
}

bool ArrayPeer::listen(const QHostAddress &address, quint16 port)
{
    if (!isLoopback(address)) {
        qWarning("ArrayPeer: %s is outside 127.0.0.0/8, refused", qPrintable(address.toString()));
        return false;
    }
    if (!m_socket.bind(address, port))
        return false;
    m_address = address;
    // Read back from the socket because port 0 lets the system choose; reopening after
    // NotListening needs the real number.
    m_port = m_socket.localPort();
    return true;
}

void ArrayPeer::stopListening()
{
    m_socket.close();
}

// Leaving NotListening binds the remembered address and port again, so a client finds the peer
// where it was. The second socket is closed on every change, because WrongPort and WrongAddress
// need it bound differently.
void ArrayPeer::setFailureMode(FailureMode mode)
{
    if (mode == m_mode)
        return;
    if (m_mode == NotListening && !m_address.isNull())
        m_socket.bind(m_address, m_port);
    m_mode = mode;
    if (mode == NotListening)
        m_socket.close();
    m_impostor.close();
}

QHostAddress ArrayPeer::impostorAddress() const
{
    if (!m_impostorAddress.isNull())
        return m_impostorAddress;
    const quint32 ip = m_address.toIPv4Address();
    return QHostAddress((ip & 0xffffff00u) | (((ip & 0xffu) + 128u) & 0xffu));
}

// A second call for the same command replaces the earlier entry, its remaining times included.
void ArrayPeer::setForeignLine(const QByteArray &command, const QByteArray &other, int times)
{
    m_foreignLines.insert(command, ForeignLine{other, times});
}

int ArrayPeer::datagramCount(const QByteArray &datagram) const
{
    return int(m_datagrams.count(datagram));
}

// Forgetting the seen datagrams makes the next copy of each a first attempt again for
// IgnoreFirstAttempt. Held answers and pending one-time settings stay.
void ArrayPeer::clearCounters()
{
    m_datagrams.clear();
    m_counts.clear();
    m_seen.clear();
    m_sent.clear();
    m_repliesSent = 0;
}

void ArrayPeer::onReadyRead()
{
    // One readyRead can stand for several datagrams, so the queue is drained here.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (!datagram.isValid())
            break;
        handle(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

// Silence is checked before refusal, and both before the command itself, so a word in both lists
// stays silent. Whatever matches no branch, such as a wrong word count, ends as a NACK.
QByteArray ArrayPeer::answer(const QByteArray &command) const
{
    const QList<QByteArray> words = command.split(' ');
    const QString word = QString::fromLatin1(words.constFirst());
    if (m_state.silentWords.contains(word))
        return QByteArray();
    const QByteArray refused = "NACK " + command;
    if (m_state.refusedWords.contains(word))
        return refused;
    // Module numbers count from 1. Both limits are checked because a test can set moduleCount and
    // the list apart; with three modules "STATUS 4 1" is refused.
    const auto module = [&](int index, const Module **ppModule) {
        bool ok = false;
        const int m = words.value(index).toInt(&ok);
        if (!ok || m < 1 || m > m_state.moduleCount || m > m_state.modules.size())
            return false;
        *ppModule = &m_state.modules.at(m - 1);
        return true;
    };
    // The command is echoed before the value: in the "fault" state "STATUS 1 1" gives "ACK STATUS
    // 1 1 1101".
    const QByteArray ack = "ACK " + command + ' ';
    const Module *pModule = nullptr;
    if (command == "ARRAY")
        return ack
               + (m_state.moduleCountText.isEmpty() ? QByteArray::number(m_state.moduleCount)
                                                    : text(m_state.moduleCountText));
    if (command == "AUDIOLEVEL")
        return ack + text(m_state.audioLevel);
    if (command == "QINMODE")
        return ack + text(m_state.inputMode);
    if (command == "GBKSTG")
        return ack + text(m_state.backupStrategy);
    if (command == "GINPUT")
        return ack + text(m_state.input);
    if (command == "GETSBST")
        return ack + text(m_state.standby);
    if (command == "GETSBTIME")
        return ack + text(m_state.autoStandby);
    if (command == "GCP")
        return ack + text(m_state.currentPreset);
    if (command == "REBOOT")
        return m_state.rebootAccepted ? QByteArray("ACK REBOOT") : QByteArray("NACK REBOOT");
    if (word == QLatin1String("STATUS") && words.size() == 3 && module(1, &pModule)) {
        if (words.at(2) == "1")
            return ack + text(pModule->fault);
        if (words.at(2) == "0")
            return ack + text(pModule->warning);
    }
    if (word == QLatin1String("DRIVERFAULTS") && words.size() == 2 && module(1, &pModule))
        return ack + text(pModule->driverFaults);
    if (word == QLatin1String("VERSION") && words.size() == 2 && module(1, &pModule))
        return "ACK FW " + command + ' ' + text(pModule->version);
    if (word == QLatin1String("TEMPERATURE") && words.size() == 3 && module(1, &pModule)) {
        // A word that is no number converts to 0 and fails the range check, so it is refused.
        const int sensor = words.at(2).toInt();
        if (sensor >= 1 && sensor <= pModule->temperatures.size())
            return ack + QByteArray::number(pModule->temperatures.at(sensor - 1));
    }
    if (word == QLatin1String("GDESC") && words.size() == 3 && words.at(1) == "1") {
        const QString preset = QString::fromUtf8(words.at(2));
        if (m_state.presetDescriptions.contains(preset))
            return ack + text(m_state.presetDescriptions.value(preset));
    }
    // A stored entry wins whatever the address. Without one the text is built: "GDATA 2 5" with
    // three modules gives "ACK GDATA 2 5 MDN2:MDC3:BEAM5".
    if (word == QLatin1String("GDATA") && words.size() == 3) {
        const QString key = QString::fromUtf8(words.at(1) + ' ' + words.at(2));
        if (m_state.presetData.contains(key))
            return ack + text(m_state.presetData.value(key));
        bool ok = false;
        int address = words.at(1).toInt(&ok);
        // Two modules answer at addresses 1 and 3.
        if (m_state.moduleCount == 2 && address == 3)
            address = 2;
        if (ok && address >= 1 && address <= m_state.moduleCount)
            return ack + "MDN" + QByteArray::number(address) + ":MDC"
                   + QByteArray::number(m_state.moduleCount) + ":BEAM" + words.at(2);
    }
    return refused;
}

// Builds the true lines first, then swaps in foreign ones, then applies the mode. An empty list
// means no answer at all.
QList<QByteArray> ArrayPeer::replyDatagrams(const QList<QByteArray> &commands, bool firstAttempt)
{
    QList<QByteArray> lines;
    for (const QByteArray &command : commands) {
        const QByteArray line = answer(command);
        if (line.isEmpty())
            return {}; // a silent command leaves the whole datagram unanswered
        lines.append(line);
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto it = m_foreignLines.find(commands.at(i));
        if (it == m_foreignLines.end() || it->times <= 0)
            continue;
        // Counted down before the mode is looked at, so an answer the mode then suppresses uses up
        // one time as well.
        --it->times;
        lines[i] = answer(it->other);
    }
    switch (m_mode) {
    case Silence:
    case NotListening:
        return {};
    case IgnoreFirstAttempt:
        if (firstAttempt)
            return {};
        break;
    case Nack:
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i] = "NACK " + commands.at(i);
        break;
    case NackBusy:
        return {QByteArrayLiteral("NACK BUSY\r")};
    case Garbage:
        return {QByteArray("\x01\xfe?? \x7f\r", 8)};
    case SplitBatch: {
        QList<QByteArray> out;
        for (const QByteArray &line : std::as_const(lines))
            out.append(line + '\r');
        return out;
    }
    case MissingLastLine:
        // A single command keeps its line, so only batches are cut short.
        if (lines.size() > 1)
            lines.removeLast();
        break;
    default:
        break;
    }
    const QByteArray joined = lines.join('\r') + '\r';
    if (m_mode == TwoRepliesInOne) {
        const QByteArray previous = m_lastAnswer.isEmpty() ? answer("ARRAY") + '\r' : m_lastAnswer;
        m_lastAnswer = joined;
        return {previous + joined};
    }
    m_lastAnswer = joined;
    return {joined};
}

void ArrayPeer::handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort)
{
    m_datagrams.append(datagram);
    QList<QByteArray> commands;
    for (const QByteArray &line : datagram.split('\r')) {
        // The CR that ends the last line leaves an empty piece after the split, which is no
        // command.
        if (line.isEmpty())
            continue;
        commands.append(line);
        ++m_counts[line];
    }
    // The old count is compared, so only the first copy of these exact bytes gives true.
    const bool firstAttempt = m_seen[datagram]++ == 0;
    // Emitted before the reply is built, so a directly connected slot can still change the state
    // or mode for this very answer.
    emit requestReceived(datagram);
    const QList<QByteArray> replies = replyDatagrams(commands, firstAttempt);
    // An unanswered datagram returns here and so uses up no holdOnce or setSlowOnce entry.
    if (replies.isEmpty())
        return;
    bool hold = m_holdReplies;
    for (const QByteArray &command : std::as_const(commands)) {
        if (m_holdOnce.removeOne(command)) {
            hold = true;
            break;
        }
    }
    if (hold) {
        m_held.append(HeldReply{replies, sender, senderPort, false});
        return;
    }
    int delay = m_mode == LateReply ? m_lateReplyMs : m_replyDelayMs;
    // The first command with a slow entry decides the delay, even over LateReply. The entry is
    // then erased, so later copies take the usual time.
    for (const QByteArray &command : std::as_const(commands)) {
        const auto it = m_slowOnce.constFind(command);
        if (it != m_slowOnce.constEnd()) {
            delay = it.value();
            m_slowOnce.erase(it);
            break;
        }
    }
    if (delay <= 0) {
        write(replies, sender, senderPort);
        return;
    }
    // The timer is tied to this object, so nothing fires after its destruction; the reply and its
    // target are copied because they must outlive this call.
    QTimer::singleShot(delay, this,
                       [this, replies, sender, senderPort] { write(replies, sender, senderPort); });
}

bool ArrayPeer::releaseOldest()
{
    if (m_held.isEmpty())
        return false;
    // Taken off the list before sending, since write() may append a repeat. A held repeat goes
    // through writeOnce(), so it does not breed another.
    const HeldReply held = m_held.takeFirst();
    if (held.repeat)
        writeOnce(held.datagrams, held.to, held.toPort);
    else
        write(held.datagrams, held.to, held.toPort);
    return true;
}

int ArrayPeer::releaseHeld()
{
    // The number is fixed first: with repeats held, releasing two answers appends two more, which
    // must stay held.
    const int count = heldReplies();
    for (int i = 0; i < count; ++i)
        releaseOldest();
    return count;
}

void ArrayPeer::write(const QList<QByteArray> &datagrams, const QHostAddress &to, quint16 toPort)
{
    writeOnce(datagrams, to, toPort);
    if (m_holdRepeats)
        m_held.append(HeldReply{datagrams, to, toPort, true});
    if (m_repeatReplyMs > 0)
        QTimer::singleShot(m_repeatReplyMs, this,
                           [this, datagrams, to, toPort] { writeOnce(datagrams, to, toPort); });
}

void ArrayPeer::writeOnce(const QList<QByteArray> &datagrams, const QHostAddress &to,
                          quint16 toPort)
{
    QUdpSocket *pFrom = &m_socket;
    if (m_mode == WrongPort || m_mode == WrongAddress) {
        // Another port of the array's address, or the array's port number
        // on another address.
        const QHostAddress from = m_mode == WrongPort ? m_address : impostorAddress();
        const quint16 fromPort = m_mode == WrongPort ? 0 : m_port;
        // The second socket is kept between answers, so WrongPort replies share one port until the
        // mode changes. It is bound again only when closed or when the wanted address has changed.
        if (m_impostor.state() != QAbstractSocket::BoundState
            || m_impostor.localAddress() != from) {
            m_impostor.close();
            if (!isLoopback(from) || !m_impostor.bind(from, fromPort))
                return;
        }
        pFrom = &m_impostor;
    }
    // A delayed or released answer can come due after the socket was closed; it is dropped and not
    // counted.
    if (pFrom->state() != QAbstractSocket::BoundState)
        return;
    for (const QByteArray &datagram : datagrams) {
        pFrom->writeDatagram(datagram, to, toPort);
        m_sent.append(datagram);
        // Counts datagrams, not requests: a batch of three under SplitBatch adds three.
        ++m_repliesSent;
        emit replySent(datagram);
    }
}
