/*
 * Passes each transport call on to the members of a list, so that a group can be handled like a
 * single transport. Most methods go through forEachMember, which walks a copy of the list and
 * skips members that have been deleted. The list holds guarded pointers, which turn null when
 * their object dies.
 */
#include "IComposite.h"

IComposite::IComposite() = default;

IComposite::~IComposite() = default;

template<typename Op>
void IComposite::forEachMember(Op op) const
{
    // A copy: a member's signal may make the model rebuild the list.
    const QList<QPointer<IInterface>> members = m_members;
    for (const QPointer<IInterface> &pMember : members) {
        // Tested at each turn, because the call on one member may delete a later one.
        if (pMember)
            op(pMember.data());
    }
}

bool IComposite::open()
{
    bool all = true;
    // The member's call stands left of the &&, so the rest are still opened after one fails. An
    // empty list gives true.
    forEachMember([&all](IInterface *pMember) { all = pMember->open() && all; });
    return all;
}

bool IComposite::close()
{
    bool all = true;
    forEachMember([&all](IInterface *pMember) { all = pMember->close() && all; });
    return all;
}

void IComposite::ensureOpen()
{
    forEachMember([](IInterface *pMember) { pMember->ensureOpen(); });
}

void IComposite::forceClose()
{
    forEachMember([](IInterface *pMember) { pMember->forceClose(); });
}

void IComposite::emitState()
{
    forEachMember([](IInterface *pMember) { pMember->emitState(); });
}

void IComposite::dump()
{
    forEachMember([](IInterface *pMember) { pMember->dump(); });
}

void IComposite::notifyProtocol()
{
    forEachMember([](IInterface *pMember) { pMember->notifyProtocol(); });
}

void IComposite::clear(bool deleteMembers)
{
    const QList<QPointer<IInterface>> members = m_members;
    // Emptied before any member is closed, so code that runs on a member's signal already finds an
    // empty list.
    m_members.clear();
    if (!deleteMembers)
        return;
    for (const QPointer<IInterface> &pMember : members) {
        if (!pMember)
            continue;
        pMember->close();
        // If closing already deleted the member, the pointer is null here and delete does nothing.
        delete pMember.data();
    }
}

void IComposite::add(IInterface *transport)
{
    // Null is ruled out first, since contains would match it against the entry of a deleted
    // member.
    if (transport && !contains(transport))
        m_members.append(transport);
}

bool IComposite::contains(const IInterface *transport) const
{
    for (const QPointer<IInterface> &pMember : m_members) {
        if (pMember.data() == transport)
            return true;
    }
    return false;
}

int IComposite::count() const
{
    int members = 0;
    // Counts living members, which can be fewer than the entries in the list.
    forEachMember([&members](IInterface *) { ++members; });
    return members;
}

int IComposite::connectedCount() const
{
    int connected = 0;
    forEachMember(
        [&connected](IInterface *pMember) { connected += pMember->isConnected() ? 1 : 0; });
    return connected;
}
