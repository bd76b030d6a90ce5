/*
 * Runs a phone dial pad as a state machine driven by the device's replies. The query selected on
 * the transform decides whether a reply brings the line state or the caller id;
 * processQueryResponse sorts them, and setDialerState adapts texts, timers and poll rate. Key
 * presses come in as signals wired to slots in the constructor and go out through sendCommand.
 * They do not change the state themselves: the pad waits for the next state reply. A watchdog
 * timer, restarted by each state reply, notices when replies stop and the connection is gone.
 */
#include "WDialer.h"

#include "CAttributes.h"
#include "CControl.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "ULogger.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// Pairs a reply word with its state; several words may share one, as HANGUP and IDLE do.
struct StateWord
{
    const char *word;
    WDialer::DialerState state;
};

// Searched in this order, case-sensitive.
constexpr StateWord kStateWords[] = {
    {"HANGUP", WDialer::State_HangUp},
    {"IDLE", WDialer::State_HangUp},
    {"ACTIVE", WDialer::State_Active},
    {"INCOMING", WDialer::State_Incoming},
    {"ACTIVE_INCOMING", WDialer::State_ActiveIncoming},
    {"OUTGOING", WDialer::State_Outgoing},
    {"RINGBACK", WDialer::State_RingBack},
    {"BUSY", WDialer::State_Busy},
    {"DIALING", WDialer::State_Dialing},
    {"DIALTONE", WDialer::State_DialTone},
    {"HOLD", WDialer::State_Hold},
};

// Doubles as a marker: while the id holds this word, the caller id is still being asked for.
const QString kUnknown = QStringLiteral("UNKNOWN");
// Parked as the held id by onAddCallOrFlash when no call is held; once it is the shown id, a flash
// swaps nothing.
const QString kConference = QStringLiteral("CONFERENCE");

// A colour component as the panel file stores it: the unsigned number
// modulo 256, 0 when it is no number of 32 bits.
quint8 componentOf(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    return ok ? quint8(value % 256) : 0;
}

// What the processor takes between the quotes of a dial command.
bool isDialable(const QString &number)
{
    // Compiled once, at the first call. An empty number matches too, so onCallOrEnd tests for that
    // beforehand.
    static const QRegularExpression dialable(QStringLiteral("^[0-9*#+,]*$"));
    return dialable.match(number).hasMatch();
}
} // namespace

WDialer::WDialer(QQuickItem *parent)
    : WWidget(parent)
{
    // The item listens to its own signals, so a signal raised in code, such as clear from
    // onBackspaceHeld, takes the same way as one from the pad.
    connect(this, &WDialer::backspace, this, &WDialer::onBackspace);
    connect(this, &WDialer::backspaceHeld, this, &WDialer::onBackspaceHeld);
    connect(this, &WDialer::clear, this, &WDialer::onClear);
    connect(this, &WDialer::digit, this, &WDialer::onDigit);
    connect(this, &WDialer::digitHeld, this, &WDialer::onDigitHeld);
    connect(this, &WDialer::digitHeldFiveSeconds, this, &WDialer::onDigitHeldFiveSeconds);
    connect(this, &WDialer::callOrEnd, this, &WDialer::onCallOrEnd);
    connect(this, &WDialer::accept, this, &WDialer::onAccept);
    connect(this, &WDialer::end, this, &WDialer::onEnd);
    connect(this, &WDialer::endAndAccept, this, &WDialer::onEndAndAccept);
    connect(this, &WDialer::declineAndStayActive, this, &WDialer::onDeclineAndStayActive);
    connect(this, &WDialer::holdAndAccept, this, &WDialer::onHoldAndAccept);
    connect(this, &WDialer::directory, this, &WDialer::onDirectory);
    connect(this, &WDialer::hold, this, &WDialer::onHold);
    connect(this, &WDialer::addCallOrFlash, this, &WDialer::onAddCallOrFlash);
    connect(this, &WDialer::adjustHeight, this, &WDialer::onAdjustHeight);
    connect(this, &WDialer::adjustWidth, this, &WDialer::onAdjustWidth);

    // The duration and query timers repeat until stopped; the call-ended and status timers fire
    // once and must be started again.
    m_callDurationTimer.setInterval(1000);
    m_callEndedTimer.setInterval(CallEndedMs);
    m_callEndedTimer.setSingleShot(true);
    m_statusUpdateTimer.setInterval(StatusUpdateMs);
    m_statusUpdateTimer.setSingleShot(true);
    m_queryTypeToggleTimer.setInterval(QueryTypeToggleMs);
    connect(&m_callDurationTimer, &QTimer::timeout, this, &WDialer::onCallDurationTimerTimeOut);
    connect(&m_callEndedTimer, &QTimer::timeout, this, &WDialer::onCallEndedTimerTimeOut);
    connect(&m_statusUpdateTimer, &QTimer::timeout, this, &WDialer::onStatusUpdateTimeout);
    connect(&m_queryTypeToggleTimer, &QTimer::timeout, this,
            &WDialer::onQueryTypeToggleTimerTimeout);
    emit displayTextChanged();
    // Has to be set before the first reply, since parseDialerState logs each state text.
    m_pLogger = ULogger::instance();
}

