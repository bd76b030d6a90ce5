/*
 * Fills the palette model from the device tree and reads a design's XML into such a tree. The
 * palette gets its section rows first, then the devices, and the sections are then rotated to the
 * end. An import goes from file to bytes to a SAX parse, whose handler is given the root and
 * supplies the error text.
 */
#include "HRoot.h"
#include "DevicesLogging.h"
#include "MModel.h"
#include "XTKWHandler.h"

#include <QFile>
#include <QStandardItemModel>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

HRoot::HRoot() = default;

HRoot::~HRoot() = default;

QString HRoot::category() const
{
    return QStringLiteral("Root");
}

void HRoot::buildModel(QStandardItemModel *pModel)
{
    if (!pModel) {
        qCDebug(lcDevices) << "HRoot::buildModel - pModel not defined. Skipping addModelItems.";
        return;
    }
    const QStringList sections = {tr("Groups"), tr("ParameterSets"), tr("RCGroups"),
                                  tr("ParameterSetLists")};
    PaletteBuild build(pModel);
    for (const QString &section : sections)
        addCategoryItem(this, pModel, pModel->invisibleRootItem(), section);
    HComposite::buildModel(pModel);
    // The sections had to exist before the devices filled them; they are shown last.
    for (const QString &section : sections)
        moveFirstRowToEnd(pModel, section);
}

// Called once per section in creation order: A, B, x, y becomes B, x, y, A and then x, y, A, B. A
// first row with another text stays put.
void moveFirstRowToEnd(QStandardItemModel *pModel, const QString &text)
{
    if (!pModel || pModel->rowCount() == 0)
        return;
    const QStandardItem *pFirst = pModel->item(0);
    if (!pFirst || pFirst->text() != text)
        return;
    pModel->appendRow(pModel->takeRow(0));
}

bool importDesignFile(HNode *pRoot, const QString &filePath, MModel *pModel, QString *pErrorText)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A model that already has a design file path makes this a reload.
    const bool reload = pModel && !pModel->designFilePath().isEmpty();
    return importDesignContent(pRoot, file.readAll(), reload, pModel ? pModel->project() : nullptr,
                               pErrorText);
}

bool importDesignContent(HNode *pRoot, const QByteArray &content, bool reload, MProject *pProject,
                         QString *pErrorText)
{
    QXmlSimpleReader reader;
    QXmlInputSource source;
    XTKWHandler handler;
    handler.setReload(reload);
    handler.setDesignContent(content);
    // The reader gets the handler's form of the content, so setDesignContent() has to come first.
    source.setData(handler.designContent());
    handler.install(&reader);
    handler.setRoot(pRoot);
    handler.setProject(pProject);
    const bool parsed = reader.parse(&source, false);
    if (pErrorText)
        *pErrorText = handler.errorText();
    return parsed;
}
