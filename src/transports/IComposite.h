#pragma once
#include "IInterface.h"

#include <QList>

// The model's list of chassis transports, without duplicates, addressed as one
// transport. It owns none of them unless clear(true) is asked to delete them.
class IComposite : public IInterface
{
    Q_OBJECT
public:
    IComposite();
    ~IComposite() override;

    bool open() override;
    bool close() override;
    void ensureOpen() override;
    void forceClose() override;
    void emitState() override;
    void dump() override;
    void notifyProtocol() override;

    // With deleteMembers each member is closed and deleted first.
    void clear(bool deleteMembers);
    void add(IInterface *transport);
    int count() const { return m_members.size(); }
    int connectedCount() const;

private:
    template<typename Op>
    void forEachMember(Op op) const;

    QList<IInterface *> m_members;
};
