#include "MProject.h"

MProject::MProject()
{
    clear();
}

MProject::~MProject() = default;

void MProject::clear()
{
    m_facilityName = QStringLiteral("SITE NAME");
}