WDialer::~WDialer()
{
    stopTimers();
    disconnect(m_replyConnection);
}

QString WDialer::noConnectionText()
{
    // The first translation is kept, so a later language change cannot break the comparisons of
    // the status line with this text.
    static const QString text = QCoreApplication::translate("WDialer", "No Connection");
    return text;
}

QString WDialer::callTimeText(qint64 seconds)
{
    // 75 seconds give "01:15". 3725 seconds are 62 minutes and 5 seconds, which gives "1:02:05".
    // Hours appear only from 60 minutes on and are not padded.
    const qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    QString text;
    if (minutes >= 60)
        text = QString::number(minutes / 60) + QLatin1Char(':');
    text += QStringLiteral("%1:%2")
                .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                .arg(rest, 2, 10, QLatin1Char('0'));
    return text;
}

// The control's bounds hold its other widgets too: when they already have
// the size asked for, the control lays nothing out again and the pad would
// keep a size below its minimum. It then takes the size itself.
void WDialer::onAdjustHeight(float h)
{
    // Counted even if the size ends up the same: layout and relayout compare the count to learn
    // whether the pad answered a width change with a size of its own.
    ++m_adjustments;
    setControlHeight(h);
    if (m_pControl && m_pWidget && rootProperty("height").toFloat() != h)
        setRootProperty("height", h);
}

void WDialer::onAdjustWidth(float w)
{
    ++m_adjustments;
    setControlWidth(w);
    if (m_pControl && m_pWidget && rootProperty("width").toFloat() != w)
        setRootProperty("width", w);
}

void WDialer::stopTimers()
{
    m_callDurationTimer.stop();
    m_callEndedTimer.stop();
    m_statusUpdateTimer.stop();
    m_queryTypeToggleTimer.stop();
}

// Widget operations

void WDialer::setTransform(TTransform *transform)
{
    // The old connection goes first, so replies of the former block no longer arrive and setting
    // the same transform twice still leaves one connection.
    disconnect(m_replyConnection);
    WWidget::setTransform(transform);
    if (transform) {
        m_replyConnection =
            connect(transform, &TTransform::replyValueReady, this, &WDialer::processQueryResponse);
    } else {
        // Taken off its block (removed, or the document closed): nothing may
        // keep asking or counting for it.
        stopTimers();
    }
}

void WDialer::setAttributes(CAttributes *attributes)
{
    if (m_pWidget && attributes && attributes->callType() != m_callType) {
        m_callType = attributes->callType();
        emit callTypeChanged();
    }
    // processAttribute stores the three components without building the colour; this builds it
    // from what has been read so far.
    rebuildSecondaryColor();
    // Polling begins with the line state; the caller id is asked for only when a state calls for
    // it.
    if (m_pTransform)
        selectQuery(DialerQuery::State);
}

void WDialer::rebuildSecondaryColor()
{
    m_secondaryColor = QColor(m_secondaryRed, m_secondaryGreen, m_secondaryBlue);
    emit secondaryColorChanged();
}

QWidget *WDialer::createPropertiesDialog(QWidget *parent)
{
    return WWidget::createPropertiesDialog(parent);
}

QVariant WDialer::propertyValue(PropertyId id) const
{
    switch (id) {
    case PropertyIds::DialerType:
        return m_pControl ? m_pControl->blockName() : m_callType;
    case PropertyIds::PrimaryColor:
        return m_primaryColor;
    case PropertyIds::Red:
        return int(m_secondaryRed);
    case PropertyIds::Green:
        return int(m_secondaryGreen);
    case PropertyIds::Blue:
        return int(m_secondaryBlue);
    case PropertyIds::AlwaysShowCallEnd:
        return m_alwaysShowCallAndEnd;
    default:
        return WWidget::propertyValue(id);
    }
}

