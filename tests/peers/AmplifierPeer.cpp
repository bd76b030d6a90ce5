/*
 * Plays the amplifier's side towards a client under test: a connection accepted on one port
 * carries either JSON requests over HTTP or, after an upgrade, a stream of meter events.
 * onReadyRead() inspects the waiting bytes and passes a complete request to handleRequest(), where
 * answer() builds the reply from the stored gains and mutes and the HTTP mode decides how it is
 * sent. An upgrade goes to the WebSocket server and comes back through onStreamConnection(), which
 * registers the stream for pushFrames(), called by the frame timer or directly. Everything is
 * driven by Qt signals, so clients are served only while an event loop runs.
 */
#include "AmplifierPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <utility>

namespace {
// answer() compares a READ id with these strings exactly, so the closing slash here and its
// absence on kInputs are part of the match.
const QString kChannels = QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/");
const QString kInputs = QStringLiteral("/Device/Audio/Presets/Live/InputMatrix");

// The type tag follows from the member name: "boolValue" gives BOOL, and any other name gives
// FLOAT. A gain of 1.0 becomes an object with its id and the data {"floatValue":1,"type":"FLOAT"}.
QJsonObject value(const QString &id, const char *member, const QJsonValue &v)
{
    QJsonObject data;
    data.insert(QLatin1String(member), v);
    data.insert(QLatin1String("type"),
                QLatin1String(member) == QLatin1String("boolValue") ? "BOOL" : "FLOAT");
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("data"), data}};
}

