#pragma once
#include "BCommand.h"
#include "CComposite.h"

#include <QList>
#include <QRectF>

// Base of the alignment and distribution commands: gathers the selection,
// saves each control's rectangle at activation and restores those on undo.
class BAlignCommand : public BCommand
{
public:
    // Where the centring commands read the keys held; tests replace it.
    using ModifierSource = Qt::KeyboardModifiers (*)();
    static void setModifierSource(ModifierSource source);
    static Qt::KeyboardModifiers keyboardModifiers();

    explicit BAlignCommand(int alignment = Qt::AlignHCenter | Qt::AlignVCenter);

    void execute() override;
    void unexecute() override;
    void activate(int mode) override;
    QString name() const override;
    int commandId() const override;

    // Moves each control by its own offset to the target.
    void alignToRect(const QRectF &target);
    // Moves the group as one block, keeping the controls' arrangement.
    void alignGroupToRect(const QRectF &target);
    void restorePositions();

    int alignment() const { return m_alignment; }
    const CComposite &group() const { return m_group; }

protected:
    // Each control's edge onto the same edge of the selection's bounds.
    void alignEdges();
    // The offset that brings a rectangle to the target under the alignment.
    QPointF offsetTo(const QRectF &rect, const QRectF &target) const;
    // Centring: by the keys held at the first run, kept for every redo.
    void centre();
    // Distributing along x (horizontal) or y.
    void distribute(bool horizontal);

    CComposite m_group;
    int m_alignment;
    int m_modifiers = 0;
    QList<QRectF> m_savedRects;
};
