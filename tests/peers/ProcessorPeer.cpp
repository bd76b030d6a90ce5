/*
 * Answers a CR-ended text protocol over TCP from state kept in hash tables, which both client
 * commands and the set methods change. onReadyRead() gathers bytes per client and cuts them into
 * commands; handleCommand() gets the reply from answer() or subscriptionAnswer(), pushes changed
 * subscribed values, then holds, delays or sends the reply. writeAnswer() applies the failure
 * modes that alter replies. State changes before the reply is sent, so a command whose reply is
 * withheld or spoiled has still been applied. There are no locks: everything runs in the event
 * loop of the object's own thread.
 */
#include "ProcessorPeer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;
// The pause between the two halves in SplitReply, so that a client is likely to read them
// separately.
constexpr int SplitDelayMs = 5;
// A dialed call rings back this long before it is answered, when timed.
constexpr int RingbackMs = 1500;

// Blanks around the number are allowed: " 1F" gives 31. Empty or non-hexadecimal text sets ok to
// false.
int hexNumber(const QByteArray &text, bool *ok)
{
    return text.trimmed().toInt(ok, 16);
}
} // namespace

ProcessorPeer::ProcessorPeer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ProcessorPeer::onNewConnection);
}

ProcessorPeer::~ProcessorPeer()
{
    // The sockets are children of m_server, which is destroyed after the tables declared below it.
    // A disconnected signal sent at that point would run a handler on tables already gone.
    for (QTcpSocket *pClient : std::as_const(m_clients))
        pClient->disconnect(this);
}

bool ProcessorPeer::isLoopback(const QHostAddress &address)
{
    // The protocol test also turns down IPv6 loopback.
    return address.protocol() == QAbstractSocket::IPv4Protocol
           && address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
}

bool ProcessorPeer::listen(const QHostAddress &address, quint16 port)
{
    if (!isLoopback(address)) {
        qWarning("ProcessorPeer: %s is outside 127.0.0.0/8, refused",
                 qPrintable(address.toString()));
        return false;
    }
    return m_server.listen(address, port);
}

void ProcessorPeer::stopListening()
{
    // Only new connections stop; clients already connected stay open and are still answered.
    m_server.close();
}

void ProcessorPeer::dropConnections()
{
    // Works on a copy, because a socket may disconnect at once and its handler then removes it
    // from m_clients.
    const QList<QTcpSocket *> clients = m_clients;
    for (QTcpSocket *pClient : clients)
        pClient->disconnectFromHost();
}

void ProcessorPeer::sendToClients(const QByteArray &bytes)
{
    // Goes straight to the sockets, so neither the failure mode nor the reply delay applies.
    for (QTcpSocket *pClient : std::as_const(m_clients))
        pClient->write(bytes);
}

void ProcessorPeer::setAttribute(const QString &address, const QString &value)
{
    m_attributes.insert(address, value);
    pushChanges();
}

void ProcessorPeer::setGroupValue(int group, const QString &value)
{
    m_groups.insert(group, value);
    pushChanges();
}

void ProcessorPeer::setMeters(int slot, const QStringList &levels)
{
    m_meters.insert(slot, levels);
    pushChanges();
}

void ProcessorPeer::setRoomCombinations(int group, const QString &combinations)
{
    m_rooms.insert(group, combinations);
    pushChanges();
}

// Sorted because hash order is not stable. A command that two clients subscribed to is listed
// twice.
QByteArrayList ProcessorPeer::subscriptions() const
{
    QByteArrayList out;
    for (const auto &commands : m_subscribed)
        out += commands.keys();
    std::sort(out.begin(), out.end());
    return out;
}

// Runs each subscribed command through answer() again and compares the result with the one last
// sent. With "GG 1" subscribed, a change of group 1 from 0 to 5 sends "GG 1,5" and a CR. Since
// answer() really runs, a subscribed telephone query is also added to m_phoneQueries each time.
// Pushes bypass writeAnswer(), so failure modes don't touch them.
void ProcessorPeer::pushChanges()
{
    for (auto client = m_subscribed.begin(); client != m_subscribed.end(); ++client) {
        for (auto it = client->begin(); it != client->end(); ++it) {
            const QByteArray now = answer(it.key());
            if (now == it.value())
                continue;
            it.value() = now;
            client.key()->write(now);
        }
    }
}

QString ProcessorPeer::attribute(const QString &address) const
{
    return m_attributes.value(address, QStringLiteral("0"));
}

