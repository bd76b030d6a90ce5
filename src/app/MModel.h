#pragma once
#include "DQmlDeviceStatusDialog.h"
#include "KController.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <memory>

class BCommand;
class BCommandProcessor;
class CCanvas;
class CComposite;
class CControl;
class DeviceStatusInterfaceObject;
class HNode;
class HRoot;
class IComposite;
class KComposite;
class MProject;
class MQmlInterface;
class QQmlContext;
class QQuickItem;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QWidget;
class UArchive;
class UTesselator;
class VModeManager;
class VQmlFrame;
class WDelegate;
class XmlWriter;

// The one object through which the rest of the application reaches the open
// project: device tree, canvas, project record, transports, controllers,
// editing machinery and the QML view state.
class MModel : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *ApplicationVersion = "3.1.18.0";
    static constexpr const char *FileVersion = "3.1";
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
    void notifyControllers(NotifyCode code);
    KComposite *controllers() const { return m_pControllers; }

    // QML view state
    MQmlInterface *qmlInterface() const;
    QQmlContext *qmlContext() const { return m_pQmlContext; }
    QObject *qmlView() const;
    void setQmlRootProperty(const char *name, const QVariant &value);
    QVariant qmlProperty(const char *name) const;
    QQuickItem *createQmlItem(const QUrl &url, QObject *owner);
    bool computeViewScale();
    bool updateScale();
    bool centerControls();
    void updateSceneMenu();
    void refreshPageState();
    void updateSceneTitle();
    void updateHeaderTitle();
    float scale() const { return m_scale; }

    // Members and simple state
    HRoot *rootNode() const { return m_pRootNode; }
    CComposite *scenes() const { return m_pScenes; }
    MProject *project() const { return m_pProject; }
    IComposite *interfaces() const { return m_pInterfaces; }
    CCanvas *canvasSettings() const { return m_pCanvasSettings; }
    VQmlFrame *qmlFrame() const { return m_pQmlFrame; }
    QWidget *mainWindow() const { return m_pMainWindow; }
    CComposite *currentPanel() const { return m_pCurrentPanel; }
    BCommand *toolCommand() const { return m_pToolCommand; }
    // A widget's selection frame hands its gestures to the active tool:
    // a click with the keys held, or a drag of the frame or of one handle.
    void selectWithTool(CControl *control, int keys);
    void toolGesture(CControl *control, QPointF point, int handle, int commandId, int phase);
    const QTimer &pollingTimer() const { return m_pollingTimer; }
    bool isOnline() const { return m_isOnline; }
    bool isPolling() const { return m_isPolling; }
    bool isModified() const { return m_isModified; }
    void setModified(bool modified) { m_isModified = modified; }
    QString filePath() const { return m_filePath; }
    QString designFilePath() const { return m_designFilePath; }
    QHostAddress mobileAddress() const { return m_mobileAddress; }
    QString fileVersion() const { return m_fileVersion; }
    void setFileVersion(const QString &version) { m_fileVersion = version; }
    DQmlDeviceStatusDialog &deviceStatusDialog() { return m_deviceStatusDialog; }

    CControl *currentItem(const QString &containerType) const;

    // Skins
    QString skin() const;
    QString accent() const;
    bool applySkinFile(const QString &name);
    void reloadSkinImages();

    // Editing
    void clearHistory();
    void resetEditing();
    void activateSelectTool();
    void buildHardwareModel(QStandardItemModel *model);
    void fillLayoutTree(QStandardItem *item, QTreeView *view);
    void fillLinksItem(QStandardItem *item);
    // Scenes and panels as the Layout dialog edits them.
    void refillLayoutTree(QStandardItemModel *model, QTreeView *view);
    CComposite *addScene();
    void deleteScene(CComposite *scene);
    void checkConnectable();
    void renameLinkTargets(const QString &oldPath, const QString &newPath);

    // Modes
    void setEditMode(bool on);
    void toggleEditMode();
    bool isEditMode() const { return qmlProperty("editModeEnable").toBool(); }
    // Switches every device's transport and protocol and the polling timer.
    void setOnline(bool online);
    // Refills the transport list from the devices and has each report its state.
    void updateInterfaces();
    void pollCurrentPanel();
    // The connection indicator's image path last shown.
    static QString connectionIndicator();
    // Off also restarts a running polling timer: the next tick comes a full
    // period later.
    void setPollingFlag(bool on);

    // QML-facing answers and panel navigation. Only the shown panel is
    // visible: each move hides the one shown before. The system commands and
    // the dashboard list are completed with the scenes-and-panels work.
    bool handleEvent(const QString &text);
    bool stepPage(int step);
    bool setPageIndex(int index);
    bool showScene(const QString &name);
    bool showSceneAt(int index);
    void setCurrentPanel(CComposite *panel);
    void showCurrentPanel(bool visible);
    bool systemCommand(const QString &text);
    bool hasDeviceStatusDevices();
    QString networkStatusText() const;
    QString ipAddressList() const;
    QString mobileIpText() const;
    bool runPanelSetup();
    bool jumpToPanel(const QString &path);

    // Selection
    bool collectSelection(CComposite *group);
    void deselectAll();

    // Controls taken off and put back by the editing commands
    void addControl(CControl *control);
    void removeControl(CControl *control, bool destroy);
    void insertControls(CComposite *group);
    void removeControls(CComposite *group);
    // Builds the controls described by clipboard XML into the group; false,
    // with nothing built, for bytes that are not a well-formed document or
    // that carry a document type.
    bool buildPastedControls(CComposite *group, const QByteArray &xml);
    // Re-parents the QML items of the panel's widgets in list order, so the
    // drawing order follows the panel's list after a change of order.
    void restackPanel(CComposite *panel);
    bool hasDropSite() const;

    // Documents
    bool newFromTemplate(const QString &path);
    CComposite *createPanel(const QString &path, CComposite *scene, HNode *node);
    // Drops from the project tree: each builds on the current panel and
    // answers the new control or panel, or null with nothing changed.
    bool canAddPanel();
    CComposite *addPanelForNode(HNode *node);
    CControl *createNodeControl(HNode *node, const QString &name, QPointF point);
    CControl *createGraphicControl(const QString &name, QPointF point);
    CControl *createPanelLink(CComposite *target, QPointF point);
    void refreshCanvasView();
    // Replaces the canvas by a panel file or archive; false, with a message
    // naming the file and an empty canvas, when it cannot be read.
    bool openPanelFile(const QString &path);
    // An archive is unpacked and the path becomes its panel file's; false
    // when the archive is refused.
    bool resolvePanelFilePath(QString &path);
    void loadEmbeddedDesign();
    // Writes the panel file and packs the archive; false, with a warning
    // naming the path, when either cannot be written. The model then keeps
    // its modified flag, and the previous archive stays as it was.
    bool savePanelFile(const QString &name);
    static QString panelFilePathFor(const QString &name);
    static QString fileBaseName(const QString &path, bool keepExtension);
    bool writeVersion(XmlWriter *writer) const;
    bool writeConnections(XmlWriter *writer);
    bool loadDesign(const QString &path);
    void closeDesign();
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

