/*
 * Gathers the selection into a group, writes it as XML into a byte buffer and hands that to the
 * clipboard. The clipboard is touched last, so an early return leaves its content alone.
 * copyToClipboard() takes the group from its caller, which lets a derived command keep the
 * gathered controls after the copy.
 */
#include "BEditCopyCommand.h"

#include "BCommandProcessor.h"
#include "CComposite.h"
#include "CDocument.h"
#include "XmlWriter.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

BEditCopyCommand::BEditCopyCommand(int undoMode)
    : BCommand(undoMode)
{
}

void BEditCopyCommand::copyToClipboard(CComposite *group)
{
    if (!m_pModel || !group)
        return;
    if (!gatherSelection(*group))
        return;
    QByteArray bytes;
    bool written = false;
    {
        // The writer lives in its own block, so it is flushed and destroyed before the buffer it
        // points to is read.
        XmlWriter writer;
        writer.setEncoding(2);
        writer.setByteArray(&bytes);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("QVX"));
        writer.writeStartElement(QStringLiteral("Controls"));
        // Without a container name the group writes only its children.
        group->setControlType(QString());
        if (group->write(&writer)) {
            writer.writeEndElement(QStringLiteral("Controls"));
            writer.writeEndElement(QStringLiteral("QVX"));
            writer.flush();
            written = true;
        }
    }
    if (!written)
        return;
    auto *data = new QMimeData;
    data->setData(QLatin1String(BCommandProcessor::ClipboardFormat), bytes);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void BEditCopyCommand::activate(int)
{
    CComposite group;
    copyToClipboard(&group);
    submitOrDiscard(group.count() > 0);
}

QString BEditCopyCommand::name() const
{
    return QCoreApplication::translate("BEditCopyCommand", "Copy");
}

int BEditCopyCommand::commandId() const
{
    return EditCopy;
}
