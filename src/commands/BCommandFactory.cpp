#include "BCommandFactory.h"

#include "BEditRedoCommand.h"
#include "BEditUndoCommand.h"
#include "BToolSelectCommand.h"

namespace {

struct Row
{
    int id;
    BCommand *(*make)();
};

template<class T>
BCommand *make()
{
    return new T();
}

// One row per command class; an id without a row is not made.
constexpr Row kRows[] = {
    {BCommand::ToolSelect, &make<BToolSelectCommand>},
    {BCommand::EditUndo, &make<BEditUndoCommand>},
    {BCommand::EditRedo, &make<BEditRedoCommand>},
};

} // namespace

BCommandFactory *BCommandFactory::instance()
{
    static BCommandFactory factory;
    return &factory;
}

BCommand *BCommandFactory::create(int commandId) const
{
    for (const Row &row : kRows) {
        if (row.id == commandId)
            return row.make();
    }
    return nullptr;
}
