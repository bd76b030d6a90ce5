#include "BCommandFactory.h"

#include "BToolSelectCommand.h"

BCommandFactory *BCommandFactory::instance()
{
    static BCommandFactory factory;
    return &factory;
}

BCommand *BCommandFactory::create(int commandId) const
{
    switch (commandId) {
    case BCommand::ToolSelect:
        return new BToolSelectCommand();
    default:
        return nullptr;
    }
}
