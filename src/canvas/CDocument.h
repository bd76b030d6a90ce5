#pragma once
#include "NotifyCode.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QVariant>

class CCanvas;
class CComposite;
class CControl;
class CDocumentView;
class HNode;
class HRoot;
class MProject;
class QQuickItem;
class QStandardItem;
class WDelegate;
class XmlWriter;

// The open document: the scenes and panels with their controls, the panel
// shown, the device tree and project record it binds to, its canvas settings,
// file names and modified flag. It is what a user opens, edits and saves; the
// canvas, widgets, commands and dialogs work on it. What only the window can
// do (QML items and properties, the view, the active tool, the controllers)
// goes through the view it holds, which the application sets.
class CDocument : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *ApplicationVersion = "3.1.18.0";
    static constexpr const char *FileVersion = "3.1";

    CDocument();
    ~CDocument() override;

    // Members and simple state
    HRoot *rootNode() const { return m_pRootNode; }
    CComposite *scenes() const { return m_pScenes; }
    MProject *project() const { return m_pProject; }
    CCanvas *canvasSettings() const { return m_pCanvasSettings; }
    CComposite *currentPanel() const { return m_pCurrentPanel; }
    CControl *currentItem(const QString &containerType) const;
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    WDelegate *delegate() const { return m_pDelegate; }
    bool isModified() const { return m_isModified; }
    void setModified(bool modified) { m_isModified = modified; }
    QString filePath() const { return m_filePath; }
    QString designFilePath() const { return m_designFilePath; }
    QString fileVersion() const { return m_fileVersion; }
    void setFileVersion(const QString &version) { m_fileVersion = version; }
    bool isEditMode() const { return qmlProperty("editModeEnable").toBool(); }
    // The connection indicator's image path last shown, whichever document set it.
    static QString connectionIndicator();

    // What the window provides. Without a view, the document shows nothing.
    void setView(CDocumentView *view) { m_pView = view; }
    CDocumentView *view() const { return m_pView; }
    bool hasView() const;
    QObject *qmlView() const;
    void setQmlRootProperty(const char *name, const QVariant &value);
    QVariant qmlProperty(const char *name) const;
    QQuickItem *createQmlItem(const QUrl &url, QObject *owner);
    // Re-parents the QML items of the panel's widgets in list order, so the
    // drawing order follows the panel's list after a change of order.
    void restackPanel(CComposite *panel);
    // A widget's selection frame hands its gestures to the active tool:
    // a click with the keys held, or a drag of the frame or of one handle.
    void selectWithTool(CControl *control, int keys);
    void toolGesture(CControl *control, QPointF point, int handle, int commandId, int phase);
    // Makes the select tool the active one, as a new design asks.
    void activateSelectTool();
    void notifyControllers(NotifyCode code);
    bool applySkinFile(const QString &name);
    void refreshCanvasView();

    // Skins: images are named after the skin and accent.
    QString skin() const;
    QString accent() const;
    void reloadSkinImages();

    // Scenes and panels. Only the shown panel is visible: each move hides the
    // one shown before.
    bool handleEvent(const QString &text);
    bool stepPage(int step);
    bool setPageIndex(int index);
    bool showScene(const QString &name);
    bool showSceneAt(int index);
    void setCurrentPanel(CComposite *panel);
    void showCurrentPanel(bool visible);
    bool jumpToPanel(const QString &path);
    void refreshPageState();
    void updateSceneTitle();
    bool centerControls();
    void fillLinksItem(QStandardItem *item);
    CComposite *addScene();
    void deleteScene(CComposite *scene);
    void checkConnectable();
    void renameLinkTargets(const QString &oldPath, const QString &newPath);
    CComposite *createPanel(const QString &path, CComposite *scene, HNode *node);

    // Selection; nothing is selected while the scenes are being cleared
    bool collectSelection(CComposite *group);
    void deselectAll();
    bool isClearing() const { return m_isClearing; }

    // Controls taken off and put back by the editing commands
    void addControl(CControl *control);
    void removeControl(CControl *control, bool destroy);
    void insertControls(CComposite *group);
    void removeControls(CComposite *group);
    // Builds the controls described by clipboard XML into the group; false,
    // with nothing built, for bytes that are not a well-formed document or
    // that carry a document type.
    bool buildPastedControls(CComposite *group, const QByteArray &xml);
    bool hasDropSite() const;

    // Drops from the project tree: each builds on the current panel and
    // answers the new control or panel, or null with nothing changed.
    bool canAddPanel();
    CComposite *addPanelForNode(HNode *node);
    CControl *createNodeControl(HNode *node, const QString &name, QPointF point);
    CControl *createGraphicControl(const QString &name, QPointF point);
    CControl *createPanelLink(CComposite *target, QPointF point);

    // Documents
    bool newFromTemplate(const QString &path);
    // Replaces the canvas by a panel file or archive; false, with a message
    // naming the file and an empty canvas, when it cannot be read.
    bool openPanelFile(const QString &path);
    // An archive is unpacked and the path becomes its panel file's; false
    // when the archive is refused.
    bool resolvePanelFilePath(QString &path);
    void loadEmbeddedDesign();
    // Writes the panel file and packs the archive; false, with a warning
    // naming the path, when either cannot be written. The document then keeps
    // its modified flag, and the previous archive stays as it was.
    bool savePanelFile(const QString &name);
    static QString panelFilePathFor(const QString &name);
    static QString fileBaseName(const QString &path, bool keepExtension);
    bool writeVersion(XmlWriter *writer) const;
    bool writeConnections(XmlWriter *writer);
    bool loadDesign(const QString &path);
    void closeDesign();
    bool isUntitled() const { return m_isUntitled; }

signals:
    void resetQMLFocus();
    void enableConnection(bool enabled);
    void selectState(bool selected);
    void ccpState(bool selected);
    void reloadCanvas();
    void resetCanvas();
    void changedStatusIndicator();

public slots:
    // Brings the view state (scale, centring, scene menu, page, titles) up
    // to date with the document.
    void onExtraRefreshTimerTimeout();

protected:
    static void setConnectionIndicator(const QString &path);
    // The members made at initialisation: the device tree, the scenes root
    // and the project record.
    void createContents();
    void deleteContents();
    void showOpenFailure(const QString &path, const QString &why);
    // A control just built on the current panel, bound to this document, in
    // edit mode and shown; null stays null.
    CControl *adoptDroppedControl(CControl *control);
    // Empties the scenes. Deleting a control's QML items lets QML call back
    // (a closing editor deselects), so for the length of the clear nothing
    // is shown as current and no selection walks the tree.
    void clearScenes();

    HRoot *m_pRootNode = nullptr;
    CComposite *m_pScenes = nullptr;
    MProject *m_pProject = nullptr;
    CCanvas *m_pCanvasSettings = nullptr;
    CComposite *m_pCurrentPanel = nullptr;
    WDelegate *m_pDelegate = nullptr;
    CDocumentView *m_pView = nullptr;
    float m_scale = 1.0f;
    QString m_filePath;
    QString m_designFilePath;
    QString m_fileVersion;
    bool m_isModified = false;
    // A canvas fresh from a template has no file of its own to send.
    bool m_isUntitled = false;
    bool m_isClearing = false;
};

// The document's design import: a document that already holds a design file
// makes it a reload into the existing tree, and the reader fills its project.
bool importDesignFile(HNode *pRoot, const QString &filePath, CDocument *pDocument,
                      QString *pError = nullptr);
