/*
 * Declares the Dante card node, which adds port labels and card pins to the common audio card and
 * overrides loading, reloading and palette building to use them.
 */
#pragma once
#include "HAudioIO.h"

// A network-audio card with its port labels and card pins.
class HDante : public HAudioIO
{
    Q_OBJECT
public:
    HDante(); // for the meta-type system only
    HDante(const QString &cardType, int direction);
    ~HDante() override;

    void setAttributes(const QXmlAttributes &attributes) override;
    void copyFrom(HNode *pOther) override;
    void dump() override;
    QString portLabel(int i) const override;
    int cardPinAt(int i) const override;
    QString getPath(const QString &controlName) override;
    void setParentNode(HComposite *pParent) override;
    int portIndexOf(const QString &label) const override;
    void buildModel(QStandardItemModel *pModel) override;
    void buildPaletteEntries(QStandardItem *pNodeItem, int kind) override;
    bool offersPaletteEntries(int kind) const override;
    // Bounds the palette rows and the dump, so an override changes both.
    virtual int portLabelCount() const;
    virtual int cardPinCount() const;

private:
    // In file order; the position is the port index.
    QStringList m_dantePortLabels;
    // In file order, with 0 for a pin that could not be read.
    QList<qint32> m_cardPins;
};