signals:
    void resetQMLFocus();
    void enableConnection(bool enabled);
    void displayMessage(QString msg);
    void selectState(bool selected);
    void ccpState(bool selected);
    void reloadCanvas();
    void resetCanvas();
    void changedStatusIndicator();

public slots:
    void doPolling();
    void interfaceStatusChanged(bool isConnected);
    void applicationStateChanged(Qt::ApplicationState state);
    void aboutToQuit();
    void onExtraRefreshTimerTimeout();
    bool getIsScaleMultiply();

private:
    void connectCanvasFunctions();
    QList<HNode *> chassisNodes() const;
    // The QML message box of the system commands; its result.
    bool showQmlMessage(const QString &title, const QString &text, const char *qmlFile);
    void showOpenFailure(const QString &path, const QString &why);
    // A control just built on the current panel, bound to this model, in
    // edit mode and shown; null stays null.
    CControl *adoptDroppedControl(CControl *control);

    // Declaration order matters at destruction: the mode manager must outlive
    // the embedded dashboard, which clears the modal object when it goes.
    QPointer<MQmlInterface> m_pQmlInterface;
    QQmlContext *m_pQmlContext = nullptr;
    HRoot *m_pRootNode = nullptr;
    IComposite *m_pInterfaces = nullptr;
    CComposite *m_pScenes = nullptr;
    QTimer m_pollingTimer;
    MProject *m_pProject = nullptr;
    QList<DeviceStatusInterfaceObject *> m_deviceStatusList;
    float m_viewHeight = 0.0f;
    float m_viewWidth = 0.0f;
    bool m_isOnline = false;
    CComposite *m_pCurrentPanel = nullptr;
    bool m_isPolling = false;
    UTesselator *m_pTesselator = nullptr;
    WDelegate *m_pDelegate = nullptr;
    std::unique_ptr<VModeManager> m_pModeManager;
    float m_scale = 1.0f;
    VQmlFrame *m_pQmlFrame = nullptr;
    QWidget *m_pMainWindow = nullptr;
    QString m_filePath;
    QString m_designFilePath;
    bool m_isModified = false;
    QHostAddress m_mobileAddress;
    int m_mobileWriteWaitMs = 30000;
    // A canvas fresh from a template has no file of its own to send.
    bool m_isUntitled = false;
    CCanvas *m_pCanvasSettings = nullptr;
    QString m_fileVersion;
    DQmlDeviceStatusDialog m_deviceStatusDialog;
    KComposite *m_pControllers = nullptr;
    BCommand *m_pToolCommand = nullptr;
    // Process-wide and deleted with the model; guarded, as another model may
    // have deleted it first.
    QPointer<BCommandProcessor> m_pCommandProcessor;
    UArchive *m_pArchive = nullptr;
};

// The model's design import: a model that already holds a design file makes it
// a reload into the existing tree, and the reader fills the model's project.
bool importDesignFile(HNode *pRoot, const QString &filePath, MModel *pModel,
                      QString *pError = nullptr);