// The action type is READ for every reply built here, the echo of a write included. An empty array
// gives a valid reply without values, which is what answer() returns for requests it does not
// know.
QByteArray envelope(const QJsonArray &values)
{
    const QJsonObject action{{QStringLiteral("type"), QStringLiteral("READ")},
                             {QStringLiteral("values"), values}};
    const QJsonObject payload{{QStringLiteral("action"), action},
                              {QStringLiteral("type"), QStringLiteral("ACTION")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("payload"), payload}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

AmplifierPeer::AmplifierPeer(QObject *parent)
    : QObject(parent)
    , m_pStreamServer(new QWebSocketServer(QStringLiteral("AmplifierPeer"),
                                           QWebSocketServer::NonSecureMode, this))
{
    // Without this a gain would read as 0.0, the default of a missing hash entry, instead of 1.0.
    for (int n = 0; n < Channels; ++n) {
        m_gains[n] = 1.0;
        m_mutes[n] = false;
        m_inputMutes[n] = false;
    }
    connect(&m_server, &QTcpServer::newConnection, this, &AmplifierPeer::onNewConnection);
    // This server is not told to listen. It gets its connections from onReadyRead() and signals
    // here once a handshake is done.
    connect(m_pStreamServer, &QWebSocketServer::newConnection, this,
            &AmplifierPeer::onStreamConnection);
    connect(&m_frameTimer, &QTimer::timeout, this, &AmplifierPeer::pushFrames);
}

AmplifierPeer::~AmplifierPeer()
{
    // From here on nothing may call back into a half-destroyed peer. Deleting a stream can take
    // its TCP socket with it, and that socket's bytesWritten and destroyed handlers use
    // m_outgoing, so they are cut off first.
    m_frameTimer.stop();
    for (const QPointer<QTcpSocket> &pSocket : std::as_const(m_streamSockets))
        if (pSocket)
            pSocket->disconnect(this);
    m_outgoing.clear();
    // The stream server hands its sockets out unowned: the peer deletes
    // every one it took and any it has not taken yet.
    const QList<QWebSocket *> streams = std::exchange(m_streams, {});
    for (QWebSocket *ws : streams) {
        // The disconnected handler would edit m_streams and call deleteLater() on a socket that is
        // deleted right below, so it is detached before abort() can trigger it.
        ws->disconnect(this);
        ws->abort();
        delete ws;
    }
    while (QWebSocket *ws = m_pStreamServer->nextPendingConnection())
        delete ws;
}

bool AmplifierPeer::isLoopback(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol
           && address.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
}

// False means either a refused address or a failed bind; only the refusal logs a warning.
bool AmplifierPeer::listen(const QHostAddress &address, quint16 port)
{
    if (!isLoopback(address)) {
        qWarning("AmplifierPeer: %s is outside 127.0.0.0/8, refused",
                 qPrintable(address.toString()));
        return false;
    }
    return m_server.listen(address, port);
}

void AmplifierPeer::stopListening()
{
    // Ends accepting only. Connections already taken and open streams go on.
    m_server.close();
}

void AmplifierPeer::setCredentials(const QString &user, const QString &password)
{
    // The full header value is kept, so the comparison in handleRequest() is byte for byte, scheme
    // included. User "a" with password "b" gives "Basic YTpi".
    m_expectedAuthorization =
        QByteArrayLiteral("Basic ") + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void AmplifierPeer::setFrameRate(int perSecond)
{
    if (perSecond <= 0) {
        m_frameTimer.stop();
        return;
    }
    // Whole milliseconds: 30 per second gives 33 ms. Above 1000 per second the division gives 0,
    // which Qt would fire on every pass of the event loop, so it is raised to 1.
    m_frameTimer.start(qMax(1, 1000 / perSecond));
}

// Gains, mutes, modes and open streams keep their state; this resets what was recorded about the
// traffic.
void AmplifierPeer::clearCounters()
{
    m_outputReads = m_inputReads = m_writes = m_requests = 0;
    m_connections = m_streamConnections = m_framesSent = 0;
    m_lastAuthorization.clear();
    m_written.clear();
}

void AmplifierPeer::onNewConnection()
{
    while (QTcpSocket *pSocket = m_server.nextPendingConnection()) {
        ++m_connections;
        // The mode is read at accept time, so setting HttpRefuse leaves connections that are
        // already open alone.
        if (m_httpMode == HttpRefuse) {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket] { onReadyRead(pSocket); });
        connect(pSocket, &QTcpSocket::disconnected, this, [this, pSocket] {
            m_buffers.remove(pSocket);
            pSocket->deleteLater();
        });
    }
}

void AmplifierPeer::onReadyRead(QTcpSocket *pSocket)
{
    // One readyRead may bring several requests, so the loop runs until what is left is incomplete.
    // Returning early loses nothing: the bytes stay in the socket and are peeked again with the
    // next arrival.
    for (;;) {
        // Peeked, not read: an upgrade leaves the handshake for the WebSocket server.
        const QByteArray pending = pSocket->peek(pSocket->bytesAvailable());
        const int end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = pending.left(end);
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        if (requestLine.startsWith("GET /socket.io")) {
            if (m_streamMode == StreamRefuseUpgrade) {
                // The 4 is the blank line "\r\n\r\n" that ends the head.
                pSocket->read(end + 4);
                reply(pSocket, 403, "Forbidden", QByteArray());
                pSocket->disconnectFromHost();
                return;
            }
            // Both handlers must go before the handover. Otherwise this method would compete with
            // the WebSocket server for incoming bytes, and the disconnected handler would delete a
            // socket that now belongs to that server.
            disconnect(pSocket, nullptr, this, nullptr);
            // Remembered before the handover so that takeStreamSocket() can later find the TCP
            // socket behind the new stream.
            m_upgraded.append(pSocket);
            m_pStreamServer->handleConnection(pSocket);
            return;
        }
        // Without a Content-Length header the body counts as empty. The 15 below is the length of
        // "content-length:".
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-length:"))
                length = trimmed.mid(15).trimmed().toLongLong();
        }
        // Nothing is consumed until head and body are both there. A head of 100 bytes with a
        // length of 20 waits for 124 bytes.
        if (pending.size() < end + 4 + length)
            return;
        pSocket->read(end + 4);
        handleRequest(pSocket, head, pSocket->read(length));
        // Some modes close or drop the connection while replying, and then no further request may
        // be taken from it.
        if (pSocket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void AmplifierPeer::handleRequest(QTcpSocket *pSocket, const QByteArray &head,
                                  const QByteArray &body)
{
    ++m_requests;
    m_lastBody = body;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith("authorization:"))
            m_lastAuthorization = trimmed.mid(14).trimmed();
    }
    // A body that is not a JSON object gives an empty document here, not an error.
    const QJsonObject document = QJsonDocument::fromJson(body).object();
    // Worked out before the mode is looked at, so reads and writes are counted, and writes stored,
    // even when the mode then sends silence, garbage or an error.
    const QByteArray answerBody = answer(document);
    emit requestReceived(document);
    // Checked ahead of the mode: a mismatch gets the 401 with its challenge whichever mode is set.
    if (!m_expectedAuthorization.isEmpty() && m_lastAuthorization != m_expectedAuthorization) {
        reply(pSocket, 401, "Unauthorized", QByteArray(),
              QByteArrayLiteral("WWW-Authenticate: Basic realm=\"amplifier\"\r\n"));
        return;
    }
    switch (m_httpMode) {
    case HttpSilence:
        return;
    case HttpGarbage:
        pSocket->write(QByteArrayLiteral("\x01\x02 no reply at all \xff\xfe\r\n\r\n"));
        pSocket->disconnectFromHost();
        return;
    case HttpNotJson:
        reply(pSocket, 200, "OK", QByteArrayLiteral("<html>not json</html>"));
        return;
    case HttpNotObject:
        reply(pSocket, 200, "OK", QByteArrayLiteral("[1,2,3]"));
        return;
    case HttpSplit: {
        const QByteArray headers =
            QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Connection: keep-alive\r\nContent-Length: ")
            + QByteArray::number(answerBody.size()) + "\r\n\r\n";
        pSocket->write(headers);
        // Flushing sends the headers on their own; otherwise they could leave together with the
        // body. The socket is the timer's context, so the late write is dropped if the socket is
        // destroyed within the 50 ms.
        pSocket->flush();
        QTimer::singleShot(50, pSocket, [pSocket, answerBody] { pSocket->write(answerBody); });
        return;
    }
    case HttpChunked: {
        QByteArray bytes = QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                             "Transfer-Encoding: chunked\r\n\r\n");
        // Rounding up keeps the step above zero and the chunks at three or fewer. A body of 100
        // bytes has a step of 34 and goes out as 34, 34 and 32 bytes, with the sizes in
        // hexadecimal: 22, 22 and 20.
        const qsizetype third = answerBody.size() / 3 + 1;
        for (qsizetype at = 0; at < answerBody.size(); at += third) {
            const QByteArray chunk = answerBody.mid(at, third);
            bytes += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        }
        // The zero-sized chunk marks the end of the body; without it the client would keep
        // waiting.
        pSocket->write(bytes + "0\r\n\r\n");
        return;
    }
    case HttpDropMidBody: {
        // The header promises the full length while half is sent, so the client can tell the body
        // was cut short.
        pSocket->write(QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Length: ")
                       + QByteArray::number(answerBody.size()) + "\r\n\r\n"
                       + answerBody.left(answerBody.size() / 2));
        // abort() discards unsent data, so the half body has to be flushed first.
        pSocket->flush();
        pSocket->abort();
        return;
    }
    case HttpUnauthorized:
        reply(pSocket, 401, "Unauthorized", QByteArray());
        return;
    case HttpServerError:
        reply(pSocket, 500, "Internal Server Error", QByteArray());
        return;
    case HttpRedirect:
        reply(pSocket, 302, "Found", QByteArray(), "Location: " + m_redirect.toLatin1() + "\r\n");
        return;
    // HttpHealthy ends here, and so does HttpRefuse on a connection accepted before that mode was
    // set.
    default:
        reply(pSocket, 200, "OK", answerBody);
        return;
    }
}

// Every line in extraHeaders must end with "\r\n", as Content-Length is appended straight after
// it.
void AmplifierPeer::reply(QTcpSocket *pSocket, int status, const QByteArray &reason,
                          const QByteArray &body, const QByteArray &extraHeaders)
{
    pSocket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                   + "\r\nContent-Type: application/json\r\nConnection: keep-alive\r\n"
                   + extraHeaders + "Content-Length: " + QByteArray::number(body.size())
                   + "\r\n\r\n" + body);
}

