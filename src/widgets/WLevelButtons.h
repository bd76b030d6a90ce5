#pragma once

#include "WSlider.h"

// The compact level control: "+" and "-" buttons with the title and the value
// between them. Every press or repeat step is sent at once.
class WLevelButtons : public WSlider
{
    Q_OBJECT

public:
    explicit WLevelButtons(QQuickItem *parent = nullptr);
    ~WLevelButtons() override;

    void refreshFromNode() override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setNode(HNode *node) override;
    void disconnectNode() override;
    void linkValue(WWidget *source) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;
    void setMinimum(const QString &text) override;
    void setMaximum(const QString &text) override;
    void setUnits(const QString &text) override;

    // Shows the value of a position under the title and answers its display value.
    float showValueText(float position);
    float presentValue(float position) override;
    void resolveLabelPlaceholder();

public slots:
    void outputValue(int value);
    void onLabelChangedByReload(QString oldLabel, QString newLabel);

private:
    void sendPending();
    int readInt(const QString &text) const;

    QMetaObject::Connection m_reloadConnection;
};
