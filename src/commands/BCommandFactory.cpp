/*
 * Turns a numeric command id into a new command object by searching a constant table that pairs
 * each id with a function making one class. create() returns the object as a BCommand pointer, so
 * callers need no concrete class. Adding a command takes its header and a row in kRows; nothing
 * registers itself at run time.
 */
#include "BCommandFactory.h"

#include "BAlignBottomCommand.h"
#include "BAlignHCenterCommand.h"
#include "BAlignLeftCommand.h"
#include "BAlignRightCommand.h"
#include "BAlignTopCommand.h"
#include "BAlignVCenterCommand.h"
#include "BDropControlCommand.h"
#include "BDropLinkCommand.h"
#include "BDropPanelCommand.h"
#include "BDropSiteCommand.h"
#include "BEditCopyCommand.h"
#include "BEditCutCommand.h"
#include "BEditDeleteCommand.h"
#include "BEditPasteCommand.h"
#include "BEditPropCommand.h"
#include "BEditRedoCommand.h"
#include "BEditUndoCommand.h"
#include "BLayoutBackCommand.h"
#include "BLayoutBackwardCommand.h"
#include "BLayoutForwardCommand.h"
#include "BLayoutFrontCommand.h"
#include "BLayoutSpaceAcrossCommand.h"
#include "BLayoutSpaceDownCommand.h"
#include "BToolDeleteVertexCommand.h"
#include "BToolDragCommand.h"
#include "BToolInsertVertexCommand.h"
#include "BToolNudgeCommand.h"
#include "BToolReshapeCommand.h"
#include "BToolResizeCommand.h"
#include "BToolSelectCommand.h"

namespace {

// Holds a plain function pointer, so the table is a compile-time constant and no command exists
// until its function is called.
struct Row
{
    int id;
    BCommand *(*make)();
};

// Gives each class a function of the same signature, since the address of a constructor cannot be
// taken. T needs a default constructor and must derive from BCommand.
template<class T>
BCommand *make()
{
    return new T();
}

// One row per command class; an id without a row is not made.
constexpr Row kRows[] = {
    {BCommand::ToolSelect, &make<BToolSelectCommand>},
    {BCommand::ToolDrag, &make<BToolDragCommand>},
    {BCommand::ToolResize, &make<BToolResizeCommand>},
    {BCommand::ToolReshape, &make<BToolReshapeCommand>},
    {BCommand::ToolDeleteVertex, &make<BToolDeleteVertexCommand>},
    {BCommand::ToolInsertVertex, &make<BToolInsertVertexCommand>},
    {BCommand::ToolNudge, &make<BToolNudgeCommand>},
    {BCommand::EditUndo, &make<BEditUndoCommand>},
    {BCommand::EditRedo, &make<BEditRedoCommand>},
    {BCommand::EditCut, &make<BEditCutCommand>},
    {BCommand::EditCopy, &make<BEditCopyCommand>},
    {BCommand::EditPaste, &make<BEditPasteCommand>},
    {BCommand::EditDelete, &make<BEditDeleteCommand>},
    {BCommand::EditProperty, &make<BEditPropCommand>},
    {BCommand::DropControl, &make<BDropControlCommand>},
    {BCommand::DropPanel, &make<BDropPanelCommand>},
    {BCommand::DropSite, &make<BDropSiteCommand>},
    {BCommand::DropLink, &make<BDropLinkCommand>},
    {BCommand::LayoutFront, &make<BLayoutFrontCommand>},
    {BCommand::LayoutForward, &make<BLayoutForwardCommand>},
    {BCommand::LayoutBack, &make<BLayoutBackCommand>},
    {BCommand::LayoutBackward, &make<BLayoutBackwardCommand>},
    {BCommand::AlignLeft, &make<BAlignLeftCommand>},
    {BCommand::AlignRight, &make<BAlignRightCommand>},
    {BCommand::AlignTop, &make<BAlignTopCommand>},
    {BCommand::AlignBottom, &make<BAlignBottomCommand>},
    {BCommand::AlignHCenter, &make<BAlignHCenterCommand>},
    {BCommand::AlignVCenter, &make<BAlignVCenterCommand>},
    {BCommand::LayoutSpaceAcross, &make<BLayoutSpaceAcrossCommand>},
    {BCommand::LayoutSpaceDown, &make<BLayoutSpaceDownCommand>},
};

} // namespace

// The static local is built at the first call and lives until the program ends; callers must not
// delete it.
BCommandFactory *BCommandFactory::instance()
{
    static BCommandFactory factory;
    return &factory;
}

// The id AlignTop, for example, reaches the row for BAlignTopCommand and yields a fresh object in
// StateNew. The first matching row wins, so an id listed twice would hide its second row.
BCommand *BCommandFactory::create(int commandId) const
{
    for (const Row &row : kRows) {
        if (row.id == commandId)
            return row.make();
    }
    return nullptr;
}
