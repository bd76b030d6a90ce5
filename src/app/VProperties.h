#pragma once
#include <QFrame>
#include <QPointer>

// Hosts the property panel of the one selected control.
class VProperties : public QFrame
{
    Q_OBJECT
public:
    explicit VProperties(QWidget *parent = nullptr);

    // The previous panel is deleted once control returns to the event loop.
    void setWidget(QWidget *widget);
    QWidget *hostedWidget() const { return m_pWidget; }

private:
    QPointer<QWidget> m_pWidget;
};
