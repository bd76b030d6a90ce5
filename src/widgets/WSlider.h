#pragma once

#include "QrmRestModel.h"
#include "WAmplifierBinding.h"
#include "WWidget.h"

#include <QTimer>

// The fader: a knob whose position, a whole number of steps, drives one
// device value. Moves while dragging are sent at most once per send delay;
// replies and linked widgets move the knob without being sent back, and a
// reply leaves a move that waits out its delay where the user put it.
class WSlider : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isToneEqControl READ isToneEqControl NOTIFY isToneEqControlChanged)

public:
    static constexpr int SendDelayMs = 20;

    explicit WSlider(QQuickItem *parent = nullptr);
    ~WSlider() override;

    void init(QObject *rootItem) override;
    void setAttributes(CAttributes *attributes) override;
    void refreshFromNode() override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setNode(HNode *node) override;
    void setTransform(TTransform *transform) override;
    bool isType(const QString &key) const override;
    bool hasProperties() const override;
    void showProperties(CAttributes *attributes) override;
    void linkValue(WWidget *source) override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    // Range, units, labels and orientation.
    virtual void setMinimum(const QString &text);
    virtual void setMaximum(const QString &text);
    virtual void setUnits(const QString &text);
    void applyRangeLimits(CAttributes *attributes);
    void resolveLabelPlaceholder();
    void arrangeForRotation();
    QString chassisText() const;
    QString channelRangeKey(const QString &channelLabel) const;

    bool isToneEqControl() const { return m_toneEqControl; }
    float step() const { return m_step; }
    float lastValueSent() const { return m_lastValueSent; }
    float minimumPosition() const { return m_minimumPosition; }
    float maximumPosition() const { return m_maximumPosition; }
    bool percentMode() const { return m_percentMode; }
    bool rangeReady() const { return m_rangeReady; }
    float upperLimit() const { return m_upperLimit; }
    float lowerLimit() const { return m_lowerLimit; }
    bool sendNeeded() const { return m_sendNeeded; }
    bool hasPendingValue() const { return m_pendingValue != NoPending; }
    const QTimer &sendDelayTimer() const { return m_sendDelayTimer; }
    // The display value of a position: a percentage of the range in percent
    // mode (0 for a range without width), else position times step.
    float displayValue(float position) const;

signals:
    bool isToneEqControlChanged();

public slots:
    void outputValue(int value);
    void setIsSendNeeded(bool state);

public slots:
    void onQrmRestPollResponse(QrmRestModel model);

private slots:
    void onSendDelayTimerTimeout();

public:
    static constexpr int AmplifierGuardMs = 2000;
    // The dB rule of an amplifier's gain: 1 above 0 dB, (x + 60) / 60 above -60 dB, else 0.
    static double amplifierFraction(double dB);
    const QTimer &amplifierGuard() const { return m_amplifier.guard(); }

protected:
    // Writes the gain of a fader bound to a network amplifier; false for other devices.
    bool sendAmplifierGain(float dB);
    static constexpr float NoPending = -99999.0f;

    // Shared with the level buttons.
    // The display value of a position as the kind shows it.
    virtual float presentValue(float position);
    // The last reply as a position within the range.
    float replyPosition(TTransform *source) const;
    // Moves the knob to a reply's position without sending it back.
    void applyReplyPosition(TTransform *source, float position, bool subscriptionsStopSend);
    void followLink(WWidget *source, bool log);
    // Hands the last value sent to the transform and the linked widget.
    void pushLastValueToLink();
    // Takes a new minimum or maximum when it lies within the limits.
    bool acceptRangeEnd(CAttributes *attributes, const QString &text, bool minimum, float &value);
    bool rangePropertyValue(PropertyId id, QVariant &value) const;
    bool setRangePropertyValue(PropertyId id, const QVariant &value);
    // The units switch, without its log line.
    void applyUnits(const QString &text);
    QString minimumText() const;
    QString maximumText() const;
    QString unitsName() const;
    // The title, or the port label picked by the control's name on a link node.
    bool linkPortLabel(QString &text) const;
    static bool isLinkTitle(const QString &title);

    float m_step = 1.0f;
    float m_lastValueSent = 1e-38f;
    float m_minimumPosition = 0.0f;
    float m_maximumPosition = 0.0f;
    bool m_percentMode = false;
    float m_rotation = 0.0f;
    float m_pendingValue = NoPending;
    int m_position = 0;
    QTimer m_sendDelayTimer;
    WAmplifierBinding m_amplifier{AmplifierGuardMs};
    bool m_sendNeeded = true;
    bool m_toneEqControl = false;
    bool m_rangeReady = false;
    float m_upperLimit = 12.0f;
    float m_lowerLimit = -60.5f;
};
