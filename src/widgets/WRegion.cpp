/*
 * A press inside the polygon starts a single-shot timer, and its timeout asks the document to jump
 * to the stored path; a further press during the wait restarts it.
 */
#include "WRegion.h"

#include "CDocument.h"

WRegion::WRegion(QQuickItem *parent)
    : WPolygon(parent)
{
    m_jumpTimer.setInterval(JumpDelayMs);
    m_jumpTimer.setSingleShot(true);
    connect(&m_jumpTimer, &QTimer::timeout, this, &WRegion::onJumpTimerTimeout);
}

WRegion::~WRegion() = default;

void WRegion::replacePathPrefix(const QString &oldPrefix, const QString &newPrefix)
{
    replacePathSegmentPrefix(m_path, oldPrefix, newPrefix);
}

bool WRegion::outputPressed(float x, float y)
{
    const QPointF p = zoneToShape(x, y);
    if (!containsPoint(float(p.x()), float(p.y())))
        return false;
    // The jump waits until the press has been handled.
    m_jumpTimer.start();
    return true;
}

void WRegion::onJumpTimerTimeout()
{
    // Looked up at timeout, so without a document the jump is dropped.
    if (CDocument *model = controlModel())
        model->jumpToPanel(m_path);
}
