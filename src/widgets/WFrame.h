#pragma once

#include "WInterfaceFollowers.h"
#include "WWidget.h"

// A decorative filled rectangle with an optional border ("frame"), or the
// invisible rectangle that gives a control its extent ("bounds"). Both keys
// share this class; only their QML files differ.
class WFrame : public WWidget, public WInterfaceFollower
{
    Q_OBJECT

public:
    explicit WFrame(QQuickItem *parent = nullptr);
    ~WFrame() override;

    void init(QObject *rootItem) override;
    bool processAttribute(const QString &name, const QString &text) override;
    bool saveXml(XmlWriter *writer) override;
    QVariant propertyValue(PropertyId id) const override;
    void interfaceValueChanged(int value) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    // The frame's look, derived from its values and the interface's.
    void applyFill();
    void applyRadius();
    void applyBorder();
    void applyTrueWidth();
    void followFieldColor();
    void followBorderColor();
    void followRadius();

private:
    QPointer<QObject> m_pInterface;
    bool m_fieldColorRead = false;
    bool m_borderColorRead = false;
    QObject *m_pBorder = nullptr; // the rectangle's pen, owned by the item
};
