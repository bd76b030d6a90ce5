/*
 * Turns a pending palette entry into a filled one, at most once, by having its node build the
 * rows.
 */
#include "HPaletteEntry.h"

#include "HNode.h"

HPaletteEntry::HPaletteEntry(HNode *pNode, int kind, bool hasRows)
    : m_pNode(pNode)
    , m_kind(kind)
    , m_hasRows(hasRows)
{
}

bool HPaletteEntry::fill()
{
    if (!m_pending)
        return false;
    // Cleared before building, so a nested call returns at once and the rows are not made twice.
    m_pending = false;
    HNode *pNode = m_pNode.data();
    m_pNode.clear();
    if (!pNode)
        return false;
    pNode->buildPaletteEntries(this, m_kind);
    return rowCount() > 0;
}