QByteArray AmplifierPeer::outputReply() const
{
    QJsonArray values;
    // Six values per channel, 24 in all. The four gains that are not the channel's have distinct
    // values, so a reader that picks the wrong entry can be told by the number it reports.
    for (int n = 0; n < Channels; ++n) {
        const QString channel = kChannels + QStringLiteral("Channel-%1/").arg(n);
        values.append(value(channel + QStringLiteral("Gain/Value"), "floatValue", m_gains[n]));
        values.append(value(channel + QStringLiteral("Mute/Value"), "boolValue", m_mutes[n]));
        // The equaliser bands' and limiters' gains share the subtree and must not
        // be taken for the channel's.
        values.append(
            value(channel + QStringLiteral("DynamicEq/Band-1/Gain/Value"), "floatValue", 0.125));
        values.append(
            value(channel + QStringLiteral("IIR/Band-3/Gain/Value"), "floatValue", 0.0625));
        values.append(
            value(channel + QStringLiteral("PeakLimiter/Gain/Value"), "floatValue", 0.25));
        values.append(
            value(channel + QStringLiteral("ThermalLimiter/Gain/Value"), "floatValue", 0.5));
    }
    return envelope(values);
}

QByteArray AmplifierPeer::inputReply() const
{
    QJsonArray values;
    for (int n = 0; n < Channels; ++n)
        values.append(value(kInputs + QStringLiteral("/InMute-%1/Value").arg(n), "boolValue",
                            m_inputMutes[n]));
    return envelope(values);
}

