#pragma once
#include "DModalDialog.h"

#include <memory>

class CComposite;
class QLineEdit;

namespace Ui {
class DTitleDialog;
}

// Asks for a new name of a scene or panel. A name one of the owner's
// siblings already has is refused with a warning after the dialog closed;
// the title then keeps the name the caller gave.
class DTitleDialog : public DModalDialog
{
    Q_OBJECT
public:
    DTitleDialog(QWidget *parent, CComposite *owner);
    ~DTitleDialog() override;

    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    QLineEdit *lineEdit() const;

public slots:
    void pass();
    void fail();

protected:
    void initDialog() override;

private:
    std::unique_ptr<Ui::DTitleDialog> m_pUi;
    QString m_title;
    CComposite *m_pOwner = nullptr;
};
