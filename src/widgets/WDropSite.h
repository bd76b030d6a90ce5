#pragma once

#include "WWidget.h"

// A place on a template panel that one control of a given kind fills: a
// parameter-set entry of that kind is dropped on it and the control it makes
// is carried, sized to the site. The site never owns its child; the panel and
// the drop command do. While a child is set the widget id names it.
class WDropSite : public WWidget
{
    Q_OBJECT

public:
    explicit WDropSite(QQuickItem *parent = nullptr);
    ~WDropSite() override;

    void init(QObject *rootItem) override;
    void setAttributes(CAttributes *attributes) override;
    void setCanvasItem(QQuickItem *item) override;
    bool saveXml(XmlWriter *writer) override;
    bool processAttribute(const QString &name, const QString &text) override;
    void moveBy(QPointF delta) override;
    QQuickItem *movedItem() const override { return nullptr; }
    bool canDrop(HParameterSet *node, const QString &text) override;
    void setChild(CControl *control) override;
    CControl *child() const override;
    void dump() const override;

    bool canDropParameter(HParameterSet *node, const QString &text);
    bool confirmOverwrite();
    QString title() const { return m_title; }
    QString acceptedType() const { return m_type; }

    Q_INVOKABLE QString getControlType() const { return m_type; }

public slots:
    void deleteChild();
    void properties();
    QString getToolTip(bool clear);

private:
    void setHostTitle(const QString &text);

    QString m_title;
    QString m_type;
    QPointer<CControl> m_pChild;
};
