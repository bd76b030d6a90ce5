#pragma once

class BCommand;

// Makes editing commands by their numeric id from one table of
// constructors; it holds no state.
class BCommandFactory
{
public:
    static BCommandFactory *instance();

    // A new command, owned by the caller, or null for an id the table lacks.
    BCommand *create(int commandId) const;

private:
    BCommandFactory() = default;
};
