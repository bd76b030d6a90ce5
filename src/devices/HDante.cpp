#include "HDante.h"

HDante::HDante()
    : HDante(QString(), 0)
{
}

HDante::HDante(const QString &cardType, int direction)
    : HAudioIO(cardType, direction)
{
    m_ioCategory = tr("Dante I/O");
}

HDante::~HDante() = default;
