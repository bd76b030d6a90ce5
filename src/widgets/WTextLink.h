#pragma once

#include "WButton.h"

// One choice of a multi-valued device parameter: a rounded text or picture
// lit in the accent colour while the device reports the link's own index; a
// click sends that index. Made from the parameter-set template, it shows the
// set's label and sends its index. It keeps the button's elements and images
// but has its own click and reply paths, without the button's reply window.
class WTextLink : public WButton
{
    Q_OBJECT

public:
    explicit WTextLink(QQuickItem *parent = nullptr);
    ~WTextLink() override;

    void init(QObject *rootItem) override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void processQueryResponse() override;
    void setNode(HNode *node) override;
    void setTransform(TTransform *transform) override;
    bool providesName() const override;
    void disconnectNode() override;
    QWidget *createPropertiesDialog(QWidget *parent) override;
    QVariant propertyValue(PropertyId id) const override;
    void setPropertyValue(PropertyId id, const QVariant &value) override;

    int index() const { return m_index; }
    int current() const { return m_current; }

public slots:
    void outputClicked();
    void onLabelChangedByReload(QString oldLabel, QString newLabel);

private:
    QString buttonModeText() const;

    int m_index = -1;
    int m_current = -1;
    QMetaObject::Connection m_linkReloadConnection;
    QMetaObject::Connection m_linkReplyConnection;
    QPointer<TTransform> m_pLinkReplySource;
};
