#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "BDropSource.h"
#include "DQmlMessageDialog.h"

class CComposite;
class HNode;
class MModel;
class MeterGaugeLocalization;
class QQmlContext;
class VQmlFrame;

#include "WWidget.h"

// Base type of the QML interface object (":/qml/QmlInterface.qml"), which
// every QML file reaches as intrf. It turns QML commands, gestures and drops
// into model calls and editing commands, and answers the texts and settings
// the shell asks for. The model writes the view state into its properties.
class MQmlInterface : public QObject, public BDropSource
{
    Q_OBJECT

public:
    explicit MQmlInterface(QObject *parent = nullptr);
    ~MQmlInterface() override;

    void setContext(QQmlContext *context);
    QQmlContext *context() const { return m_pContext; }
    void setModel(MModel *model);
    MModel *model() const { return m_pModel; }
    void setFrame(VQmlFrame *frame) { m_pFrame = frame; }
    VQmlFrame *frame() const { return m_pFrame; }
    void setSceneMenu(CComposite *scenes);
    void setSetupMenu(const QString &text);
    QObject *viewItem() const { return m_pViewItem; }
    DQmlMessageDialog *messageBox() { return &m_messageBox; }
    MeterGaugeLocalization *gaugeNumbers() const { return m_pGaugeNumbers; }

    // The drop record that the drop commands read after a drop.
    QPointF dropPosition() const override { return m_dropPosition; }
    QString dropText() const override { return m_dropText; }
    CComposite *dropLinkPanel() const override { return m_pLinkPanel; }
    HNode *dropNode() const override { return m_pDropNode; }
    WWidget *dropSiteWidget() const override { return m_pDropSite; }

    Q_INVOKABLE void doubleClickControl();
    Q_INVOKABLE void exitApplication();
    Q_INVOKABLE QString getExitPIN() const;
    Q_INVOKABLE void setObject(const QString &name, QObject *pObject);
    // Scales the view on the next turn, once for all the sizes reported in this one.
    Q_INVOKABLE void canvasResize();
    bool isResizePending() const { return m_resizePending; }
    Q_INVOKABLE bool shouldDisplayDeviceStatusDashboardIcon();
    Q_INVOKABLE void onDeviceStatusDashboardOpen();
    Q_INVOKABLE QString getVersionText() const;
    Q_INVOKABLE QString getFileVersionString() const;
    Q_INVOKABLE QString getProjectInfoString() const;
    Q_INVOKABLE QString getNetworkStatusString() const;
    Q_INVOKABLE QString getMobileIPAddressString() const;
    Q_INVOKABLE QString getReceivePanelString() const;
    Q_INVOKABLE QString getDesktopOrMobile() const;
    Q_INVOKABLE void saveFullScreenState(bool isFullscreen);
    Q_INVOKABLE bool loadFullScreenState() const;
    Q_INVOKABLE QString getQrmPcIp() const;
    // Stores only a plain IPv4 address; answers whether it stored.
    Q_INVOKABLE bool setQrmPcIp(const QString &ipValue);
    // Whether the proxy dialog may offer the text to setQrmPcIp.
    Q_INVOKABLE bool isQrmPcIpValid(const QString &ipValue) const;
    Q_INVOKABLE void clearQrmPcIp();
    Q_INVOKABLE QString getProxyInfoMsg() const;
    Q_INVOKABLE QString getProxyType() const;
    Q_INVOKABLE bool isBuilder() const { return true; }
    Q_INVOKABLE bool postCommand(const QString &cmd, const QString &msg);
    Q_INVOKABLE bool dragEvent(const QString &text, const QString &data, WWidget *pDropSite);
    Q_INVOKABLE void dropSite(const QString &text, const QString &data, WWidget *pDropSite);
    Q_INVOKABLE void dropPanel(const QString &text, const QString &data);
    Q_INVOKABLE void panelSetup();
    Q_INVOKABLE void headerText() {}
    Q_INVOKABLE uint getAppFunction() const { return 1; }
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void dropControl(const QString &text, const QString &data, int x, int y);
    Q_INVOKABLE void dropLink(const QString &text, const QString &data, int x, int y);
    Q_INVOKABLE void moveControl(float x, float y, uint state);
    Q_INVOKABLE void resizeControl(float x, float y, uint edge, uint state);
    Q_INVOKABLE void keyEvent(int key, int modifiers, bool repeat, uint state);

signals:
    void showReceiveDialog();
    void closeReceiveDialog();
    void receiveDialogCanceled();
    void showMessageDialog(QString title, QString text);
    void messageDialogClosed();
    void showRegionDialog(QString title, QString text);
    void regionDialogClosed();
    void showExitPasscodeDialog();
    void closeSignal();

public slots:
    void onExitTimerTimeout();
    void onReceiveModeDialogClosed();

private:
    void executeDropCommand(int commandId);
    void applyCanvasSize();

    QQmlContext *m_pContext = nullptr;
    QPointer<QObject> m_pViewItem;
    MModel *m_pModel = nullptr;
    QTimer m_exitTimer;
    DQmlMessageDialog m_messageBox;
    MeterGaugeLocalization *m_pGaugeNumbers = nullptr;
    VQmlFrame *m_pFrame = nullptr;

    QPointF m_dropPosition;
    QString m_dropText;
    CComposite *m_pLinkPanel = nullptr;
    HNode *m_pDropNode = nullptr;
    WWidget *m_pDropSite = nullptr;
    bool m_resizePending = false;
};
