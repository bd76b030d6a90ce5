#pragma once
#include <QString>

class QWidget;
class WWidget;

// Makes the property panel of a widget's kind. The application installs
// create as the widgets' panel maker (WWidget::setPanelMaker), since the
// widgets may not name the panels themselves.
class DPropPanelMaker
{
public:
    // A new panel for the widget, with the parent and the widget as target;
    // null for a kind without a panel (text entry, drop site) or no widget.
    static QWidget *create(WWidget *widget, QWidget *parent);
    // Whether a widget key has a panel.
    static bool hasPanel(const QString &typeKey);
};
