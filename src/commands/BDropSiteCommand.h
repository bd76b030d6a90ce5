#pragma once
#include "BCommand.h"

#include <QPointer>
#include <QString>

class HNode;
class WWidget;

// A parameter-set entry dropped onto a drop site of a template panel: the
// new control fills the site, replacing what it held. The command owns the
// new control while undone and the replaced one while done.
class BDropSiteCommand : public BCommand
{
public:
    BDropSiteCommand();
    ~BDropSiteCommand() override;

    void execute() override;
    void unexecute() override;
    void captureContext() override;
    QString name() const override;
    int commandId() const override;

    CControl *createdControl() const { return m_pCreated; }
    CControl *replacedControl() const { return m_pReplaced; }

private:
    CControl *m_pCreated = nullptr;
    CControl *m_pReplaced = nullptr;
    QPointer<WWidget> m_pSite;
    HNode *m_pNode = nullptr;
    QString m_text;
};