QByteArray AmplifierPeer::answer(const QJsonObject &document)
{
    // Status requests are handled apart and move none of the read and write counters below.
    if (AmplifierStatusAnswers::isStatusRequest(document))
        return m_statusAnswers.answer(document);
    const QJsonObject action = document.value(QLatin1String("payload"))
                                   .toObject()
                                   .value(QLatin1String("action"))
                                   .toObject();
    // Only the first value of a request is looked at. With no values this is an empty object, the
    // id is empty, and a READ gets an empty reply.
    const QJsonObject first = action.value(QLatin1String("values")).toArray().at(0).toObject();
    const QString id = first.value(QLatin1String("id")).toString();
    const QString type = action.value(QLatin1String("type")).toString();
    if (type == QLatin1String("READ")) {
        if (id == kChannels) {
            ++m_outputReads;
            return outputReply();
        }
        if (id == kInputs) {
            ++m_inputReads;
            return inputReply();
        }
        return envelope(QJsonArray());
    }
    if (type != QLatin1String("WRITE"))
        return envelope(QJsonArray());
    ++m_writes;
    m_written.append(first);
    const QJsonObject data = first.value(QLatin1String("data")).toObject();
    // The number sits between the first dash and the next slash:
    // ".../Channels/Channel-2/Mute/Value" gives 2. Without a dash n is -1, and an n outside 0 to 3
    // stores nothing, though the write is still counted, recorded and echoed.
    const int at = id.indexOf(QLatin1String("-"));
    const int n = at < 0 ? -1 : id.mid(at + 1, id.indexOf(QLatin1Char('/'), at) - at - 1).toInt();
    if (n >= 0 && n < Channels) {
        if (id.startsWith(kChannels) && id.endsWith(QLatin1String("/Mute/Value")))
            m_mutes[n] = data.value(QLatin1String("boolValue")).toBool();
        else if (id.startsWith(kChannels) && id.endsWith(QLatin1String("/Gain/Value")))
            m_gains[n] = data.value(QLatin1String("floatValue")).toDouble();
        else if (id.startsWith(kInputs + QStringLiteral("/InMute-")))
            m_inputMutes[n] = data.value(QLatin1String("boolValue")).toBool();
    }
    // The write is echoed as the device confirms it.
    return envelope(QJsonArray{first});
}