void WDialer::setPropertyValue(PropertyId id, const QVariant &value)
{
    // A dialer not bound to its block takes no edits at all.
    if (!m_pTransform)
        return;
    switch (id) {
    case PropertyIds::PrimaryColor:
        m_primaryColor = value.toString();
        emit primaryColorChanged();
        break;
    case PropertyIds::Red:
        // Wraps like a number from the file: 300 becomes 44.
        m_secondaryRed = quint8(value.toUInt() % 256);
        rebuildSecondaryColor();
        break;
    case PropertyIds::Green:
        m_secondaryGreen = quint8(value.toUInt() % 256);
        rebuildSecondaryColor();
        break;
    case PropertyIds::Blue:
        m_secondaryBlue = quint8(value.toUInt() % 256);
        rebuildSecondaryColor();
        break;
    case PropertyIds::AlwaysShowCallEnd:
        m_alwaysShowCallAndEnd = value.toBool();
        emit alwaysShowCallAndEndChanged();
        break;
    default:
        WWidget::setPropertyValue(id, value);
        break;
    }
}

bool WDialer::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    // The pad answers a size change by resizing its control; while the file
    // sets the size, the control keeps the one it reads.
    if (m_pControl)
        m_pControl->setSizeLock(true);
    // The result is kept rather than returned at once, because the size lock must come off again
    // on both outcomes.
    const bool isRect = processRect(name, text);
    if (m_pControl)
        m_pControl->setSizeLock(false);
    if (isRect || processIdLink(name, text) || processFraction(name, text))
        return true;
    if (name == QLatin1String("primaryColor")) {
        m_primaryColor = text;
        emit primaryColorChanged();
        return true;
    }
    if (name == QLatin1String("secondaryColorRed")) {
        m_secondaryRed = componentOf(text);
        return true;
    }
    if (name == QLatin1String("secondaryColorGreen")) {
        m_secondaryGreen = componentOf(text);
        return true;
    }
    if (name == QLatin1String("secondaryColorBlue")) {
        m_secondaryBlue = componentOf(text);
        return true;
    }
    if (name == QLatin1String("alwaysShowCallAndEnd")) {
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok, 10);
        // A nonzero number of either sign means true; text that is no number means false. Saving
        // writes it back as 1 or 0.
        m_alwaysShowCallAndEnd = ok && value != 0;
        return true;
    }
    return false;
}

bool WDialer::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(QStringLiteral("dialer"));
    WWidget::saveXml(writer);
    writer->writeTextElement(QStringLiteral("primaryColor"), m_primaryColor);
    // Components are saved as they were kept, so a 300 read from a file is written back as 44.
    writer->writeUIntElement(QStringLiteral("secondaryColorRed"), m_secondaryRed);
    writer->writeUIntElement(QStringLiteral("secondaryColorGreen"), m_secondaryGreen);
    writer->writeUIntElement(QStringLiteral("secondaryColorBlue"), m_secondaryBlue);
    writer->writeIntElement(QStringLiteral("alwaysShowCallAndEnd"), m_alwaysShowCallAndEnd ? 1 : 0);
    writer->writeEndElement(QStringLiteral("dialer"));
    return true;
}

// Geometry: the pad keeps its proportions only on size changes of its own,
// never while the control places it.

void WDialer::setAspectCorrection(bool active)
{
    if (m_isAspectRatioCorrectionActive == active)
        return;
    m_isAspectRatioCorrectionActive = active;
    emit aspectRatioCorrectionActivationChanged();
}

void WDialer::layout(const QRectF &r)
{
    if (!m_pWidget)
        return;
    setAspectCorrection(false);
    // The fractions place the pad inside the rectangle: with x 100, width 400 and a fraction of
    // 0.25 it starts at 200.
    setRootProperty("x", float(r.x() + r.width() * m_xfract));
    setRootProperty("y", float(r.y() + r.height() * m_yfract));
    setAspectCorrection(true);
    // A width the pad answers by resizing its control has set the height
    // already: the height of this rectangle is stale then.
    const int adjustments = m_adjustments;
    setRootProperty("width", float(r.width() * m_widthfract));
    if (adjustments == m_adjustments)
        setRootProperty("height", float(r.height() * m_heightfract));
}

