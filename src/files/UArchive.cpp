#include "UArchive.h"

UArchive *UArchive::s_pInstance = nullptr;

UArchive *UArchive::instance()
{
    if (!s_pInstance)
        s_pInstance = new UArchive();
    return s_pInstance;
}

UArchive::~UArchive()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}