QByteArray AmplifierPeer::meterFrame() const
{
    // Whole readings take the place of the peaks and levels, which then no longer show in the
    // event.
    if (m_hasReadings)
        return readingsFrame(QStringLiteral("meters"), m_readingsMeters);
    // One object per list entry, its peak repeated in the first two meters and the other two at
    // zero. The list lengths therefore set how many sources and outputs the event has.
    QJsonArray sources;
    for (double peak : m_sourcePeaks)
        sources.append(QJsonObject{{QStringLiteral("meter_peak_0"), peak},
                                   {QStringLiteral("meter_peak_1"), peak},
                                   {QStringLiteral("meter_peak_2"), 0.0},
                                   {QStringLiteral("meter_peak_3"), 0.0}});
    QJsonArray outputs;
    for (double level : m_outputLevels)
        outputs.append(QJsonObject{{QStringLiteral("meter_v_post_rms"), level}});
    const QJsonObject meters{{QStringLiteral("source_selection"), sources},
                             {QStringLiteral("output_process"), outputs}};
    const QJsonObject data{{QStringLiteral("payload"),
                            QJsonObject{{QStringLiteral("readings"),
                                         QJsonObject{{QStringLiteral("meters"), meters}}}}}};
    // "42" is the Socket.IO prefix of an event packet; the event's name and data follow as a JSON
    // array.
    return "42"
           + QJsonDocument(QJsonArray{QStringLiteral("readings"), data})
                 .toJson(QJsonDocument::Compact);
}

void AmplifierPeer::onStreamConnection()
{
    while (QWebSocket *ws = m_pStreamServer->nextPendingConnection()) {
        ++m_streamConnections;
        // Owned here, so one the test never saw end still goes with the peer.
        ws->setParent(this);
        // Applied once per connection, so StreamFragmented has to be set before the client
        // connects.
        if (m_streamMode == StreamFragmented)
            ws->setOutgoingFrameSize(16);
        m_streams.append(ws);
        takeStreamSocket(ws);
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            m_lastCloseCode = int(ws->closeCode());
            m_streams.removeAll(ws);
            m_streamSockets.remove(ws);
            ws->deleteLater();
        });
        // Emitted after the stream is registered, so a slot may call pushFrames() at once and
        // reach it.
        emit streamConnected();
    }
}

// QWebSocket does not expose its TCP socket, so the two are paired by the client's address and
// port. A stream without a match gets no entry in m_streamSockets, and the malformed and oversized
// modes skip it.
void AmplifierPeer::takeStreamSocket(QWebSocket *ws)
{
    // Sockets destroyed since the handover have become null and must go before the loop
    // dereferences the entries.
    m_upgraded.removeAll(nullptr);
    for (qsizetype i = 0; i < m_upgraded.size(); ++i) {
        QTcpSocket *pRaw = m_upgraded.at(i).data();
        if (pRaw->peerPort() != ws->peerPort() || pRaw->peerAddress() != ws->peerAddress())
            continue;
        m_upgraded.removeAt(i);
        m_streamSockets.insert(ws, pRaw);
        // Draining is what drives an oversized event onward. For ordinary traffic the signal also
        // fires, but pushOversized() finds no entry and returns.
        connect(pRaw, &QTcpSocket::bytesWritten, this, [this, pRaw] { pushOversized(pRaw); });
        // The hash is keyed by plain pointer; a leftover entry could be taken for that of a later
        // socket at the same address.
        connect(pRaw, &QObject::destroyed, this, [this, pRaw] { m_outgoing.remove(pRaw); });
        return;
    }
}

