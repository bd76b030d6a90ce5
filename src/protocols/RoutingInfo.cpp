/*
 * Fills a plain registration record; its target pointer is held without ownership.
 */
#include "RoutingInfo.h"

RoutingInfo::RoutingInfo() = default;

RoutingInfo::RoutingInfo(int id, TTransform *pTarget, const QString &name)
    : m_nId(id)
    , m_pTarget(pTarget)
    , m_Name(name)
{
}

RoutingInfo::~RoutingInfo() = default;
