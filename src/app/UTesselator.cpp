/*
 * Creates the instance on first use; after its deletion, instance() makes another.
 */
#include "UTesselator.h"

UTesselator *UTesselator::s_pInstance = nullptr;

UTesselator *UTesselator::instance()
{
    if (!s_pInstance)
        s_pInstance = new UTesselator();
    return s_pInstance;
}

UTesselator::~UTesselator()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}
