#pragma once
#include "HComposite.h"

class MModel;
class MProject;

// The one root of the device tree, owned by the model hub.
class HRoot : public HComposite
{
    Q_OBJECT
public:
    HRoot();
    ~HRoot() override;

    QString category() const override;
    // The palette: one row per device, then "Groups", "ParameterSets",
    // "RCGroups" and "ParameterSetLists".
    void buildModel(QStandardItemModel *pModel) override;
};

// Moves the model's first top-level row to the end when its text is text.
void moveFirstRowToEnd(QStandardItemModel *pModel, const QString &text);

// Reads a design-project file into the tree below pRoot; a model that already
// holds a design file makes it a reload into the existing tree. False when the
// file does not open, its version is refused or its XML is broken; then
// pErrorText, when given, receives the position and message of the first
// parse error.
bool importDesignFile(HNode *pRoot, const QString &filePath, MModel *pModel,
                      QString *pErrorText = nullptr);
// The same for the bytes of a design file.
bool importDesignContent(HNode *pRoot, const QByteArray &content, bool reload, MProject *pProject,
                         QString *pErrorText = nullptr);