void AmplifierPeer::setOversized(qint64 bytes, qint64 frameBytes)
{
    // pushOversized() reads both values as it goes, so changing them while an event is on its way
    // changes where that event ends and how it is framed. A frame size of 0 would keep it from
    // ever advancing, hence the minimum of 1.
    m_oversizedBytes = bytes;
    m_oversizedFrameBytes = qMax<qint64>(1, frameBytes);
}

QByteArray AmplifierPeer::oversizedPrefix() const
{
    // The event's readings get one more member, a long text, which the
    // readers pass over: the frame is a well-formed meter event.
    return meterFrame().chopped(4) + ",\"padding\":\"";
}

QByteArray AmplifierPeer::oversizedFrame() const
{
    return oversizedBytes(oversizedPrefix(), 0, m_oversizedBytes);
}

// Returns the part of the padded event from "from" on, without building the rest: prefix, then a
// fill of "x", then the suffix in the last five bytes. With a total of 1000 and a prefix of 300,
// bytes 300 to 994 are fill, and a part of 10 from 990 holds five "x" and the suffix. The part
// must not reach past m_oversizedBytes, and the total must hold prefix and suffix or the event is
// not valid JSON.
QByteArray AmplifierPeer::oversizedBytes(const QByteArray &prefix, qint64 from, qint64 length) const
{
    static const QByteArray suffix = QByteArrayLiteral("\"}}}]");
    QByteArray out(length, 'x');
    const qint64 tail = m_oversizedBytes - suffix.size();
    for (qint64 i = from; i < qMin(from + length, qint64(prefix.size())); ++i)
        out[i - from] = prefix.at(i);
    for (qint64 i = qMax(from, tail); i < from + length; ++i)
        out[i - from] = suffix.at(i - tail);
    return out;
}

// Writes until the socket has 16 KiB waiting, then returns; bytesWritten calls it again. Progress
// is kept in m_outgoing, and removing the entry at the end lets pushFrames() start the next event.
void AmplifierPeer::pushOversized(QTcpSocket *pSocket)
{
    auto it = m_outgoing.find(pSocket);
    if (it == m_outgoing.end())
        return;
    // A little at a time: what the client refuses is never held here.
    constexpr qint64 piece = 16 * 1024;
    while (pSocket->state() == QAbstractSocket::ConnectedState && pSocket->bytesToWrite() < piece) {
        Outgoing &out = it.value();
        if (out.sent >= m_oversizedBytes) {
            m_outgoing.erase(it);
            return;
        }
        // A frame is due. By the WebSocket framing rules the first carries the text opcode 1,
        // later ones the continuation opcode 0, and the last the final bit 0x80. 100000 bytes in
        // frames of 40000 start with 0x01, 0x00 and 0x80; an event in a single frame starts with
        // 0x81.
        if (out.sent == out.frameEnd) {
            const qint64 length = qMin(m_oversizedFrameBytes, m_oversizedBytes - out.sent);
            const bool last = out.sent + length == m_oversizedBytes;
            QByteArray header(1, char((last ? 0x80 : 0x00) | (out.sent == 0 ? 0x01 : 0x00)));
            // Lengths up to 125 fit the second byte; 126 announces two length bytes and 127 eight,
            // high byte first. 4 MiB is written as 127, then 00 00 00 00 00 40 00 00. The mask bit
            // stays clear, as frames from a server are not masked.
            if (length <= 125) {
                header.append(char(length));
            } else if (length <= 0xffff) {
                header.append(char(126));
                header.append(char(length >> 8)).append(char(length & 0xff));
            } else {
                header.append(char(127));
                for (int shift = 56; shift >= 0; shift -= 8)
                    header.append(char((length >> shift) & 0xff));
            }
            pSocket->write(header);
            out.frameEnd = out.sent + length;
        }
        // Stops at the frame's end, so the next header falls exactly between two frames.
        const qint64 length = qMin(piece, out.frameEnd - out.sent);
        pSocket->write(oversizedBytes(out.prefix, out.sent, length));
        out.sent += length;
    }
}

