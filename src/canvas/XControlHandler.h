#pragma once
#include "XmlHandler.h"

#include <QSet>

class CCanvas;
class CComposite;
class CControl;
class HChassis;
class HNode;
class HRoot;
class MProject;

// Reads control-panel XML (saved panel files, panel and control templates,
// clipboard data) into the canvas model: scenes, panels and controls with
// their widgets and binding attributes, device-tree bindings, connections,
// canvas settings, project texts and the file version.
class XControlHandler : public XmlHandler
{
public:
    XControlHandler();
    ~XControlHandler() override;

    void setDeviceRoot(HRoot *root) { m_pRoot = root; }
    void setTemplateNode(HNode *node) { m_pTemplateNode = node; }
    void setTarget(CComposite *target) { m_pTarget = target; }
    void setNameFilter(const QString &name) { m_nameFilter = name; }
    void setProject(MProject *project) { m_pProject = project; }
    void setCanvas(CCanvas *canvas) { m_pCanvas = canvas; }
    // Clipboard data is anyone's: a paste reads the controls of its Controls
    // elements and nothing else (no scenes, connections, project or canvas).
    void setControlsOnly(bool only) { m_controlsOnly = only; }

    // The "fileVersion" text of the last document read; empty when it had none.
    QString fileVersion() const { return m_fileVersion; }

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    bool processingInstruction(const QString &target, const QString &data) override;
    bool fatalError(const QXmlParseException &exception) override;

    // Blanks survive as they are; tabs and line breaks are trimmed at the
    // ends and each inner run becomes one blank.
    static QString normalise(const QString &text);
    // The chassis that a connection name names: "Chassis|||n" by number,
    // any other name by label.
    static HNode *findChassis(HRoot *root, const QString &name);

private:
    void enterSection(const QString &name);
    void leaveSection();
    void dispatch(const QString &text, const QString &element, const QString &group);
    void blockStep(const QString &element, const QString &text);
    void bindControl(const QString &connection);
    void readControlId(const QString &text);
    HNode *boundNode(HNode *chassis);

    HRoot *m_pRoot = nullptr;
    HNode *m_pTemplateNode = nullptr;
    CComposite *m_pTarget = nullptr;
    QString m_nameFilter;
    MProject *m_pProject = nullptr;
    CCanvas *m_pCanvas = nullptr;
    bool m_controlsOnly = false;
    CControl *m_pActiveControl = nullptr;
    HChassis *m_pChassis = nullptr;
    CComposite *m_pScene = nullptr;
    CComposite *m_pPanel = nullptr;
    QString m_propertyName;
    QString m_blockLabel;
    qint32 m_nodeNumber = -1;
    QString m_nodeCategory;
    QString m_fileVersion;
    // Character data of the open element, handed on once at its end tag, so
    // a text the parser reports in pieces arrives whole.
    QString m_text;
    // Depth of a Scene or Panel met out of place; it is skipped with all it holds.
    int m_skipDepth = 0;
    // Control ids read so far in this file.
    QSet<quint32> m_idsRead;
};
