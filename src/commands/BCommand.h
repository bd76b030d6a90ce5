#pragma once
#include "CCommandIds.h"

#include <QPointF>
#include <QString>

class CComposite;
class CControl;
class CDocument;
class BDropSource;

// Base of the editing commands: remembers where it was made, does and undoes
// its work and tells the processor by its undo mode whether to record it.
// Commands are plain classes; the processor owns the ones handed to it.
class BCommand : public CCommandIds
{
public:
    enum CommandState : int {
        StateNew = 0,
        StateDone = 1,
        StateUndone = 2,
        StateCancelled = 3,
    };

    // What the processor does with a command after running it.
    enum UndoMode : int {
        Discard = 0,
        Record = 1,
        ClearHistory = 2,
    };

    explicit BCommand(int undoMode = Discard);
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

    // Hands the command to the command processor, which owns it from then on.
    static void submit(BCommand *command);

    void setModel(CDocument *model) { m_pModel = model; }
    void setModifiers(int modifiers) { m_modifiers = modifiers; }
    // The control a pointer gesture started on.
    void setControl(CControl *control) { m_pControl = control; }
    CControl *control() const { return m_pControl; }
    void setDropSource(BDropSource *source) { m_pDropSource = source; }
    BDropSource *dropSource() const { return m_pDropSource; }
    CDocument *model() const { return m_pModel; }
    bool isActive() const { return m_active; }
    int modifiers() const { return m_modifiers; }
    int undoMode() const { return m_undoMode; }
    int state() const { return m_state; }
    CComposite *panel() const { return m_pPanel; }
    QString sceneName() const { return m_sceneName; }

protected:
    // Shows the scene and panel the command was made on again.
    void returnToContext();
    // Hands the command to the processor when it has something to work on;
    // otherwise nobody else holds it, so it deletes itself.
    void submitOrDiscard(bool hasWork);
    // Deletes the controls a command holds while they are off the canvas.
    static void destroyControls(CComposite &group);
    // Gathers the selected controls of the panel shown into the group, which
    // does not own them; false without a model, a panel or a selection. A
    // control left selected on a panel the user cannot see is not gathered.
    bool gatherSelection(CComposite &group);
    // Takes the group's controls off the current panel, or puts them back.
    void takeOff(CComposite &group);
    void putBack(CComposite &group);
    // Top-left of the group's first control, where a move is measured.
    static QPointF firstTopLeft(const CComposite &group);
    // The view scale the snap grid follows; 1 without a model.
    float viewScale() const;
    // Tells the controllers that the selection's geometry changed.
    void notifyGeometry();

    int m_undoMode = Discard;
    int m_state = StateNew;
    bool m_active = false;
    int m_modifiers = 0;
    CDocument *m_pModel = nullptr;
    BDropSource *m_pDropSource = nullptr;
    CComposite *m_pPanel = nullptr;
    CControl *m_pControl = nullptr;
    QString m_sceneName;
};
