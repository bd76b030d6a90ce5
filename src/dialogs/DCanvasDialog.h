#pragma once
#include "DDeviceList.h"

#include <QDialog>

#include <memory>

class CCanvas;
class QComboBox;
class QDoubleValidator;

namespace Ui {
class DCanvasDialog;
}

// Chooses the target device of the panel set and the canvas settings that
// follow from it: diagonal, aspect, orientation, the shell's top and bottom
// rows, skin, accent and centring. Writes the canvas directly when accepted;
// the unit and the user-defined aspect are stored as soon as they change.
class DCanvasDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DCanvasDialog(QWidget *parent = nullptr);
    ~DCanvasDialog() override;

    // What the application installs in the canvas: sets the dialog up on the
    // canvas, runs it and answers whether it was accepted.
    static bool run(CCanvas *canvas);

    void setCanvas(CCanvas *canvas) { m_pCanvas = canvas; }
    void setupDialog();

public slots:
    void qualify();
    void finalize();
    void updateDevice(int index);
    void onCustomDeviceListButtonPressed();
    void updateAspectText(int index);

private slots:
    void onCenterCheckedChanged(int state);
    void onInchesRadioButtonToggled(bool isChecked);
    void onSizeEditTextChanged(const QString &text);

private:
    void loadUnits();
    void loadDeviceList();
    void fillAspects();
    void fillOrientation();
    void fillSlotCombo(QComboBox *combo);
    void fillSkins();
    void fillAccents();
    void setSizeText(float diagonal, bool editable);
    void selectNearestAspect(float ratio, bool enabled);
    bool slotHasToolbar(QComboBox *combo, const QString &propertyName, bool write);
    // The size text in inches: converted from centimetres when metric.
    QString sizeTextInInches() const;

    std::unique_ptr<Ui::DCanvasDialog> m_pUi;
    CCanvas *m_pCanvas = nullptr;
    DDeviceList::Records m_deviceRecords;
    int m_currentDeviceIndex = 0;
    QDoubleValidator *m_pInchesValidator = nullptr;
    QDoubleValidator *m_pCentimetreValidator = nullptr;
    bool m_metric = true;
};
