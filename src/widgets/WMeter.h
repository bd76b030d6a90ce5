#pragma once

#include "QrmWebSocketModel.h"
#include "WWidget.h"

#include <QColor>
#include <QElapsedTimer>
#include <QQmlProperty>
#include <QTimer>

// A level bar on a dB scale in up to three bands with a peak-hold line and an
// optional marker. It polls its protocol for readings at its rate while it is
// visible and never sends a value.
class WMeter : public WWidget
{
    Q_OBJECT
    Q_PROPERTY(float minimum READ minimum NOTIFY minimumChanged)
    Q_PROPERTY(float maximum READ maximum NOTIFY maximumChanged)
    Q_PROPERTY(QString unitsText READ unitsText NOTIFY unitsTextChanged)

public:
    static constexpr int VisibilityCheckMs = 1000;
    static constexpr int PeakFallMs = 2500;

    explicit WMeter(QQuickItem *parent = nullptr);
    ~WMeter() override;

    void setAttributes(CAttributes *attributes) override;
    void refreshFromNode() override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setTitle(const QString &text) override;
    void setNode(HNode *node) override;
    void setTransform(TTransform *transform) override;
    void setRootVisible(bool visible) override;
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    void setMeterRate(const QString &rate);
    QString meterRate() const { return m_meterRate; }
    void setMarkerLevel(float level);
    float markerLevel() const;

    float minimum() const { return float(m_minimum); }
    float maximum() const { return float(m_maximum); }
    QString unitsText() const { return m_unitsText; }
    double peakLevel() const { return m_peakLevel; }
    bool pollingEnabled() const { return m_pollingEnabled; }
    const QTimer &pollTimer() const { return m_pollTimer; }
    const QTimer &peakFallTimer() const { return m_peakFallTimer; }

    // The band colours of the bar.
    static const QColor &grey();
    static const QColor &green();
    static const QColor &yellow();
    static const QColor &orange();

signals:
    void minimumChanged();
    void maximumChanged();
    void unitsTextChanged();

public slots:
    void onOnlineStateChanged(bool online) override;
    void onSendDelayTimerTimeout();
    void onGetStatusTimerTimeout();
    void onVisibleChanged();
    void onQrmWebSocketUpdate(QrmWebSocketModel model);
    void onWebsocketDisconnect();
    void onLabelChangedByReload(QString oldLabel, QString newLabel);

private:
    void requestReading();
    void resetDisplay();
    // The root properties a reading sets, each written only when it changes:
    // the QML bindings behind them are the costly part of a reading.
    enum Shown { PeakOn, PeakPoint, Stop1, Stop2, Stop3, Colour1, Colour2, Colour3, ShownCount };
    void show(Shown property, double value);
    void show(Shown property, bool value);
    void show(Shown property, const QColor &value);
    template<typename T>
    void write(Shown property, const T &value);
    void setBandColours(const QColor &first, const QColor &second, const QColor &third);
    void resolveTitlePlaceholder();
    double range() const { return m_maximum - m_minimum; }

    double m_peakLevel = -60.0;
    double m_peakFallStep = 0.0;
    double m_peakHoldCount = 4.0;
    QTimer m_peakFallTimer;
    QTimer m_pollTimer;
    QString m_meterRate = QStringLiteral("4x/s");
    double m_minimum = -60.0;
    double m_maximum = 0.0;
    double m_colorBreak1 = -20.0;
    double m_colorBreak2 = -6.0;
    QString m_channelName;
    int m_indexOffset = 0;
    QString m_unitsText = QStringLiteral("dBFS");
    bool m_pollingEnabled = false;
    QTimer m_visibilityTimer;
    QMetaObject::Connection m_reloadConnection;
    // What was last written, typed, so an unchanged value costs a compare.
    double m_shownNumber[ShownCount];
    QColor m_shownColour[ShownCount];
    // Where each is written once its first write went through QML: the
    // object (the gauge the root m_shownRoot holds, or the root) and the
    // property index, -1 until then.
    QPointer<QObject> m_shownRoot;
    QObject *m_shownGauge = nullptr;
    QObject *m_shownObject[ShownCount] = {};
    int m_shownIndex[ShownCount];
    // Readings restart the peak fall; the timer itself is re-armed only when
    // it fires, for a timer operation per reading costs more than the rest.
    QElapsedTimer m_sinceReading;
    bool m_peakFallArmed = false;
};
