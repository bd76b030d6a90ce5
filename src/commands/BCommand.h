#pragma once
#include <QPointF>
#include <QString>

class CComposite;
class CControl;
class MModel;
class MQmlInterface;

// Base of the editing commands: remembers where it was made, does and undoes
// its work and tells the processor by its undo mode whether to record it.
class BCommand
{
public:
    enum CommandId : int {
        NoCommand = 0,
        ToolSelect = 0x2000,
    };

    explicit BCommand(int undoMode = 0);
    virtual ~BCommand();

    virtual void execute();
    virtual void unexecute();
    virtual void captureContext();
    virtual void activate(int mode);
    virtual void mouseEvent(QPointF position, int handle, int commandId, int phase);
    virtual void keyEvent(int key, int modifiers, int commandId, bool autoRepeat, int phase);
    virtual void setActive(bool active);
    virtual void selectItem(CControl *control);
    virtual void reset();
    virtual QString description() const;
    virtual void dump() const;
    virtual QString name() const;
    virtual int commandId() const;

    void setModel(MModel *model) { m_pModel = model; }
    void setModifiers(int modifiers) { m_modifiers = modifiers; }
    void setControl(CControl *control) { m_pControl = control; }
    CControl *control() const { return m_pControl; }
    void setDropSource(MQmlInterface *source) { m_pDropSource = source; }
    MQmlInterface *dropSource() const { return m_pDropSource; }
    MModel *model() const { return m_pModel; }
    bool isActive() const { return m_active; }
    int undoMode() const { return m_undoMode; }
    int state() const { return m_state; }
    CComposite *panel() const { return m_pPanel; }
    QString sceneName() const { return m_sceneName; }

protected:
    int m_undoMode = 0;
    int m_state = 0;
    bool m_active = false;
    int m_modifiers = 0;
    MModel *m_pModel = nullptr;
    MQmlInterface *m_pDropSource = nullptr;
    CComposite *m_pPanel = nullptr;
    CControl *m_pControl = nullptr;
    QString m_sceneName;
};
