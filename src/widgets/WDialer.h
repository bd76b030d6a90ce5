/*
 * Declares what a phone pad shows to QML and what it keeps for itself. QML binds to the properties
 * and raises the gesture signals, and private slots of matching name, such as onHold() for hold(),
 * take the same arguments. The parse methods take answer text, while sendCommand() takes a command
 * code with its argument. Four timers pace call duration, the time after a call ends, status
 * updates and the change of query. The call state, number, caller and held call are plain members
 * that these methods share.
 */
#pragma once

#include "WWidget.h"

#include <QColor>
#include <QDateTime>
#include <QTimer>

// A pointer is all that is held here, so the full type is not needed; a source that uses or
// deletes the logger must include its header.
class ULogger;

// Telephone dial pad of a processor's PSTN or VoIP input. The number is built
// locally; dial, digit, flash, end, accept and hold go out as commands of the
// block, and the call state and caller identification come back only as
// answers to the control's poll, which this widget switches between the two
// queries.
class WDialer : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(
        DialerState dialerState READ dialerState WRITE setDialerState NOTIFY dialerStateChanged)
    Q_PROPERTY(bool isHoldActive READ isHoldActive WRITE setIsHoldActive NOTIFY holdStateChanged)
    Q_PROPERTY(QString callType READ callType NOTIFY callTypeChanged)
    Q_PROPERTY(QString idString READ idString NOTIFY idStringChanged)
    Q_PROPERTY(QString displayText READ displayText WRITE setDisplayText NOTIFY displayTextChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool isAspectRatioCorrectionActive READ isAspectRatioCorrectionActive NOTIFY
                   aspectRatioCorrectionActivationChanged)
    Q_PROPERTY(QString primaryColor READ primaryColor NOTIFY primaryColorChanged)
    Q_PROPERTY(QColor secondaryColor READ secondaryColor NOTIFY secondaryColorChanged)
    Q_PROPERTY(
        bool alwaysShowCallAndEnd READ alwaysShowCallAndEnd NOTIFY alwaysShowCallAndEndChanged)
    Q_PROPERTY(bool isLoggingActive READ isLoggingActive NOTIFY isLoggingActiveChanged)

public:
    // The values count up from 0, so State_Hold is 9 and State_Startup 11. A state put in the
    // middle renumbers those after it, for QML as well as C++.
    enum DialerState {
        State_HangUp = 0,
        State_Active,
        State_Incoming,
        State_ActiveIncoming,
        State_Outgoing,
        State_RingBack,
        State_Busy,
        State_Dialing,
        State_DialTone,
        State_Hold,
        State_OTHER,
        State_Startup,
    };
    // Registers the names with the meta-object system, so QML can use them; the two scoped enums
    // below are not registered.
    Q_ENUM(DialerState)

    enum class DialerCommand { Digit = 1, Dial = 2, End = 3, Accept = 4, Hold = 6 };
    // Command and query codes overlap: 1 is both Digit and State, 2 both Dial and CallerId. As
    // scoped enums they can't be swapped by accident, since sendCommand() takes one type and
    // selectQuery() the other.
    enum class DialerQuery { State = 1, CallerId = 2 };

    // Holding this key five seconds turns the diagnostic mode on; a long
    // press on the other turns it off.
    static constexpr char LoggingSetKey = '9';
    static constexpr char LoggingClearKey = '7';

    // These three are in milliseconds and can be replaced at run time through the setters further
    // down.
    static constexpr int CallEndedMs = 2000;
    static constexpr int StatusUpdateMs = 5000;
    static constexpr int QueryTypeToggleMs = 490;

    explicit WDialer(QQuickItem *parent = nullptr);
    ~WDialer() override;

    void setAttributes(CAttributes *attributes) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void scaleBy(float factor, bool multiply) override;
    void moveBy(QPointF delta) override;
    // The answer is nullptr for a dialer, so code that works through a WWidget pointer has to test
    // it before use.
    QQuickItem *movedItem() const override { return nullptr; }
    void layout(const QRectF &rect) override;
    void relayout(const QRectF &oldRect, const QRectF &newRect) override;
    void processQueryResponse() override;
    void setTransform(TTransform *transform) override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    DialerState dialerState() const { return m_dialerState; }
    void setDialerState(DialerState state);
    bool isHoldActive() const { return m_isHoldActive; }
    void setIsHoldActive(bool active);
    QString callType() const { return m_callType; }
    QString idString() const { return m_idString; }
    QString displayText() const { return m_displayText; }
    void setDisplayText(const QString &text);
    QString statusText() const { return m_statusText; }
    bool isAspectRatioCorrectionActive() const { return m_isAspectRatioCorrectionActive; }
    QString primaryColor() const { return m_primaryColor; }
    QColor secondaryColor() const { return m_secondaryColor; }
    bool alwaysShowCallAndEnd() const { return m_alwaysShowCallAndEnd; }
    bool isLoggingActive() const { return m_isLoggingActive; }

    // From here to the timer queries the getters are for C++ only: they are neither properties nor
    // invokable, so QML can't bind to them and no signal announces a change.
    QString digitString() const { return m_digitString; }
    QString lastDialedNumber() const { return m_lastDialedNumber; }
    QString heldCallId() const { return m_heldCallId; }
    QString heldCallNumber() const { return m_heldCallNumber; }
    bool isHeldCallPresent() const { return m_heldCallPresent; }
    int callerIdAttempts() const { return m_callerIdAttempts; }
    // Asks the timer itself instead of keeping a flag that could drift from it.
    bool isCallDurationTimerActive() const { return m_callDurationTimer.isActive(); }
    bool isCallEndedTimerActive() const { return m_callEndedTimer.isActive(); }
    bool isStatusUpdateTimerActive() const { return m_statusUpdateTimer.isActive(); }
    bool isQueryTypeToggleTimerActive() const { return m_queryTypeToggleTimer.isActive(); }
    // The device's pace by default; tests shorten them.
    void setCallEndedMs(int ms) { m_callEndedTimer.setInterval(ms); }
    // On a running QTimer a new interval starts the wait over; a stopped timer stays stopped and
    // uses the interval at its next start.
    void setStatusUpdateMs(int ms) { m_statusUpdateTimer.setInterval(ms); }
    void setQueryTypeToggleMs(int ms) { m_queryTypeToggleTimer.setInterval(ms); }

    void sendCommand(DialerCommand code, const QString &argument);
    // The text comes by value, so a parser can trim or cut it without touching the caller's
    // string.
    void parseDialerState(QString text);
    void parseCallerId(QString text);
    void updateStatusText();
    void refreshDisplayText();
    // The watchdog's text, one for the whole program.
    static QString noConnectionText();
    // "mm:ss", or "h:mm:ss" from an hour on.
    static QString callTimeText(qint64 seconds);

