#pragma once
#include <QList>

class IInterface;

// The model's list of chassis transports, without duplicates. It owns none
// of them: each belongs to its chassis.
class IComposite
{
public:
    IComposite();
    virtual ~IComposite();

    // With closeMembers false only the list is emptied.
    void clear(bool closeMembers);
    void add(IInterface *transport);
    int count() const { return m_members.size(); }

private:
    QList<IInterface *> m_members;
};
