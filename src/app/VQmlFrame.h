#pragma once

#include <QQuickView>

#include "DQmlMessageDialog.h"

class CControl;
class MModel;
class MQmlInterface;
class MeterGaugeLocalization;
class QQmlComponent;
class QQmlEngine;

// The QML canvas view, embedded into the main window by the QML view
// controller. It registers the program's QML types, creates the interface
// object and publishes the context properties the shell reads.
class VQmlFrame : public QQuickView
{
    Q_OBJECT

public:
    explicit VQmlFrame(QWindow *parent = nullptr);
    // A view in an engine that outlives it (not its own).
    explicit VQmlFrame(QQmlEngine *engine, QWindow *parent = nullptr);
    ~VQmlFrame() override;

    void registerTypes();
    void loadInterface(QQmlEngine *engine);
    void setModel(MModel *model);
    MModel *model() const { return m_pModel; }
    MQmlInterface *interface() const { return m_pInterface; }
    void setSetupMenu(const QString &text);
    // Logical DPI of the window's screen; 72 without a screen.
    float logicalDpi() const;
    DQmlMessageDialog *messageBox() { return &m_messageBox; }

    static void reportErrors(QQmlComponent *component);
    // Registers MQmlInterface, WWidget and the control classes under their
    // lower-case module names. A control class is registered as soon as its
    // header is part of the program.
    static void registerQmlTypes();

signals:
    void addControl(CControl *control);
    void reloadCanvas();
    void resetCanvas();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DQmlMessageDialog m_messageBox;
    QQmlComponent *m_pInterfaceComponent = nullptr;
    MQmlInterface *m_pInterface = nullptr;
    MModel *m_pModel = nullptr;
    MeterGaugeLocalization *m_pGaugeNumbers = nullptr;
};
