/*
 * Implements the status row's construction and its sort comparison.
 */
#include "DeviceStatusInterfaceFeatureDisplayObject.h"

DeviceStatusInterfaceFeatureDisplayObject::DeviceStatusInterfaceFeatureDisplayObject(
    QObject *parent)
    : QObject(parent)
{
}

DeviceStatusInterfaceFeatureDisplayObject::~DeviceStatusInterfaceFeatureDisplayObject() = default;

bool DeviceStatusInterfaceFeatureDisplayObject::lessThanByOrder(
    const DeviceStatusInterfaceFeatureDisplayObject *pLeft,
    const DeviceStatusInterfaceFeatureDisplayObject *pRight)
{
    // Compares order alone; rows of equal order are ties, left to the sort to settle.
    return pLeft->order() < pRight->order();
}