// Clearing m_seen makes IgnoreFirstAttempt ignore the next copy of every command again. Device
// state, subscriptions and telephone logs are kept.
void ProcessorPeer::clearCounters()
{
    m_received.clear();
    m_seen.clear();
    m_bytesReceived = 0;
    m_connectionCount = 0;
}

void ProcessorPeer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *pClient = m_server.nextPendingConnection()) {
        ++m_connectionCount;
        // Counted as a connection, but not put in m_clients, so openConnections() leaves it out.
        if (m_mode == CloseOnAccept) {
            pClient->disconnectFromHost();
            connect(pClient, &QTcpSocket::disconnected, pClient, &QObject::deleteLater);
            continue;
        }
        m_clients.append(pClient);
        connect(pClient, &QTcpSocket::readyRead, this, [this, pClient] { onReadyRead(pClient); });
        // The tables are keyed by the socket's address, which a later socket may reuse, so the
        // entries must go before the socket is deleted.
        connect(pClient, &QTcpSocket::disconnected, this, [this, pClient] {
            m_clients.removeAll(pClient);
            m_pending.remove(pClient);
            m_subscribed.remove(pClient);
            pClient->deleteLater();
        });
        emit clientConnected();
    }
}

// TCP may split or join commands. From "GS", a CR and "GG", the first is handled now and "GG"
// stays in pending until its CR arrives.
void ProcessorPeer::onReadyRead(QTcpSocket *pClient)
{
    const QByteArray data = pClient->readAll();
    m_bytesReceived += data.size();
    QByteArray &pending = m_pending[pClient];
    pending += data;
    qsizetype end;
    while ((end = pending.indexOf('\r')) >= 0) {
        const QByteArray command = pending.left(end);
        pending.remove(0, end + 1);
        handleCommand(pClient, command);
        // The disconnected handler removes this client's entry from m_pending, so the reference
        // pending would dangle if the loop went on.
        if (!m_clients.contains(pClient))
            return; // dropped while answering
    }
}

void ProcessorPeer::handleCommand(QTcpSocket *pClient, const QByteArray &command)
{
    m_received.append(command);
    // Copies are counted in every mode, so a command seen before a switch to IgnoreFirstAttempt is
    // already a repeat.
    const bool firstAttempt = m_seen[command]++ == 0;
    // The quoted forms need to know the client; the bare "SUB" probe doesn't and goes to answer().
    QByteArray reply = command.startsWith("SUB \"") || command.startsWith("UNS \"")
                           ? subscriptionAnswer(pClient, command)
                           : answer(command);
    emit requestReceived(command);
    // Comes before the reply, so a client that writes a value it is subscribed to gets the new
    // value first and the acknowledge byte after it.
    pushChanges();
    if (m_mode == IgnoreFirstAttempt && firstAttempt)
        return;
    // Each entry is used up by one command: calling holdOnce() twice with the same text holds two
    // answers.
    if (m_holdOnce.removeOne(command)) {
        m_held.append(HeldReply{pClient, reply});
        return;
    }
    if (m_replyDelayMs <= 0) {
        writeAnswer(pClient, reply);
        return;
    }
    QPointer<QTcpSocket> client(pClient);
    QTimer::singleShot(m_replyDelayMs, this, [this, client, reply] {
        // The pointer covers a deleted socket, the list one that has disconnected but still awaits
        // deletion.
        if (client && m_clients.contains(client.data()))
            writeAnswer(client, reply);
    });
}

// The text was fixed when the command came in, but the failure mode applied is the one set now.
// Replies to clients that left are dropped and not counted.
int ProcessorPeer::releaseHeld()
{
    const QList<HeldReply> held = std::exchange(m_held, {});
    int sent = 0;
    for (const HeldReply &one : held) {
        if (!one.client || !m_clients.contains(one.client.data()))
            continue; // gone meanwhile
        writeAnswer(one.client, one.reply);
        ++sent;
    }
    return sent;
}

