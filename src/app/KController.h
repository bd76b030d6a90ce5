#pragma once
#include "NotifyCode.h"

#include <QObject>
#include <QRect>

class MModel;
class QAction;
class QMouseEvent;
class QWidget;

// Controller type ids; a controller answers its own through typeId().
enum ControllerType : unsigned {
    ControllerBase = 0x1000, // KController and KComposite
    ControllerTree = 0x1002,
    ControllerQml = 0x1003,
    ControllerMain = 0x1004,
    ControllerProperties = 0x1005,
    ControllerTab = 0x1006,
};

// Keys of the main controller's actions; 0x300D and 0x300E are not assigned.
enum ActionId : unsigned {
    ActionOpenTKW = 0x3001,
    ActionOpen = 0x3002,
    ActionSave = 0x3003,
    ActionSaveAs = 0x3004,
    ActionNew = 0x3005,
    ActionExit = 0x3006,
    ActionUndo = 0x3007,
    ActionRedo = 0x3008,
    ActionGoOnline = 0x3009,
    ActionSendToMobile = 0x300A,
    ActionPanelSetup = 0x300B,
    ActionCanvasSetup = 0x300C,
    ActionAbout = 0x300F,
    ActionHelpTopics = 0x3010,
    ActionEditMode = 0x3011,
    ActionCut = 0x3012,
    ActionCopy = 0x3013,
    ActionPaste = 0x3014,
    ActionDelete = 0x3015,
    ActionUndoList = 0x3016,
    ActionUpdateIPAddresses = 0x3017,
};

// Base of everything between the model hub and a part of the desktop UI.
// Controllers never point at one another: they find each other by type id
// through the model and hear broadcast notification codes.
class KController : public QObject
{
    Q_OBJECT
public:
    KController();
    KController(QWidget *widget, MModel *model);
    ~KController() override;

    virtual void init();
    virtual void attachWindow();
    virtual void setGeometry(const QRect &rect);
    virtual void setEditEnabled(bool enabled);
    virtual void clear();
    virtual void build();
    virtual void setTitle(const QString &title);
    virtual void notify(NotifyCode code);
    virtual void itemDoubleClicked(QMouseEvent *event);
    virtual void add(KController *controller);
    virtual bool removeById(ControllerType type);
    virtual bool remove(KController *controller);
    virtual KController *findById(ControllerType type);
    virtual ControllerType typeId() const;
    virtual void setModel(MModel *model);
    virtual KController *self();
    virtual KController *reserved();
    virtual QAction *action(ActionId id) const;

    KController *findController(ControllerType type) const;
    void enableAction(ActionId id, bool enabled);
    void checkAction(ActionId id, bool checked);

    MModel *model() const { return m_pModel; }
    QWidget *widget() const { return m_pWidget; }
    KController *parentController() const { return m_pParentController; }
    void setParentController(KController *parent) { m_pParentController = parent; }

protected:
    MModel *m_pModel = nullptr;
    QWidget *m_pWidget = nullptr;
    KController *m_pParentController = nullptr;
};