signals:
    void accept();
    void backspace();
    void backspaceHeld();
    void clear();
    void end();
    void callOrEnd(bool doNotSendEnd);
    void digit(QString digit);
    void digitHeld(QString text);
    void digitHeldFiveSeconds(QString text);
    void directory();
    void hold();
    void addCallOrFlash();
    void endAndAccept();
    void declineAndStayActive();
    void holdAndAccept();
    void dialerStateChanged();
    // Carries the new value, unlike the other property notifications, so connected slots must
    // accept a bool or leave the argument out.
    void holdStateChanged(bool isActive);
    void callTypeChanged();
    void idStringChanged();
    void displayTextChanged();
    void statusTextChanged();
    void aspectRatioCorrectionActivationChanged();
    void adjustHeight(float h);
    void adjustWidth(float w);
    void primaryColorChanged();
    void secondaryColorChanged();
    void isLoggingActiveChanged();
    void alwaysShowCallAndEndChanged();

private slots:
    void onBackspace();
    void onBackspaceHeld();
    void onClear();
    void onDigit(QString digit);
    void onDigitHeld(QString digit);
    void onDigitHeldFiveSeconds(QString digit);
    void onCallOrEnd(bool doNotSendEnd);
    void onEnd();
    void onDirectory();
    void onHold();
    void onAddCallOrFlash();
    void onAccept();
    void onEndAndAccept();
    void onDeclineAndStayActive();
    void onHoldAndAccept();
    void onCallDurationTimerTimeOut();
    void onCallEndedTimerTimeOut();
    void onStatusUpdateTimeout();
    void onQueryTypeToggleTimerTimeout();
    void onAdjustHeight(float h);
    void onAdjustWidth(float w);

private:
    bool isIdle() const;
    void selectQuery(DialerQuery query);
    // The idString and statusText properties have no WRITE part, so QML can't set them; these
    // private setters are the counterpart for the class itself.
    void setIdString(const QString &text);
    void setStatusText(const QString &text);
    void setAspectCorrection(bool active);
    void rebuildSecondaryColor();
    void clearHeldCall();
    void stopTimers();

    bool m_isHoldActive = false;
    QString m_lastDialedNumber;
    // Starts as State_Startup and not State_HangUp, so a pad that has heard nothing yet can be
    // told from one with no call.
    DialerState m_dialerState = State_Startup;
    QString m_digitString;
    QString m_callType;
    QString m_idString;
    QString m_displayText;
    QString m_statusText = QStringLiteral("---");
    bool m_isAspectRatioCorrectionActive = true;
    // Invalid until a start time is stored; QDateTime::secsTo() gives 0 when either time is
    // invalid.
    QDateTime m_callStart;
    // The timers are members by value, so they stop and go with the widget and need no delete.
    QTimer m_callDurationTimer;
    QTimer m_callEndedTimer;
    QTimer m_statusUpdateTimer;
    QTimer m_queryTypeToggleTimer;
    bool m_alwaysShowCallAndEnd = false;
    QString m_primaryColor = QStringLiteral("black");
    // The three components and m_secondaryColor hold the same colour twice, so a change to one
    // component must be carried into the QColor. A quint8 wraps: 256 becomes 0, so range checks
    // belong before the assignment.
    quint8 m_secondaryRed = 128;
    quint8 m_secondaryGreen = 128;
    quint8 m_secondaryBlue = 128;
    QColor m_secondaryColor = QColor(128, 128, 128);
    QString m_heldCallId;
    QString m_heldCallNumber;
    // A flag of its own lets a held call with empty id and number be told from no held call.
    bool m_heldCallPresent = false;
    int m_callerIdAttempts = 0;
    ULogger *m_pLogger = nullptr;
    bool m_isLoggingActive = false;
    // Keeping the handle allows this one connection to be dropped without naming its sender and
    // slot; a default one tests as false.
    QMetaObject::Connection m_replyConnection;
    // Counts the pad's own size requests, so a layout can tell they ran.
    int m_adjustments = 0;
};