QByteArray ProcessorPeer::subscriptionAnswer(QTcpSocket *pClient, const QByteArray &command)
{
    // SUB "<command>" and UNS "<command>".
    if (command.size() < 7 || !command.endsWith('"'))
        return QByteArray(1, Nak);
    // Five characters come before the command and one quote after it: SUB "GG 1" has 10
    // characters, so 4 are taken from position 5, giving GG 1. The length check above ensures at
    // least one.
    const QByteArray subscribed = command.mid(5, command.size() - 6);
    if (!m_subscriptionsSupported)
        return command + ",no\r";
    if (command.startsWith("UNS")) {
        m_subscribed[pClient].remove(subscribed);
        return command + ",yes\r";
    }
    // The current value follows the confirmation, as later changes will.
    const QByteArray now = answer(subscribed);
    // Stored as already sent, so the pushChanges() that follows in handleCommand() doesn't send
    // the same value again.
    m_subscribed[pClient].insert(subscribed, now);
    return command + ",yes\r" + now;
}

// Reads or changes the room combinations of one group. The group number is decimal here, while the
// other group commands use hexadecimal.
QByteArray ProcessorPeer::roomAnswer(const QByteArray &command)
{
    const QByteArray nak(1, Nak);
    const QByteArray body = command.mid(4);
    const qsizetype comma = body.indexOf(',');
    bool ok = false;
    const int group = body.left(comma < 0 ? body.size() : comma).toInt(&ok);
    if (!ok)
        return nak;
    // A group with no combinations gives an empty list, as in "GRC 7,".
    if (command.startsWith("GRC "))
        return "GRC " + QByteArray::number(group) + ',' + m_rooms.value(group).toUtf8() + '\r';
    // SRC g,[..][..] sets the whole state; SRC g,a,r,J joins r to a; SRC g,a,r,S splits r off.
    const QByteArray rest = comma < 0 ? QByteArray() : body.mid(comma + 1);
    if (comma < 0)
        return nak;
    // The text is stored as it came, without a check of the brackets; "SRC 1," clears the group.
    if (rest.isEmpty() || rest.startsWith('[')) {
        m_rooms.insert(group, QString::fromUtf8(rest));
        return QByteArray(1, Ack);
    }
    QList<QByteArray> parts = rest.split(',');
    // Puts the group back in front so that the indexes follow the form g,a,r,J in the comment
    // above.
    parts.prepend(QByteArray::number(group));
    if (parts.size() != 4 || (parts.at(3) != "J" && parts.at(3) != "S"))
        return nak;
    const QString partner = QString::fromUtf8(parts.at(1));
    const QString room = QString::fromUtf8(parts.at(2));
    const bool join = parts.at(3) == "J";
    QString state = m_rooms.value(group);
    // Without the outer brackets, splitting "1,2][4,5" at "][" gives the plain lists "1,2" and
    // "4,5".
    if (state.startsWith(QLatin1Char('[')) && state.endsWith(QLatin1Char(']')))
        state = state.mid(1, state.size() - 2);
    QList<QStringList> combos;
    for (const QString &combo : state.split(QStringLiteral("]["), Qt::SkipEmptyParts))
        combos.append(combo.split(QLatin1Char(',')));
    bool joined = false;
    // The room leaves every combination before it joins one, so it can't end up in two. From
    // "[1,2][4,5]", "SRC 1,4,2,J" leaves 1 alone and makes 4,5,2, which is stored as "[4,5,2]".
    for (QStringList &rooms : combos) {
        rooms.removeAll(room);
        if (join && rooms.contains(partner)) {
            rooms.append(room);
            joined = true;
        }
    }
    // The partner was in no combination, so the two rooms start a new one.
    if (join && !joined)
        combos.append({partner, room});
    state.clear();
    for (const QStringList &rooms : std::as_const(combos)) {
        // A room left alone is no combination and is dropped from the text.
        if (rooms.size() > 1)
            state += QLatin1Char('[') + rooms.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    m_rooms.insert(group, state);
    return QByteArray(1, Ack);
}

void ProcessorPeer::setTelephoneState(const QString &block, const QString &state)
{
    m_phoneStates.insert(block, state);
}

void ProcessorPeer::answerCall(const QString &block)
{
    // Any other state is left alone, so a timed answer that comes after the call was ended doesn't
    // revive it.
    if (m_phoneStates.value(block) == QLatin1String("RINGBACK"))
        m_phoneStates.insert(block, QStringLiteral("ACTIVE"));
}

void ProcessorPeer::setCallerId(const QString &block, const QString &callerId)
{
    // Only blocks in m_phoneStates are treated as telephones, so a caller id alone must also make
    // the block known.
    if (!m_phoneStates.contains(block))
        m_phoneStates.insert(block, QStringLiteral("IDLE"));
    m_callerIds.insert(block, callerId);
}

// An empty result tells answer() to try its other commands. That is how a block without a
// telephone state falls through to the ordinary attributes.
QByteArray ProcessorPeer::telephoneAnswer(const QByteArray &command)
{
    // MA "block">code[=argument] and GA"block">0>query.
    const bool write = command.startsWith("MA \"");
    if (!write && !command.startsWith("GA\""))
        return QByteArray();
    const qsizetype open = command.indexOf('"');
    const qsizetype close = command.indexOf('"', open + 1);
    if (close < 0)
        return QByteArray();
    const QString block = QString::fromUtf8(command.mid(open + 1, close - open - 1));
    if (!m_phoneStates.contains(block))
        return QByteArray();
    const QByteArray rest = command.mid(close + 1);
    if (!write) {
        if (rest != ">0>1" && rest != ">0>2")
            return QByteArray(1, Nak);
        const int query = rest.back() - '0';
        // Logged even when m_phoneError replaces the state in the reply.
        m_phoneQueries.append(query);
        QString value = query == 1 ? m_phoneStates.value(block) : m_callerIds.value(block);
        if (query == 1 && !m_phoneError.isEmpty())
            value = m_phoneError;
        else if (query == 1 && m_ringback == Ringback::Asked && value == QLatin1String("RINGBACK"))
            answerCall(block); // this answer still says "RINGBACK"; the next one "ACTIVE"
        return command + '=' + value.toUtf8() + '\r';
    }
    if (!rest.startsWith('>'))
        return QByteArray(1, Nak);
    const qsizetype eq = rest.indexOf('=');
    bool ok = false;
    // ">2=555" gives code 2 and argument "555"; ">3" has no '=', so the length -1 takes the rest
    // and the argument is empty.
    const int code = rest.mid(1, eq < 0 ? -1 : eq - 1).toInt(&ok);
    if (!ok)
        return QByteArray(1, Nak);
    const QString argument = eq < 0 ? QString() : QString::fromUtf8(rest.mid(eq + 1));
    // Logged and acknowledged whether or not transitions are on, and for codes the switch below
    // doesn't list.
    m_phoneCommands.append({block, code, argument});
    if (m_phoneTransitions) {
        // The new state doesn't depend on the present one: code 4 gives "ACTIVE" even from "IDLE".
        switch (code) {
        case 2:
            m_phoneStates.insert(block, QStringLiteral("RINGBACK"));
            if (m_ringback == Ringback::Timed)
                QTimer::singleShot(RingbackMs, this, [this, block] { answerCall(block); });
            break;
        case 3:
            m_phoneStates.insert(block, QStringLiteral("IDLE"));
            break;
        case 4:
            m_phoneStates.insert(block, QStringLiteral("ACTIVE"));
            break;
        case 6:
            m_phoneStates.insert(block, QStringLiteral("HOLD"));
            break;
        default:
            break;
        }
    }
    return QByteArray(1, Ack);
}

// Works out the reply and applies writes at once. The order of the tests matters: telephone blocks
// come first because their "MA " and "GA" commands would also match the attribute branches below.
// Text that no branch takes ends in the refusal byte, which recognises() relies on.
QByteArray ProcessorPeer::answer(const QByteArray &command)
{
    const QByteArray ack(1, Ack);
    const QByteArray nak(1, Nak);
    const QByteArray phone = telephoneAnswer(command);
    if (!phone.isEmpty())
        return phone;
    if (command == "SUB")
        return m_subscriptionsSupported ? "SUB,yes\r" : "SUB,no\r";
    if (command.startsWith("GRC ") || command.startsWith("SRC "))
        return roomAnswer(command);
    if (command.startsWith("SA") || command.startsWith("MA ")) {
        // Writes of block parameters, link channels and dialers: "SA "block">i=v".
        QByteArray body = command.mid(2);
        // The blank after the letters is optional: SA "Gain 1">3=5 and the same without the blank
        // both store 5 under "Gain 1">3, the key that a GA request looks up.
        if (body.startsWith(' '))
            body.remove(0, 1);
        const qsizetype eq = body.indexOf('=');
        if (eq < 0 && command.startsWith("SA"))
            return nak;
        // A "MA " command without '=' stores an empty value, which then reads back as empty and
        // not as the default "0".
        m_attributes.insert(QString::fromUtf8(body.left(eq < 0 ? body.size() : eq)),
                            eq < 0 ? QString() : QString::fromUtf8(body.mid(eq + 1)));
        return ack;
    }
    if (command.startsWith("GA")) {
        QByteArray body = command.mid(2);
        if (body.startsWith(' '))
            body.remove(0, 1);
        return command + '=' + attribute(QString::fromUtf8(body)).toUtf8() + '\r';
    }
    if (command.startsWith("SG ") || command.startsWith("SN ")) {
        const QList<QByteArray> parts = command.mid(3).split(',');
        bool ok = false;
        // With anything but two parts the number isn't read and ok stays false, so the command is
        // refused. "SG 1F,5" sets group 31 to 5.
        const int group = parts.size() == 2 ? hexNumber(parts.at(0), &ok) : -1;
        if (!ok)
            return nak;
        (command.at(1) == 'G' ? m_groups : m_mutes).insert(group, QString::fromUtf8(parts.at(1)));
        // The value is stored either way; an empty reply makes writeAnswer() send nothing.
        return m_acknowledgeGroupWrites ? ack : QByteArray();
    }
    if (command.startsWith("GG ") || command.startsWith("GN ")) {
        bool ok = false;
        const int group = hexNumber(command.mid(3), &ok);
        if (!ok)
            return nak;
        const QString value = command.at(1) == 'G' ? groupValue(group) : groupMute(group);
        // The number is repeated as the client wrote it, not in a normal form.
        return command + ',' + value.toUtf8() + '\r';
    }
    if (command.startsWith("SS ")) {
        bool ok = false;
        const int set = hexNumber(command.mid(3), &ok);
        if (!ok)
            return nak;
        m_parameterSet = set;
        return m_acknowledgeGroupWrites ? ack : QByteArray();
    }
    // The set is reported in lower-case hexadecimal: after "SS 1F" the reply is "S 1f".
    if (command.trimmed() == "GS")
        return "S " + QByteArray::number(m_parameterSet, 16) + '\r';
    if (command.startsWith("GL ")) {
        bool ok = false;
        const int slot = hexNumber(command.mid(3), &ok);
        if (!ok)
            return nak;
        // A slot without preset levels reads as four zeros.
        const QStringList levels = m_meters.value(slot, {"0", "0", "0", "0"});
        return command + " [" + levels.join(QLatin1Char(',')).toUtf8() + "]\r";
    }
    return nak;
}

void ProcessorPeer::writeAnswer(QTcpSocket *pClient, const QByteArray &bytes)
{
    // Comes before the modes, so a write without acknowledgement stays silent even under Refuse or
    // Garbage.
    if (bytes.isEmpty())
        return; // a write the device does not acknowledge
    switch (m_mode) {
    case Silence:
    // Reached when the mode was switched after the client had connected; such a client gets no
    // answers.
    case CloseOnAccept:
        return;
    case Refuse:
        pClient->write(QByteArray(1, Nak));
        return;
    case WrongFirstByte: {
        // A lone byte would wait for a line end that never comes: send it as a line.
        QByteArray wrong = bytes;
        // The lone acknowledge byte thus goes out as '?' and a CR.
        wrong[0] = '?';
        if (!wrong.endsWith('\r'))
            wrong += '\r';
        pClient->write(wrong);
        return;
    }
    case Garbage:
        pClient->write(QByteArrayLiteral("\x01\xfe#%garbage\x7f\r"));
        return;
    case SplitReply: {
        // A reply of 5 bytes splits into 2 and 3. A single byte goes out whole in the first write
        // and leaves the second empty.
        const qsizetype half = qMax<qsizetype>(1, bytes.size() / 2);
        pClient->write(bytes.left(half));
        // Hands the first half to the system now; otherwise Qt could keep it buffered and send
        // both together.
        pClient->flush();
        QPointer<QTcpSocket> client(pClient);
        const QByteArray rest = bytes.mid(half);
        QTimer::singleShot(SplitDelayMs, this, [client, rest] {
            if (client)
                client->write(rest);
        });
        return;
    }
    case TwoRepliesInOneWrite:
        pClient->write(bytes + bytes);
        return;
    case DropMidReply:
        // A one-byte reply halves to nothing, so the client sees only the close.
        // disconnectFromHost() sends what is buffered before it closes.
        pClient->write(bytes.left(bytes.size() / 2));
        pClient->disconnectFromHost();
        return;
    case Healthy:
    // The first copy was already held back in handleCommand(), so what gets here is answered
    // normally.
    case IgnoreFirstAttempt:
        pClient->write(bytes);
        return;
    }
}
