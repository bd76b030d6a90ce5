#pragma once

// A command of the tests' own: counts its runs, knows when it is deleted and
// takes the undo mode a test gives it, once constructed or while running.

#include "BCommand.h"

#include <QSet>
#include <QString>

class RecordedCommand : public BCommand
{
public:
    explicit RecordedCommand(const QString &text, int mode = Record,
                             QSet<QString> *deleted = nullptr)
        : BCommand(mode)
        , m_text(text)
        , m_pDeleted(deleted)
    {
    }
    ~RecordedCommand() override
    {
        if (m_pDeleted)
            m_pDeleted->insert(m_text);
    }
    void execute() override
    {
        BCommand::execute();
        ++runs;
        if (modeWhenRun >= 0)
            m_undoMode = modeWhenRun;
    }
    void unexecute() override
    {
        BCommand::unexecute();
        ++undos;
    }
    QString description() const override { return m_text; }

    int runs = 0;
    int undos = 0;
    int modeWhenRun = -1;

private:
    QString m_text;
    QSet<QString> *m_pDeleted;
};
