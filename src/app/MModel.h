#pragma once
#include "CDocument.h"
#include "MMobileTransfer.h"
#include "MOnlineSession.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class BCommand;
class BCommandProcessor;
class CCanvas;
class CComposite;
class CControl;
class DQmlDeviceStatusDialog;
class DeviceStatusInterfaceObject;
class HNode;
class IComposite;
class KComposite;
class KController;
class MDeviceStatusList;
class MDocumentView;
class MQmlInterface;
class MViewScale;
class QQmlContext;
class QQuickItem;
class QStandardItemModel;
class QWidget;
class UTesselator;
class VModeManager;
class VQmlFrame;
enum ControllerType : unsigned;

// The application's hub: wires the open document to the window (QML view,
// controllers, active tool) and holds the jobs around it: the view scale, the
// online session, the transfer to the companion app and the dashboard list.
class MModel : public CDocument
{
    Q_OBJECT
public:
    static constexpr const char *DefaultMobileAddress = MMobileTransfer::DefaultMobileAddress;
    static constexpr int PollingPeriodMs = MOnlineSession::PollingPeriodMs;
    static constexpr int BaseTextSize = 12;

    MModel();
    ~MModel() override;

    // Wiring
    void setQmlInterface(MQmlInterface *root);
    void setQmlContext(QQmlContext *context);
    void setCanvas(CCanvas *canvas);
    void setMainWindow(QWidget *window) { m_pMainWindow = window; }
    void setQmlFrame(VQmlFrame *frame) { m_pQmlFrame = frame; }
    void bindWidgetFactory();
    void initialize();

    // Controller registry
    void addController(KController *controller);
    void removeController(KController *controller);
    KController *findController(ControllerType type) const;
    KComposite *controllers() const { return m_pControllers; }

    // QML view state
    MQmlInterface *qmlInterface() const;
    QQmlContext *qmlContext() const { return m_pQmlContext; }
    bool computeViewScale();
    bool updateScale();
    // Scale passes that reached the panels. Tests read the count.
    int scalePasses() const;
    void updateSceneMenu();
    void updateHeaderTitle();

    IComposite *interfaces() const { return m_pOnline->interfaces(); }
    VQmlFrame *qmlFrame() const { return m_pQmlFrame; }
    QWidget *mainWindow() const { return m_pMainWindow; }
    BCommand *toolCommand() const { return m_pToolCommand; }
    const QTimer &pollingTimer() const { return m_pOnline->pollingTimer(); }
    bool isOnline() const { return m_pOnline->isOnline(); }
    bool isPolling() const { return m_pOnline->isPolling(); }
    QHostAddress mobileAddress() const { return m_pMobile->mobileAddress(); }
    DQmlDeviceStatusDialog &deviceStatusDialog();

    // Editing
    void clearHistory();
    void resetEditing();
    void buildHardwareModel(QStandardItemModel *model);

    // Modes
    void setEditMode(bool on);
    void toggleEditMode();
    // Online: the session does the work.
    void setOnline(bool online);
    void updateInterfaces();
    void pollCurrentPanel();
    void setPollingFlag(bool on);
    // 250 ms by default; tests shorten it.
    void setPollingPeriodMs(int ms);

    // QML-facing answers. The system commands and the dashboard list are
    // completed with the scenes-and-panels work.
    bool systemCommand(const QString &text);
    // The dashboard list does the work.
    bool hasDeviceStatusDevices();
    void buildDeviceStatusList();
    const QList<DeviceStatusInterfaceObject *> &deviceStatusList() const;
    bool showDeviceStatus();
    void closeDeviceStatus();
    QString networkStatusText() const;
    QString ipAddressList() const;
    QString mobileIpText() const;
    bool runPanelSetup();
    QString aboutText() const;

    // Sending the saved panel set to the companion app, the devices' IP
    // addresses and the exit PIN: the transfer does the work.
    static constexpr quint16 MobilePort = MMobileTransfer::MobilePort;
    static constexpr int MobileConnectWaitMs = MMobileTransfer::MobileConnectWaitMs;
    bool sendPanelFile();
    bool hasSetupAccess() const;
    void updateIPAddresses();
    int askIpAddress(const QString &name, QString &address);
    void setExitPin();
    // The transfer's write wait; tests shorten it.
    void setMobileWriteWaitMs(int ms) { m_pMobile->setWriteWaitMs(ms); }

signals:
    void displayMessage(QString msg);

public slots:
    void doPolling();
    void deferPolling();
    void interfaceStatusChanged(bool isConnected);
    void applicationStateChanged(Qt::ApplicationState state);
    void aboutToQuit();
    bool getIsScaleMultiply();

private:
    void connectCanvasFunctions();
    // The QML message box of the system commands; its result.
    bool showQmlMessage(const QString &title, const QString &text, const char *qmlFile);

    // Declaration order matters at destruction: the mode manager must outlive
    // the embedded dashboard, which clears the modal object when it goes.
    QPointer<MQmlInterface> m_pQmlInterface;
    std::unique_ptr<MDocumentView> m_pDocumentView;
    QQmlContext *m_pQmlContext = nullptr;
    std::unique_ptr<MOnlineSession> m_pOnline;
    std::unique_ptr<MViewScale> m_pViewScale;
    UTesselator *m_pTesselator = nullptr;
    std::unique_ptr<VModeManager> m_pModeManager;
    VQmlFrame *m_pQmlFrame = nullptr;
    QWidget *m_pMainWindow = nullptr;
    std::unique_ptr<MMobileTransfer> m_pMobile;
    std::unique_ptr<MDeviceStatusList> m_pDeviceStatus;
    KComposite *m_pControllers = nullptr;
    BCommand *m_pToolCommand = nullptr;
    // Process-wide and deleted with the model; guarded, as another model may
    // have deleted it first.
    QPointer<BCommandProcessor> m_pCommandProcessor;
    // Whether initialize took the delegate, mode manager and tesselator, which
    // every model shares: the last such model to go deletes them.
    bool m_holdsShared = false;
};
