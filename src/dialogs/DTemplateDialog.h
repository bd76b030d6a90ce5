#pragma once
#include "DModalDialog.h"

#include <memory>

class QListWidget;
class QListWidgetItem;

namespace Ui {
class DTemplateDialog;
}

// Lets the user pick a panel template of a folder by its name. The caller
// sets the folder (ending in "/") and the extension, runs it and, when it
// was accepted, reads folder + chosen name + extension from path.
class DTemplateDialog : public DModalDialog
{
    Q_OBJECT
public:
    explicit DTemplateDialog(QWidget *parent = nullptr);
    ~DTemplateDialog() override;

    void setPath(const QString &folder) { m_path = folder; }
    QString path() const { return m_path; }
    void setExtension(const QString &extension) { m_extension = extension; }
    QString extension() const { return m_extension; }
    QString chosenName() const { return m_chosenName; }
    QListWidget *fileList() const;

public slots:
    void pass();
    void fail();
    void itemDoubleClicked(QListWidgetItem *item);
    void itemClicked(QListWidgetItem *item);

protected:
    void initDialog() override;

private:
    std::unique_ptr<Ui::DTemplateDialog> m_pUi;
    QString m_path;
    QString m_chosenName;
    QString m_extension;
};
