#pragma once
#include <QDialog>

// Base of the form dialogs that are run to completion in one call and then
// asked for their result: doModal shows the dialog, lets the subclass fill it
// through initDialog while it is already visible, and runs it.
class DModalDialog : public QDialog
{
    Q_OBJECT
public:
    enum ModalStatus : qint32 {
        StatusFailed = 0,
        StatusPassed = 1,
        StatusOpen = 2,
    };

    explicit DModalDialog(QWidget *parent = nullptr);
    ~DModalDialog() override;

    // True exactly when the dialog was accepted; status is not consulted, as
    // a subclass may refuse accepted input and still close.
    virtual bool doModal();

    qint32 status() const { return m_status; }

protected:
    // Fills the form from the caller's inputs and connects its handlers.
    // Called once per run, so a dialog object serves a single run.
    virtual void initDialog();

    void setStatus(qint32 status) { m_status = status; }

private:
    qint32 m_status = StatusOpen;
};