void AmplifierPeer::pushFrames()
{
    if (m_streamMode == StreamMalformed) {
        // Below the WebSocket layer, which would never write such a header.
        for (QWebSocket *ws : std::as_const(m_streams)) {
            if (QTcpSocket *pSocket = m_streamSockets.value(ws)) {
                // 0xf1 sets the final bit, all three reserved bits and the text opcode, with a
                // payload length of 0. The size is passed because the second byte is a null that
                // would otherwise end the string.
                pSocket->write(QByteArray("\xf1\x00", 2));
                ++m_framesSent;
            }
        }
        return;
    }
    if (m_streamMode == StreamOversized) {
        for (QWebSocket *ws : std::as_const(m_streams)) {
            QTcpSocket *pSocket = m_streamSockets.value(ws);
            // One event at a time per connection.
            if (!pSocket || m_outgoing.contains(pSocket))
                continue;
            Outgoing out;
            out.prefix = oversizedPrefix();
            // Inserted before the call, since pushOversized() does nothing without an entry. The
            // event is counted when it starts, not when it has gone out.
            m_outgoing.insert(pSocket, out);
            ++m_framesSent;
            pushOversized(pSocket);
        }
        return;
    }
    QByteArray frame;
    switch (m_streamMode) {
    case StreamPing:
        frame = "2";
        break;
    case StreamOpen:
        frame = "40";
        break;
    case StreamNoBracket:
        frame = "42{\"payload\":{}}";
        break;
    case StreamBadJson:
        frame = "42[\"readings\",{\"payload\":";
        break;
    // Healthy, binary, fragmented and upgrade-refusing modes share the meter event. The last still
    // serves streams opened before it was set.
    default:
        frame = meterFrame();
        break;
    }
    for (QWebSocket *ws : std::as_const(m_streams)) {
        if (m_streamMode == StreamBinary)
            ws->sendBinaryMessage(frame);
        else
            ws->sendTextMessage(QString::fromUtf8(frame));
        ++m_framesSent;
    }
    // In healthy mode with readings set, a push sends two events, meters before slows, and
    // framesSent() rises by two per stream.
    if (m_hasReadings && m_streamMode == StreamHealthy) {
        const QString slows =
            QString::fromUtf8(readingsFrame(QStringLiteral("slows"), m_readingsSlows));
        for (QWebSocket *ws : std::as_const(m_streams)) {
            ws->sendTextMessage(slows);
            ++m_framesSent;
        }
    }
}

void AmplifierPeer::setReadings(const QJsonObject &meters, const QJsonObject &slows)
{
    m_readingsMeters = meters;
    m_readingsSlows = slows;
    // Nothing sets this back, so a peer given readings keeps sending them; a later call replaces
    // both.
    m_hasReadings = true;
}

QByteArray AmplifierPeer::readingsFrame(const QString &member, const QJsonObject &reading)
{
    const QJsonObject data{
        {QStringLiteral("payload"),
         QJsonObject{{QStringLiteral("readings"), QJsonObject{{member, reading}}}}}};
    return "42"
           + QJsonDocument(QJsonArray{QStringLiteral("readings"), data})
                 .toJson(QJsonDocument::Compact);
}

// The list is left as it is here; the disconnected handler removes a stream and records its close
// code.
void AmplifierPeer::closeStreams(QWebSocketProtocol::CloseCode code, const QString &reason)
{
    for (QWebSocket *ws : std::as_const(m_streams))
        ws->close(code, reason);
}

void AmplifierPeer::dropStreams()
{
    for (QWebSocket *ws : std::as_const(m_streams))
        ws->abort();
}
