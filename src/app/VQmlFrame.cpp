#include "VQmlFrame.h"

#include "MQmlInterface.h"

#include <QQuickItem>
#include <QResizeEvent>
#include <QScreen>

VQmlFrame::VQmlFrame(QWindow *parent)
    : QQuickView(parent)
{
}

VQmlFrame::~VQmlFrame() = default;

void VQmlFrame::setModel(MModel *model)
{
    m_pModel = model;
    if (m_pInterface) {
        m_pInterface->setModel(model);
        m_pInterface->setFrame(this);
    }
}

float VQmlFrame::logicalDpi() const
{
    const QScreen *s = screen();
    return s ? float(s->logicalDotsPerInch()) : 72.0f;
}

void VQmlFrame::resizeEvent(QResizeEvent *event)
{
    if (QQuickItem *root = rootObject()) {
        root->setProperty("width", event->size().width());
        root->setProperty("height", event->size().height());
    }
}
