/*
 * Moves the selected controls to a common edge or centre line, or spaces their centres evenly, and
 * can put them back. activate() collects the selection into m_group and records its rectangles
 * before anything moves, then submits the command. The processor calls execute(), where a derived
 * class picks alignEdges(), centre() or distribute(); these work from the current bounds, so a
 * redo calculates the offsets again. unexecute() relies on the saved rectangles instead.
 */
#include "BAlignCommand.h"

#include "CDocument.h"

#include <QGuiApplication>

namespace {
BAlignCommand::ModifierSource s_modifierSource = nullptr;
} // namespace

void BAlignCommand::setModifierSource(ModifierSource source)
{
    s_modifierSource = source;
}

Qt::KeyboardModifiers BAlignCommand::keyboardModifiers()
{
    return s_modifierSource ? s_modifierSource() : QGuiApplication::keyboardModifiers();
}

BAlignCommand::BAlignCommand(int alignment)
    : BCommand(Record)
    , m_alignment(alignment)
{
    m_group.setNonOwning(true);
}

void BAlignCommand::activate(int)
{
    // Without a current panel nothing is saved, and undo cannot restore.
    if (gatherSelection(m_group) && m_pModel->currentPanel())
        m_pModel->currentPanel()->savePositions(&m_group, m_savedRects);
    // Has to stay the last statement: with an empty group it deletes this object, and otherwise
    // the processor runs the command at once.
    submitOrDiscard(m_group.count() > 0);
}

void BAlignCommand::execute()
{
    BCommand::execute();
}

void BAlignCommand::unexecute()
{
    BCommand::unexecute();
    restorePositions();
}

// Pairs controls and rectangles by index and moves each control by the difference of the top-left
// corners, so sizes stay as they are. With no saved rectangles nothing moves.
void BAlignCommand::restorePositions()
{
    const QList<CControl *> &controls = m_group.children();
    for (int i = 0; i < controls.size() && i < m_savedRects.size(); ++i)
        controls.at(i)->moveBy(m_savedRects.at(i).topLeft() - controls.at(i)->bounds().topLeft());
}

// For c at x 10, width 20 and t at x 0, width 100, AlignRight gives 100 - 30 = 70 and AlignHCenter
// gives 50 - 20 = 30. A combined flag, such as the constructor's default, matches no case and
// moves nothing.
QPointF BAlignCommand::offsetTo(const QRectF &c, const QRectF &t) const
{
    switch (m_alignment) {
    case Qt::AlignLeft:
        return QPointF(t.x() - c.x(), 0);
    case Qt::AlignRight:
        return QPointF((t.x() + t.width()) - (c.x() + c.width()), 0);
    case Qt::AlignHCenter:
        return QPointF((t.x() + t.width() * 0.5) - (c.x() + c.width() * 0.5), 0);
    case Qt::AlignTop:
        return QPointF(0, t.y() - c.y());
    case Qt::AlignBottom:
        return QPointF(0, (t.y() + t.height()) - (c.y() + c.height()));
    case Qt::AlignVCenter:
        return QPointF(0, (t.y() + t.height() * 0.5) - (c.y() + c.height() * 0.5));
    default:
        return QPointF(0, 0);
    }
}

void BAlignCommand::alignToRect(const QRectF &target)
{
    for (CControl *control : m_group.children())
        control->moveBy(offsetTo(control->bounds(), target));
}

void BAlignCommand::alignGroupToRect(const QRectF &target)
{
    m_group.moveBy(offsetTo(m_group.bounds(), target));
}

void BAlignCommand::alignEdges()
{
    BCommand::execute();
    alignToRect(m_group.bounds());
}

void BAlignCommand::centre()
{
    // Only the first run sees StateNew, because BCommand::execute() below sets StateDone; calling
    // that earlier would lose the keys.
    if (m_state == StateNew)
        m_modifiers = int(keyboardModifiers());
    if (m_modifiers & Qt::ShiftModifier) {
        QObject *view = m_pModel ? m_pModel->qmlView() : nullptr;
        if (view) {
            alignGroupToRect(QRectF(0, 0, view->property("width").toDouble(),
                                    view->property("height").toDouble()));
        }
    } else {
        alignToRect(m_group.bounds());
    }
    BCommand::execute();
}

void BAlignCommand::distribute(bool horizontal)
{
    BCommand::execute();
    QList<CControl *> controls = m_group.children();
    // Without an inner control there is nothing to space, and a single control would make the
    // divisor count - 1 zero.
    if (controls.size() <= 2)
        return;
    auto centreOf = [horizontal](const CControl *control) {
        const QRectF b = control->bounds();
        return horizontal ? b.x() + b.width() * 0.5 : b.y() + b.height() * 0.5;
    };
    // Insertion sort on single-precision centres: equal ones keep the selection order.
    for (int i = 1; i < controls.size(); ++i) {
        for (int j = i;
             j > 0 && float(centreOf(controls.at(j))) < float(centreOf(controls.at(j - 1))); --j)
            controls.swapItemsAt(j, j - 1);
    }
    const int count = int(controls.size());
    // Centres 10, 20 and 70 give a step of 30: the outer two stay and the middle one moves by 20
    // to 40.
    const float step =
        float(centreOf(controls.last()) - centreOf(controls.first())) / float(count - 1);
    float position = float(centreOf(controls.first()));
    for (int i = 1; i < count - 1; ++i) {
        position += step;
        const double delta = double(position) - centreOf(controls.at(i));
        controls.at(i)->moveBy(horizontal ? QPointF(delta, 0) : QPointF(0, delta));
    }
}

QString BAlignCommand::name() const
{
    return QStringLiteral("Align???");
}

int BAlignCommand::commandId() const
{
    return NoCommand;
}
