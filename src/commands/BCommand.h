#pragma once
#include <QPointF>
#include <QString>

class CComposite;
class CControl;
class MModel;
class BDropSource;

// Base of the editing commands: remembers where it was made, does and undoes
// its work and tells the processor by its undo mode whether to record it.
// Commands are plain classes; the processor owns the ones handed to it.
class BCommand
{
public:
    enum CommandId : int {
        NoCommand = 0,
        ToolSelect = 0x2000,
        ToolDrag = 0x2001,
        ToolResize = 0x2002,
        ToolReshape = 0x2003,
        ToolDeleteVertex = 0x2004,
        ToolInsertVertex = 0x2005,
        ToolNudge = 0x2006,
        EditUndo = 0x2100,
        EditRedo = 0x2101,
        EditCut = 0x2102,
        EditCopy = 0x2103,
        EditPaste = 0x2104,
        EditDelete = 0x2105,
        EditProperty = 0x2107,
        DropControl = 0x2200,
        DropPanel = 0x2201,
        DropSite = 0x2202,
        DropLink = 0x2203,
        LayoutFront = 0x2300,
        LayoutForward = 0x2301,
        LayoutBack = 0x2302,
        LayoutBackward = 0x2303,
        AlignLeft = 0x2304,
        AlignRight = 0x2305,
        AlignTop = 0x2306,
        AlignBottom = 0x2307,
        AlignHCenter = 0x2308,
        AlignVCenter = 0x2309,
        LayoutSpaceAcross = 0x230A,
        LayoutSpaceDown = 0x230B,
    };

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

    // Gesture phases, the values of Qt's gesture states.
    enum MousePhase : int {
        PhaseStarted = 1,
        PhaseUpdated = 2,
        PhaseFinished = 3,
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

    void setModel(MModel *model) { m_pModel = model; }
    void setModifiers(int modifiers) { m_modifiers = modifiers; }
    // The control a pointer gesture started on.
    void setControl(CControl *control) { m_pControl = control; }
    CControl *control() const { return m_pControl; }
    void setDropSource(BDropSource *source) { m_pDropSource = source; }
    BDropSource *dropSource() const { return m_pDropSource; }
    MModel *model() const { return m_pModel; }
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
    // Gathers the selected controls of the canvas into the group, which does
    // not own them; false without a model or a selection.
    bool gatherSelection(CComposite &group);
    // Takes the group's controls off the current panel, or puts them back.
    void takeOff(CComposite &group);
    void putBack(CComposite &group);
    // The pointer and key tools: the current panel's selected controls into
    // the group, which does not own them.
    void gatherPanelSelection(CComposite &group);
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
    MModel *m_pModel = nullptr;
    BDropSource *m_pDropSource = nullptr;
    CComposite *m_pPanel = nullptr;
    CControl *m_pControl = nullptr;
    QString m_sceneName;
};
