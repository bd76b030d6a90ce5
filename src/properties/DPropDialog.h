#pragma once
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

#include "WWidget.h"

class QLineEdit;

// Base of the property panels in the "Properties" tab. A panel edits the one
// selected control's widget: it reads the widget by property id and makes
// every write one undoable property edit. It carries the fields most panels
// share, found in the panel's form by object name (a form without one simply
// has no such field), the colour picker and the image file chooser.
//
// A panel declares its form's fields as a table (setFields); one load fills
// them and one connect writes each back, so a panel keeps code only for the
// rules between its fields.
//
// Showing a panel loads every field (loadFields), then connects the form
// (connectFields) the first time only, so loading writes nothing and one
// user action writes once however often the tab is left and entered again.
class DPropDialog : public QWidget
{
    Q_OBJECT
public:
    // How a field shows its property and what it writes back.
    enum class FieldKind {
        Text,       // line edit or spin box: the text as typed, once editing ends
        Number,     // masked line edit: the whole number, written without the mask's blanks
        Integer,    // spin box or list of numbers: written as an int
        Decimal,    // list of numbers: written as a float
        ComboText,  // list: the entry's text
        ComboIndex, // list: the entry's index
        Percent,    // slider of hundredths
        Check,      // check box: true for any state but unchecked
        RadioPair,  // the first button stands for 0, the second (button) for other
        Colour,     // swatch label; its button runs the colour picker
        Image,      // line edit; its button runs the image file chooser
        PanelPath,  // line edit; its button runs the panel select dialog
    };
    struct Field
    {
        const char *name; // the field's object name in the form
        PropertyId id;
        FieldKind kind;
        const char *button = nullptr;
        // False refuses the edit: nothing is written.
        std::function<bool()> accept = {};
        // Runs after each write with what the field showed.
        std::function<void(const QVariant &shown)> after = {};
        int other = 0;
    };
    // The shared fields, for the panels' tables.
    static const Field AlignField;
    static const Field BorderWidthField;
    static const Field BorderField;
    static const Field FillColourField;
    static const Field BorderColourField;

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
    void loadAlignment() { loadField(AlignField.name); }
    void loadBorderWidth() { loadField(BorderWidthField.name); }
    void loadBorder() { loadField(BorderField.name); }
    void loadColours();

    // The chosen image file, or the current value when the chooser is cancelled.
    QString chooseImageFile(const QString &current);

public slots:
    void xPosChanged();
    void yPosChanged();
    void widthChanged();
    void heightChanged();
    void alignChanged(const QString &text) { writeValue(AlignField.name, text); }
    void fieldColorSet() { writeField(FillColourField.name); }
    void borderColorSet() { writeField(BorderColourField.name); }
    void borderWidthChanged(const QString &text) { writeValue(BorderWidthField.name, text); }
    void borderSet(int state);

protected:
    void showEvent(QShowEvent *event) override;

    // Fills every field from the widget, then sets what depends on the values.
    virtual void loadFields() { loadTable(); }
    // Connects the form's signals; called once per panel.
    virtual void connectFields() { connectTable(); }

    // The panel's fields in the order they load; the geometry comes first
    // without being named. Without a table a panel has the shared fields.
    void setFields(std::vector<Field> fields);
    void loadTable();
    void connectTable();
    // Connects the shared fields the form has.
    void connectShared();

    // As the user ends an edit of the field, or presses its button.
    void writeField(const char *name);
    // As the field's signal reports the value it shows.
    void writeValue(const char *name, const QVariant &shown);
    void loadField(const char *name);

    // The display-mode list: the mode chosen is kept in *mode, then the rule runs.
    static Field modeField(QString *mode, std::function<void()> rule);
    // Text mode edits the text, any other the image fields.
    static void applyTextMode(const QString &mode, QWidget *text,
                              std::initializer_list<QWidget *> images);
    // A control that spans the canvas: its x and width are not edited.
    void hideXAndWidth();

    // Shows a colour in a swatch label.
    static void paintSwatch(QWidget *swatch, const QColor &color);
    // Asks for a colour for the id and writes it; false when cancelled.
    bool chooseColour(PropertyId id);
    // Asks for the target panel in the panel select dialog and writes its
    // path to the id; the field then shows the path the widget keeps.
    void choosePanelPath(PropertyId id, QLineEdit *pathEdit);

private:
    static const std::vector<Field> &geometryFields();
    static const std::vector<Field> &sharedFields();
    static std::vector<Field> withGeometry(std::vector<Field> fields);
    // What the field shows, as its signal would report it.
    static QVariant shownBy(const Field &field, QWidget *editor);
    const Field *fieldNamed(const char *name) const;
    void load(const Field &field);
    void connectField(const Field &field);
    void write(const Field &field, const QVariant &shown);
    void writeGeometry(const char *name);

    QPointer<WWidget> m_pTarget;
    std::vector<Field> m_fields;
    bool m_connected = false;
};
