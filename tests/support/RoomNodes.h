#pragma once

// Device nodes for the room-combining widgets: a room that answers with a
// colour and the names of its companions, and a group that keeps its
// colours and selected combination, as the real nodes answer them.

#include "HNode.h"

#include <QStringList>

namespace WidgetTest {

class FakeRoom : public HNode
{
public:
    QString roomColor(int) const override { return color; }
    void roomsInCombo(int, QStringList &list) override { list = names; }
    void controlClicked() override { ++clicks; }

    QString color = QStringLiteral("lightgray");
    QStringList names;
    int clicks = 0;
};

class FakeGroup : public HNode
{
public:
    int selectedCombo() const override { return selected; }
    void setSelectedCombo(int index) override
    {
        if (keepsSelection)
            selected = index;
    }
    const QStringList &comboColorList() const override { return colors; }

    QStringList colors;
    int selected = 0;
    bool keepsSelection = true;
};

} // namespace WidgetTest

#include "support/QuickItems.h"

namespace WidgetTest {
using QuickItems::findItem;
} // namespace WidgetTest