void WDialer::relayout(const QRectF &oldRect, const QRectF &newRect)
{
    if (!m_pWidget)
        return;
    setAspectCorrection(false);
    setRootProperty("x", float(newRect.x()));
    setRootProperty("y", float(newRect.y()));
    setAspectCorrection(true);
    const int adjustments = m_adjustments;
    // Only a side that changed is set, so a plain move does not make the pad correct its
    // proportions.
    if (newRect.width() != oldRect.width())
        setRootProperty("width", float(newRect.width()));
    if (adjustments == m_adjustments && newRect.height() != oldRect.height())
        setRootProperty("height", float(newRect.height()));
}

void WDialer::scaleBy(float factor, bool multiply)
{
    if (!m_pWidget)
        return;
    const double f = factor;
    setAspectCorrection(false);
    const double x = rootProperty("x").toDouble();
    setRootProperty("x", float(multiply ? x * f : x / f));
    setRootProperty("y", float(rootProperty("y").toDouble() * f));
    setAspectCorrection(true);
    setRootProperty("width", float(rootProperty("width").toDouble() * f));
    setRootProperty("height", float(rootProperty("height").toDouble() * f));
}

void WDialer::moveBy(QPointF delta)
{
    setAspectCorrection(false);
    WWidget::moveBy(delta);
    setAspectCorrection(true);
}

// Texts

void WDialer::setIsHoldActive(bool active)
{
    if (m_isHoldActive == active)
        return;
    m_isHoldActive = active;
    emit holdStateChanged(active);
}

void WDialer::setDisplayText(const QString &text)
{
    // An unchanged text sends no signal, which matters as replies and timers write the same texts
    // over and over. The id and status setters work alike.
    if (m_displayText == text)
        return;
    m_displayText = text;
    emit displayTextChanged();
}

void WDialer::setIdString(const QString &text)
{
    if (m_idString == text)
        return;
    m_idString = text;
    emit idStringChanged();
}

