#include "CControl.h"

CControl::CControl() = default;

CControl::~CControl() = default;

void CControl::setType(const QString &kind)
{
    m_kind = kind;
    if (kind == QLatin1String("Scene"))
        m_type = QStringLiteral("Panels");
    else if (kind == QLatin1String("Panel"))
        m_type = QStringLiteral("Controls");
}

QRectF CControl::bounds() const
{
    return QRectF();
}

void CControl::setVisible(bool) {}
void CControl::setEditMode(bool) {}
void CControl::scaleBy(float, double, bool) {}

bool CControl::centerHorizontally(const QString &, float)
{
    return false;
}

void CControl::reloadImages() {}

void CControl::setModel(MModel *model)
{
    m_pModel = model;
}
