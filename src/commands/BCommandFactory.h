#pragma once

class BCommand;

// Makes editing commands by their numeric id.
class BCommandFactory
{
public:
    static BCommandFactory *instance();

    // A new command, owned by the caller, or null for an id it does not make.
    BCommand *create(int commandId) const;

private:
    BCommandFactory() = default;
};