void WDialer::setStatusText(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

// Formats a copy for display; m_digitString keeps the bare digits, since those are dialed.
// "5551234" shows as "555-1234" and "5551234567" as "(555) 123-4567". Fewer than 4 or more than 10
// characters, or one that is no digit, such as "*", leave the text as typed.
void WDialer::refreshDisplayText()
{
    QString text = m_digitString;
    const qsizetype size = text.size();
    bool ok = false;
    if (size >= 4 && size <= 10) {
        text.toULongLong(&ok, 10);
        // toULongLong takes a leading sign or blanks; only digits count.
        for (const QChar c : std::as_const(text))
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    if (ok) {
        if (size >= 8) {
            // Inserted from back to front, so that an insertion does not shift the positions still
            // to come.
            text.insert(6, QLatin1Char('-'));
            text.insert(3, QStringLiteral(") "));
            text.insert(0, QLatin1Char('('));
        } else {
            text.insert(3, QLatin1Char('-'));
        }
    }
    setDisplayText(text);
}

void WDialer::updateStatusText()
{
    setIsHoldActive(m_dialerState == State_Hold);
    switch (m_dialerState) {
    case State_Active:
        // Stands only until the duration timer's next tick puts the call time in its place.
        setStatusText(QStringLiteral("Active"));
        break;
    case State_Incoming:
        setStatusText(QStringLiteral("Incoming"));
        break;
    case State_ActiveIncoming:
        setStatusText(QStringLiteral("Active + Incoming"));
        break;
    case State_Outgoing:
    case State_RingBack:
    case State_Dialing:
    case State_DialTone:
        // Clearing first makes the change signal go out again when the line already reads
        // "Dialing", as on the way from DIALTONE to DIALING.
        setStatusText(QString());
        setStatusText(QStringLiteral("Dialing"));
        break;
    case State_Busy:
        setStatusText(QStringLiteral("Busy"));
        break;
    case State_Hold:
        setStatusText(QStringLiteral("Hold"));
        break;
    case State_HangUp:
    case State_OTHER:
    case State_Startup:
        setStatusText(QString());
        break;
    }
}

// Commands

void WDialer::sendCommand(DialerCommand code, const QString &argument)
{
    TTransform *t = transform();
    PProtocol *p = protocol();
    // Without transform, protocol or attributes the command is dropped silently.
    if (!t || !p || !t->attributes())
        return;
    // The transform carries the message: the command's code goes in as its index override and the
    // argument as its text, so both must be set before sendValue.
    t->setAltIndex1Override(int(code));
    t->setValueText(argument);
    p->sendValue(t);
}

void WDialer::selectQuery(DialerQuery query)
{
    if (m_pTransform)
        m_pTransform->setIndexes(0, int(query));
}

bool WDialer::isIdle() const
{
    // Dial tone is not idle: digits typed there go to the device at once instead of waiting for
    // the call key.
    return m_dialerState == State_HangUp || m_dialerState == State_OTHER
           || m_dialerState == State_Startup;
}

void WDialer::onDigit(QString digit)
{
    // Idle digits are only collected. In a call or at dial tone each one is shown and also sent.
    // In the other states, such as Incoming or Hold, the key is dropped.
    if (isIdle()) {
        m_digitString += digit;
        refreshDisplayText();
    } else if (m_dialerState == State_Active || m_dialerState == State_DialTone) {
        m_digitString += digit;
        refreshDisplayText();
        sendCommand(DialerCommand::Digit, digit);
    }
}

void WDialer::onDigitHeld(QString digit)
{
    // Ends logging without entering the digit. While logging is off, holding this key enters it
    // like the others.
    if (digit == QLatin1Char(LoggingClearKey) && m_isLoggingActive) {
        m_isLoggingActive = false;
        emit isLoggingActiveChanged();
        return;
    }
    onDigit(digit);
}

void WDialer::onDigitHeldFiveSeconds(QString digit)
{
    if (digit != QLatin1Char(LoggingSetKey))
        return;
    m_isLoggingActive = true;
    emit isLoggingActiveChanged();
}

void WDialer::onBackspace()
{
    // Digits typed outside the idle states have already been sent and cannot be taken back.
    if (!isIdle())
        return;
    if (!m_digitString.isEmpty())
        m_digitString.chop(1);
    refreshDisplayText();
}

void WDialer::onBackspaceHeld()
{
    if (isIdle())
        emit clear();
}

void WDialer::onClear()
{
    // Empties the pad in whatever state the line is; nothing is sent.
    m_digitString.clear();
    refreshDisplayText();
}

void WDialer::onCallOrEnd(bool doNotSendEnd)
{
    // After a call ends, m_digitString keeps the old number until this timer runs out. A press in
    // that time would dial it again.
    if (m_callEndedTimer.isActive())
        return;
    if (m_dialerState == State_HangUp || m_dialerState == State_DialTone
        || m_dialerState == State_OTHER) {
        if (m_digitString.isEmpty()) {
            // Redialing takes two presses: the first brings the last number back to the pad, the
            // second dials it.
            if (!m_lastDialedNumber.isEmpty()) {
                m_digitString = m_lastDialedNumber;
                refreshDisplayText();
            }
            return;
        }
        // A number taken over from a caller id may hold what no dial string
        // may: it stays on the pad and is neither sent nor remembered.
        if (!isDialable(m_digitString)) {
            qCWarning(lcWidgets).noquote()
                << "Dialer: not dialed, the number holds characters a dial string cannot:"
                << m_digitString.left(40);
            return;
        }
        // Remembered before sending, so redial offers the number even when sendCommand drops the
        // command. The device gets it in double quotes.
        m_lastDialedNumber = m_digitString;
        sendCommand(DialerCommand::Dial, QLatin1Char('"') + m_digitString + QLatin1Char('"'));
        return;
    }
    // The flag holds back only the End command; dialing above does not look at it.
    if (!doNotSendEnd)
        sendCommand(DialerCommand::End, QString());
}

void WDialer::onEnd()
{
    sendCommand(DialerCommand::End, QString());
}

void WDialer::onDeclineAndStayActive()
{
    sendCommand(DialerCommand::End, QString());
}

void WDialer::onAccept()
{
    sendCommand(DialerCommand::Accept, QString());
}

void WDialer::onEndAndAccept()
{
    // Sends a single Accept, exactly as onAccept does, with no End before it.
    sendCommand(DialerCommand::Accept, QString());
}

void WDialer::onHoldAndAccept()
{
    // The order counts: the running call is put on hold before the waiting one is accepted.
    sendCommand(DialerCommand::Hold, QString());
    sendCommand(DialerCommand::Accept, QString());
}

void WDialer::onDirectory() {}

void WDialer::onHold()
{
    if (m_dialerState == State_Active)
        sendCommand(DialerCommand::Hold, QString());
}

void WDialer::onAddCallOrFlash()
{
    if (m_dialerState == State_Active) {
        // With a held call the two change places: A shown and B held become B shown and A held.
        // With none, the first press empties the pad for a new number and parks CONFERENCE; if the
        // line stays active, the next press brings CONFERENCE up as the id, and further ones swap
        // nothing.
        if (m_idString != kConference) {
            const QString heldId = m_heldCallId;
            const QString heldNumber = m_heldCallNumber;
            if (m_heldCallPresent) {
                m_heldCallId = m_idString;
                m_heldCallNumber = m_digitString;
            } else {
                m_heldCallId = kConference;
                m_heldCallNumber.clear();
            }
            setIdString(heldId);
            m_digitString = heldNumber;
            refreshDisplayText();
        }
        sendCommand(DialerCommand::Digit, QStringLiteral("!"));
    } else if (m_dialerState == State_ActiveIncoming) {
        // The flash goes out alone here; the shown and held calls keep their places.
        sendCommand(DialerCommand::Digit, QStringLiteral("!"));
    }
}

// Replies

void WDialer::processQueryResponse()
{
    TTransform *t = transform();
    // A reply with another index 1 answers neither of the dialer's two queries.
    if (!t || t->replyIndex1() != 0)
        return;
    QString text;
    t->replyText(text);
    switch (t->replyIndex2()) {
    case int(DialerQuery::State):
        parseDialerState(text);
        break;
    case int(DialerQuery::CallerId):
        parseCallerId(text);
        // One caller id reply is enough for now. Polling returns to the state, since a change of
        // line would otherwise go unnoticed; the toggle timer asks again if the id is still
        // unknown.
        selectQuery(DialerQuery::State);
        break;
    default:
        break;
    }
}

void WDialer::parseDialerState(QString text)
{
    text.remove(QLatin1Char('"'));
    m_pLogger->log(QStringLiteral("dialer"), QStringLiteral("dialer state = ") + text);
    // An error says nothing about the line, so the state stays, but it proves that something
    // answers and restarts the watchdog.
    if (text == QLatin1String("ERROR") || text == QLatin1String("SYNC_ERROR")) {
        m_statusUpdateTimer.start();
        return;
    }
    // A word outside the table leaves OTHER, which counts as idle.
    DialerState state = State_OTHER;
    for (const StateWord &entry : kStateWords) {
        // The whole word must match, so ACTIVE_INCOMING is not taken for ACTIVE.
        if (text == QLatin1String(entry.word)) {
            state = entry.state;
            break;
        }
    }
    setDialerState(state);
}

void WDialer::parseCallerId(QString text)
{
    text.remove(QLatin1Char('"'));
    if (m_callType == QLatin1String("VoIP")) {
        // For this call type the whole text is the id, and there is no separate number to show.
        setIdString(text);
        m_digitString.clear();
    } else {
        // The second field is the number and the third the name. "x&5551234&Sales&Service" splits
        // into four parts, and the last two are joined again to "Sales&Service".
        QStringList parts = text.split(QLatin1Char('&'));
        // A name holding '&' stays whole; rejoined in one pass.
        if (parts.size() > 3) {
            QString name = parts.at(2);
            for (qsizetype i = 3; i < parts.size(); ++i)
                name += QLatin1Char('&') + parts.at(i);
            parts.resize(3);
            parts[2] = name;
        }
        // An empty field keeps what is shown. "x&5551234&" sets the number but leaves the id at
        // UNKNOWN, so the asking goes on.
        if (parts.size() == 3 && !parts.at(2).isEmpty())
            setIdString(parts.at(2));
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            m_digitString = parts.at(1);
    }
    // A real id ends the repeated asking.
    if (!m_idString.isEmpty() && m_idString != kUnknown)
        m_queryTypeToggleTimer.stop();
    refreshDisplayText();
}

void WDialer::clearHeldCall()
{
    m_heldCallId.clear();
    m_heldCallNumber.clear();
    m_heldCallPresent = false;
}

void WDialer::setDialerState(DialerState state)
{
    // Must come before the early return below: a reply repeating the same state also shows that
    // the device is there.
    m_statusUpdateTimer.start();
    // The watchdog leaves the state at HangUp, so a HANGUP reply after reconnecting returns below
    // as unchanged. The "No Connection" text has to go before that.
    if (m_statusText == noConnectionText())
        updateStatusText();
    if (state == m_dialerState || !m_pTransform)
        return;
    // Divider 1 applies while the line is in transition or an active call still lacks its id, 4
    // when it is settled. The id tested is the one from before this change.
    const bool fastPoll = state == State_Incoming || state == State_ActiveIncoming
                          || state == State_Outgoing || state == State_RingBack
                          || state == State_Dialing || state == State_DialTone
                          || (state == State_Active && m_idString == kUnknown);
    m_pTransform->setPollDivider(fastPoll ? 1 : 4);
    const DialerState old = m_dialerState;
    m_dialerState = state;
    if (state == State_Active) {
        // Time counts from the moment the reply is handled. The direct call shows "00:00" at once
        // instead of after the first second.
        m_callStart = QDateTime::currentDateTime();
        onCallDurationTimerTimeOut();
        m_callDurationTimer.start();
        // A call answered before its id arrived goes on asking with a fresh count of attempts.
        if (m_idString == kUnknown) {
            selectQuery(DialerQuery::CallerId);
            m_queryTypeToggleTimer.start();
            m_callerIdAttempts = 0;
        } else {
            m_queryTypeToggleTimer.stop();
        }
        emit dialerStateChanged();
        return;
    }
    m_callDurationTimer.stop();
    // A first HANGUP after start-up is no ended call; it falls through and leaves the status line
    // empty.
    if (state == State_HangUp && old != State_Startup) {
        setStatusText(QStringLiteral("Call Ended"));
        m_callEndedTimer.start();
        // Only the shown texts go now; the digits follow when the call-ended timer runs out.
        setIdString(QString());
        setDisplayText(QString());
        m_queryTypeToggleTimer.stop();
        clearHeldCall();
        selectQuery(DialerQuery::State);
        emit dialerStateChanged();
        return;
    }
    updateStatusText();
    if (state == State_Incoming || state == State_ActiveIncoming) {
        if (state == State_ActiveIncoming) {
            // The running call is set aside first, because the id is overwritten with UNKNOWN just
            // below.
            m_heldCallId = m_idString;
            m_heldCallNumber = m_displayText;
            m_heldCallPresent = true;
        }
        setIdString(kUnknown);
        selectQuery(DialerQuery::CallerId);
        m_queryTypeToggleTimer.start();
        m_callerIdAttempts = 0;
    } else {
        // The remaining states need no caller id, so the asking stops and a held call is
        // forgotten.
        m_queryTypeToggleTimer.stop();
        clearHeldCall();
        selectQuery(DialerQuery::State);
    }
    emit dialerStateChanged();
}

// Timers

void WDialer::onQueryTypeToggleTimerTimeout()
{
    // A caller id query is still selected, so its reply is outstanding. This tick asks nothing and
    // does not count as an attempt.
    if (m_pTransform && m_pTransform->index2() != int(DialerQuery::State))
        return;
    if (!m_idString.isEmpty() && m_idString != kUnknown)
        return;
    selectQuery(DialerQuery::CallerId);
    // The query is selected before the count is tested, so the 41st attempt still goes out and is
    // the last.
    if (++m_callerIdAttempts > 40)
        m_queryTypeToggleTimer.stop();
}

void WDialer::onCallDurationTimerTimeOut()
{
    // Taken from the clock rather than by counting ticks, so late ticks add no error. A clock set
    // back gives 0 instead of a negative time.
    const qint64 seconds = qMax<qint64>(0, m_callStart.secsTo(QDateTime::currentDateTime()));
    setStatusText(callTimeText(seconds));
}

void WDialer::onCallEndedTimerTimeOut()
{
    // Now the old number is gone and the call key works again.
    m_digitString.clear();
    refreshDisplayText();
    // A call the watchdog ended keeps "No Connection" until a state reply
    // comes: an empty line would pass for an idle line.
    if (m_statusText != noConnectionText())
        updateStatusText();
}

void WDialer::onStatusUpdateTimeout()
{
    // With no control or document the watchdog is not restarted; the next state reply starts it.
    if (!m_pControl || !m_pControl->model())
        return;
    PProtocol *p = protocol();
    // Silence alone is not taken for a lost connection: while the interface is connected, the wait
    // simply begins again.
    if (p && p->isInterfaceConnected()) {
        m_statusUpdateTimer.start();
        return;
    }
    // The text must come second, since setDialerState may write "Call Ended" or clear the line.
    // That call also restarts the watchdog, so the check repeats while the connection is down.
    setDialerState(State_HangUp);
    setStatusText(noConnectionText());
}
