#pragma once
#include "CDocument.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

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
class MQmlInterface;
class QQmlContext;
class QQuickItem;
class QStandardItemModel;
class QWidget;
class UTesselator;
class VModeManager;
class VQmlFrame;
enum ControllerType : unsigned;

// The application's hub: wires the open document to the window (QML view,
// controllers, active tool), drives the devices online and sends the saved
// panel set to the companion app.
class MModel : public CDocument
{
    Q_OBJECT
public:
    static constexpr const char *DefaultMobileAddress = "192.168.0.1";
    static constexpr int PollingPeriodMs = 250;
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
    void notifyControllers(NotifyCode code) override;
    KComposite *controllers() const { return m_pControllers; }

    // The window's side of the document
    bool hasView() const override;
    QObject *qmlView() const override;
    void setQmlRootProperty(const char *name, const QVariant &value) override;
    QVariant qmlProperty(const char *name) const override;
    QQuickItem *createQmlItem(const QUrl &url, QObject *owner) override;
    void restackPanel(CComposite *panel) override;
    void selectWithTool(CControl *control, int keys) override;
    void toolGesture(CControl *control, QPointF point, int handle, int commandId,
                     int phase) override;
    bool applySkinFile(const QString &name) override;
    void refreshCanvasView() override;

    // QML view state
    MQmlInterface *qmlInterface() const;
    QQmlContext *qmlContext() const { return m_pQmlContext; }
    bool computeViewScale();
    bool updateScale();
    // Scale passes that reached the panels: the view reports the same size
    // again and again while it settles, and only a new size, factor or panel
    // is scaled. Tests read the count.
    int scalePasses() const { return m_scalePasses; }
    void updateSceneMenu();
    void updateHeaderTitle();

    IComposite *interfaces() const { return m_pInterfaces; }
    VQmlFrame *qmlFrame() const { return m_pQmlFrame; }
    QWidget *mainWindow() const { return m_pMainWindow; }
    BCommand *toolCommand() const { return m_pToolCommand; }
    const QTimer &pollingTimer() const { return m_pollingTimer; }
    bool isOnline() const { return m_isOnline; }
    bool isPolling() const { return m_isPolling; }
    QHostAddress mobileAddress() const { return m_mobileAddress; }
    DQmlDeviceStatusDialog &deviceStatusDialog() { return *m_pDeviceStatusDialog; }

    // Editing
    void clearHistory();
    void resetEditing();
    void activateSelectTool() override;
    void buildHardwareModel(QStandardItemModel *model);

    // Modes
    void setEditMode(bool on);
    void toggleEditMode();
    // Switches every device's transport and protocol and the polling timer.
    void setOnline(bool online);
    // Refills the transport list from the devices and has each report its state.
    void updateInterfaces();
    void pollCurrentPanel();
    // Off also restarts a running polling timer: the next tick comes a full
    // period later.
    void setPollingFlag(bool on);

    // QML-facing answers. The system commands and the dashboard list are
    // completed with the scenes-and-panels work.
    bool systemCommand(const QString &text);
    bool hasDeviceStatusDevices();
    // One status object per dashboard chassis, in tree order, each kept as
    // the chassis's child from one build to the next.
    void buildDeviceStatusList();
    const QList<DeviceStatusInterfaceObject *> &deviceStatusList() const
    {
        return m_deviceStatusList;
    }
    bool showDeviceStatus();
    // Before anything replaces or deletes the device tree that holds its objects.
    void closeDeviceStatus();
    QString networkStatusText() const;
    QString ipAddressList() const;
    QString mobileIpText() const;
    bool runPanelSetup();
    QString aboutText() const;

    // Sending the saved panel set to the companion app, the devices' IP
    // addresses and the exit PIN.
    static constexpr quint16 MobilePort = 10056;
    static constexpr int MobileConnectWaitMs = 1000;
    bool sendPanelFile();
    bool hasSetupAccess() const;
    void updateIPAddresses();
    // One address dialog: 1 changed (address holds the new one), 0 unchanged
    // or skipped, 2 stop the run.
    int askIpAddress(const QString &name, QString &address);
    void setExitPin();
    // The transfer's write wait; tests shorten it.
    void setMobileWriteWaitMs(int ms) { m_mobileWriteWaitMs = ms; }
    // 250 ms by default; tests shorten it.
    void setPollingPeriodMs(int ms)
    {
        m_pollingPeriodMs = ms;
        m_pollingTimer.setInterval(ms);
    }

signals:
    void displayMessage(QString msg);

public slots:
    void doPolling();
    // A protocol wrote a value: the next panel poll waits a full period.
    void deferPolling();
    void interfaceStatusChanged(bool isConnected);
    void applicationStateChanged(Qt::ApplicationState state);
    void aboutToQuit();
    void onExtraRefreshTimerTimeout() override;
    bool getIsScaleMultiply();

private:
    void connectCanvasFunctions();
    QList<HNode *> chassisNodes() const;
    // The QML message box of the system commands; its result.
    bool showQmlMessage(const QString &title, const QString &text, const char *qmlFile);

    // Declaration order matters at destruction: the mode manager must outlive
    // the embedded dashboard, which clears the modal object when it goes.
    QPointer<MQmlInterface> m_pQmlInterface;
    QQmlContext *m_pQmlContext = nullptr;
    IComposite *m_pInterfaces = nullptr;
    QTimer m_pollingTimer;
    QList<DeviceStatusInterfaceObject *> m_deviceStatusList;
    float m_viewHeight = 0.0f;
    float m_viewWidth = 0.0f;
    // What the last scale pass was made for.
    struct ScaleInputs
    {
        float viewWidth = 0.0f;
        float viewHeight = 0.0f;
        float scale = 0.0f;
        float size = 0.0f;
        float aspect = 0.0f;
        bool multiply = false;
        bool operator==(const ScaleInputs &o) const
        {
            return viewWidth == o.viewWidth && viewHeight == o.viewHeight && scale == o.scale
                   && size == o.size && aspect == o.aspect && multiply == o.multiply;
        }
    };
    std::optional<ScaleInputs> m_lastScale;
    int m_scalePasses = 0;
    bool m_isOnline = false;
    bool m_isPolling = false;
    UTesselator *m_pTesselator = nullptr;
    std::unique_ptr<VModeManager> m_pModeManager;
    VQmlFrame *m_pQmlFrame = nullptr;
    QWidget *m_pMainWindow = nullptr;
    QHostAddress m_mobileAddress;
    int m_mobileWriteWaitMs = 30000;
    int m_pollingPeriodMs = PollingPeriodMs;
    std::unique_ptr<DQmlDeviceStatusDialog> m_pDeviceStatusDialog;
    KComposite *m_pControllers = nullptr;
    BCommand *m_pToolCommand = nullptr;
    // Process-wide and deleted with the model; guarded, as another model may
    // have deleted it first.
    QPointer<BCommandProcessor> m_pCommandProcessor;
    // Whether initialize took the delegate, mode manager and tesselator, which
    // every model shares: the last such model to go deletes them.
    bool m_holdsShared = false;
};
