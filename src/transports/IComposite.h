#pragma once
#include "IInterface.h"

#include <QList>
#include <QPointer>

// The model's list of chassis transports, without duplicates, addressed as one
// transport. It owns none of them unless clear(true) is asked to delete them;
// a member deleted by its device drops out of the list.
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
    int count() const;
    bool contains(const IInterface *transport) const;
    int connectedCount() const;

private:
    template<typename Op>
    void forEachMember(Op op) const;

    QList<QPointer<IInterface>> m_members;
};
