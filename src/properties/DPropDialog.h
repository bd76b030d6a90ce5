#pragma once
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "WWidget.h"

class QLineEdit;

// Base of the property panels in the "Properties" tab. A panel edits the one
// selected control's widget: it reads the widget by property id and makes
// every write one undoable property edit. It carries the fields most panels
// share, found in the panel's form by object name (a form without one simply
// has no such field), the colour picker and the image file chooser.
//
// Showing a panel loads every field (loadFields), then connects the form
// (connectFields) the first time only, so loading writes nothing and one
// user action writes once however often the tab is left and entered again.
class DPropDialog : public QWidget
{
    Q_OBJECT
public:
    DPropDialog(QWidget *parent, WWidget *target);
    ~DPropDialog() override;

    // Null once the widget is gone (its panel deleted, its drop undone).
    WWidget *target() const { return m_pTarget; }

    // Without the widget: an empty text, and nothing is written.
    QVariant getProperty(PropertyId id) const;
    QVariant getPropertyOn(WWidget *widget, PropertyId id) const;
    void setProperty(PropertyId id, const QVariant &value);
    void setPropertyOn(WWidget *widget, PropertyId id, const QVariant &value);

    void loadGeometry();
    void loadAlignment();
    void loadBorderWidth();
    void loadBorder();
    void loadColours();

    // The chosen image file, or the current value when the chooser is cancelled.
    QString chooseImageFile(const QString &current);

public slots:
    void xPosChanged();
    void yPosChanged();
    void widthChanged();
    void heightChanged();
    void alignChanged(const QString &text);
    void fieldColorSet();
    void borderColorSet();
    void borderWidthChanged(const QString &text);
    void borderSet(int state);

protected:
    void showEvent(QShowEvent *event) override;

    // Fills every field from the widget, then sets what depends on the values.
    virtual void loadFields() {}
    // Connects the form's signals to their slots; called once per panel.
    virtual void connectFields() {}

    // Connects the geometry edits, the colour buttons, the alignment and
    // border-width lists and the border box that the form has to the shared slots.
    void connectShared();

    // Shows a colour in a swatch label.
    static void paintSwatch(QWidget *swatch, const QColor &color);
    // Asks for a colour for the id and writes it; false when cancelled.
    bool chooseColour(PropertyId id);
    // Asks for the target panel in the panel select dialog and writes its
    // path to the id; the field then shows the path the widget keeps.
    void choosePanelPath(PropertyId id, QLineEdit *pathEdit);

private:
    void geometryChanged(PropertyId id);

    QPointer<WWidget> m_pTarget;
    bool m_connected = false;
};
