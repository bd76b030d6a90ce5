#include "CCanvas.h"

CCanvas::CCanvas() = default;

CCanvas::~CCanvas() = default;

void CCanvas::reset() {}

void CCanvas::refresh() {}

bool CCanvas::loadDesktop(QQuickView *)
{
    return false;
}
