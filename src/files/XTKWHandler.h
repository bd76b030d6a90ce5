#pragma once
#include "UTextShare.h"
#include "XmlHandler.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>

class HNode;
class HNodeFactory;
class HParameterSetList;
class MProject;

// Reads a design-project file into the device tree: devices with their cards
// and blocks, the project information and the amplifier-proxy choice. On a
// reload it hands the data of each node read again to the node already in
// the tree and removes what the file no longer holds.
class XTKWHandler : public XmlHandler
{
    Q_DECLARE_TR_FUNCTIONS(XTKWHandler)
public:
    enum SectionKind {
        NoSection = 0,
        NodeSection = 1,
        ProjectInfoSection = 2,
        ListSection = 3,
    };

    XTKWHandler();
    ~XTKWHandler() override;

    void setRoot(HNode *pRoot) { m_pRoot = pRoot; }
    void setProject(MProject *pProject) { m_pProject = pProject; }
    void setReload(bool reload) { m_isReload = reload; }
    bool isReload() const { return m_isReload; }
    // The design file's raw bytes, kept for whoever needs the file as read.
    void setDesignContent(const QByteArray &content) { m_designContent = content; }
    const QByteArray &designContent() const { return m_designContent; }

    bool startDocument() override;
    bool endDocument() override;
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override;
    bool endElement(const QString &namespaceURI, const QString &localName,
                    const QString &qName) override;
    bool characters(const QString &text) override;
    bool processingInstruction(const QString &target, const QString &data) override;
    bool fatalError(const QXmlParseException &exception) override;

    // The amplifier-proxy settings store.

    SectionKind sectionKind() const { return m_sectionKind; }
    bool pcProxyOnly() const { return m_pcProxyOnly; }
    QString pcProxyIp() const { return m_pcProxyIp; }
    const QList<HNode *> &chassisList() const { return m_chassisList; }

private:
    bool processProjectInfo(const QString &name, const QXmlAttributes &attributes);
    bool processProperty(const QString &name, const QXmlAttributes &attributes);
    bool processListProperty(const QString &name, const QXmlAttributes &attributes);
    void processNode(const QXmlAttributes &attributes);
    void addActiveNode();
    void processGroup(const QXmlAttributes &attributes);
    void processRCGroup(const QXmlAttributes &attributes);
    void processParamSet(const QXmlAttributes &attributes);
    void processPanelList(const QXmlAttributes &attributes);
    bool activeChassisIsQrm() const;
    // Opens a definition's section and makes its node the current one.
    HNode *startDefinition(SectionKind kind, const QString &sectionElement, const QString &typeName,
                           const QXmlAttributes &attributes);
    HNode *findDefined(const char *category, const QXmlAttributes &attributes) const;

    void processProxySwitch(const QXmlAttributes &attributes);
    void processProxyAddress(const QXmlAttributes &attributes);
    void writeProxyNotice();
    void openSection(SectionKind kind, const QString &element);
    void resetSection();
    void pruneUnusedOnReload();
    // Drops the lookups below; they are made again at the next question.
    void dropLookups();
    // Deletes the node under construction when the reader still owns it.
    void dropCurrentNode();
    void setCurrentNode(HNode *pNode, bool owned);
    void replaceInLists(HNode *pOld, HNode *pNew);

    HNode *m_pRoot = nullptr;
    MProject *m_pProject = nullptr;
    HNodeFactory *m_pNodeFactory = nullptr;
    bool m_isReload = false;
    HNode *m_pCurrentNode = nullptr;
    bool m_currentNodeOwned = false;
    HNode *m_pActiveChassis = nullptr;
    HNode *m_pMainChassis = nullptr;
    HNode *m_pCurrentGroup = nullptr;
    HParameterSetList *m_pCurrentList = nullptr;
    SectionKind m_sectionKind = NoSection;
    bool m_inLogicView = false;
    bool m_pcProxyOnly = false;
    QString m_pcProxyIp;
    QList<HNode *> m_chassisList;
    bool m_proxyNoticeWritten = false;
    // The seen marks are cleared at the first "Nodes" section of a reload only.
    bool m_seenCleared = false;
    QByteArray m_designContent;
    // The texts the nodes read share, for this import.
    UTextShare m_texts;
    // Assignment entries name their groups, sets and lists by category and
    // id: one walk of the tree per category answers them all, instead of one
    // walk per entry. Dropped whenever a node is attached or pruned, or the
    // seen marks they filter by are cleared.
    mutable QHash<QString, QHash<QString, QPointer<HNode>>> m_definedById;
    // The labels of the parameter sets beside a list, by id; dropped with the above.
    QHash<HNode *, QHash<QString, QStringList>> m_setLabelsById;
};

// Reads a design-project file into the tree below pRoot, as a reload into the
// existing tree when reload is set. False when the file does not open, its
// version is refused or its XML is broken; pError then says which, and where.
bool importDesignFile(HNode *pRoot, const QString &filePath, bool reload, MProject *pProject,
                      QString *pError = nullptr);
// The same for the bytes of a design file; pErrorText receives "line L, column C: message"
// of the first parse error.
bool importDesignContent(HNode *pRoot, const QByteArray &content, bool reload, MProject *pProject,
                         QString *pErrorText = nullptr);
