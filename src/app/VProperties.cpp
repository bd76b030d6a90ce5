/*
 * Swaps the panel shown in the frame; passing null only drops the old one, and the guarded pointer
 * clears itself.
 */
#include "VProperties.h"

VProperties::VProperties(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
}

void VProperties::setWidget(QWidget *widget)
{
    if (m_pWidget)
        m_pWidget->deleteLater();
    m_pWidget = widget;
    if (widget)
        widget->show();
}
