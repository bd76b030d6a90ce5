#pragma once

// The panel file with a room tile, an active-combination label and a
// combination selector, opened in the running main window with the
// "Properties" tab in front, and the edits a user makes in their panels.

#include "app/properties/PanelsFixture.h"
#include "support/LineEditInput.h"

#include <QLineEdit>
#include <QTest>

namespace RoomPanels {

inline QString fixture()
{
    return QFINDTESTDATA("data/rooms.cpf");
}

using LineEditInput::typeInto;

// The geometry fields a panel spanning the canvas never shows.
inline bool hidesXAndWidth(QWidget *panel)
{
    for (const char *name : {"xposLabel", "m_pXPosEdit", "widthLabel", "m_pWidthEdit"}) {
        QWidget *w = panel->findChild<QWidget *>(QLatin1String(name));
        if (!w || w->isVisible())
            return false;
    }
    for (const char *name : {"m_pYPosEdit", "m_pHeightEdit", "m_pSideMarginEdit"}) {
        QWidget *w = panel->findChild<QWidget *>(QLatin1String(name));
        if (!w || !w->isVisible())
            return false;
    }
    return true;
}

} // namespace RoomPanels
