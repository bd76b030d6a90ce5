#pragma once

#include "QrmWebSocketModel.h"
#include "WWidget.h"

#include <QTimer>

// A level shown as one of four pictures of one icon, grey, green, yellow or
// orange, by the band of the reading, with a title above it. Once online it
// polls at its rate whether or not its panel is shown.
class WMeterImage : public WWidget
{
    Q_OBJECT

public:
    explicit WMeterImage(QQuickItem *parent = nullptr);
    ~WMeterImage() override;

    void init(QObject *rootItem) override;
    void setAttributes(CAttributes *attributes) override;
    void refreshFromNode() override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setTitle(const QString &text) override;
    void setNode(HNode *node) override;
    void setTransform(TTransform *transform) override;
    QRectF geometry() const override;
    bool providesName() const override;
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    // Sets a picture path on the root item; a path that could only be
    // fetched from the network is refused.
    bool setImageProperty(const char *name, const QString &path);
    void setImageOpacity(double opacity);
    void setMeterRate(const QString &rate);
    QString meterRate() const { return m_meterRate; }
    const QTimer &pollTimer() const { return m_pollTimer; }

    static QString greyPicture();
    static QString greenPicture();
    static QString yellowPicture();
    static QString orangePicture();

public slots:
    void onOnlineStateChanged(bool online) override;
    void onGetStatusTimerTimeout();
    void onQrmWebSocketUpdate(QrmWebSocketModel model);
    void onLabelChangedByReload(QString oldLabel, QString newLabel);

private:
    QTimer m_pollTimer;
    QString m_meterRate = QStringLiteral("4x/s");
    double m_minimum = -60.0;
    double m_maximum = 0.0;
    double m_colorBreak1 = -20.0;
    double m_colorBreak2 = -6.0;
    QString m_channelName;
    int m_indexOffset = 0;
    QMetaObject::Connection m_reloadConnection;
};
