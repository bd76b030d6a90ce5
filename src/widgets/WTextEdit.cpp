/*
 * Keeps a displayed text, the device parameter behind it and the next linked widget in step. A
 * change on display arrives in onTextChanged, which sends it through the transform and protocol
 * and then hands it to the linked widget. Values from other widgets arrive in linkValue, which
 * displays them and passes them on. Both compare with m_currentText to spot a real change.
 */
#include "WTextEdit.h"

#include "PProtocol.h"
#include "TTransform.h"
#include "WidgetsLogging.h"
#include "XmlWriter.h"

WTextEdit::WTextEdit(QQuickItem *parent)
    : WWidget(parent)
{
}

WTextEdit::~WTextEdit() = default;

void WTextEdit::init(QObject *) {}

void WTextEdit::setCanvasItem(QQuickItem *) {}

bool WTextEdit::processAttribute(const QString &name, const QString &text)
{
    if (!m_pWidget)
        return false;
    return processRect(name, text) || processIdLink(name, text) || processFraction(name, text);
}

bool WTextEdit::saveXml(XmlWriter *writer)
{
    if (!writer)
        return false;
    writer->writeStartElement(m_typeKey);
    WWidget::saveXml(writer);
    writer->writeEndElement(m_typeKey);
    return true;
}

void WTextEdit::onTextChanged()
{
    qCDebug(lcWidgets).noquote() << "WTextEdit::onTextChanged: " + m_currentText;
    // A text applied from a link goes no further than the display.
    if (m_linkUpdate)
        return;
    const QString shown = m_pWidget ? rootProperty("text").toString() : QString();
    if (shown != m_currentText) {
        if (m_pTransform && m_pProtocol) {
            m_pTransform->setValueText(shown);
            m_pProtocol->sendValue(m_pTransform);
        }
        m_currentText = shown;
    }
    if (WWidget *linked = linkedWidget())
        linked->linkValue(this);
}

// Stores the text without sending it, so a later onTextChanged that finds the same text shown
// sends nothing either.
void WTextEdit::outputCurrentText(QString text)
{
    if (text != m_currentText)
        m_currentText = text;
    if (WWidget *linked = linkedWidget())
        linked->linkValue(this);
}

void WTextEdit::linkValue(WWidget *source)
{
    if (source == this || !m_pTransform)
        return;
    const QString shown = m_pTransform->displayText();
    if (shown == m_currentText)
        return;
    if (m_pWidget)
        applyLinked("text", shown);
    // Passes on the original source, not this widget, so that a ring of links ends at the check
    // above when it returns to its starter.
    if (WWidget *linked = linkedWidget())
        linked->linkValue(source);
}
