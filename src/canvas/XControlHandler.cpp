/*
 * Turns the SAX events of a panel file into scenes, panels and controls, and passes project,
 * canvas and connection settings to the objects it holds. A start tag creates objects and may open
 * a section; the text gathered inside that section goes to dispatch when its element ends, routed
 * by the current property name and section. Objects built on the way are attached to their parent
 * at their start tag, so their contents arrive afterwards. Target, root, project and canvas are
 * each tested for null before use, so a reader without one drops just that part of the input.
 */
#include "XControlHandler.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "FilesLogging.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HRoot.h"
#include "MProject.h"
#include "UFileNumbers.h"

namespace {
const QString kControl = QStringLiteral("Control");
const QString kControls = QStringLiteral("Controls");
const QString kVersion = QStringLiteral("Version");
const QString kScene = QStringLiteral("Scene");
const QString kScenes = QStringLiteral("Scenes");
const QString kPanel = QStringLiteral("Panel");
const QString kPanels = QStringLiteral("Panels");
const QString kConnection = QStringLiteral("Connection");
const QString kConnections = QStringLiteral("Connections");
const QString kProject = QStringLiteral("Project");
const QString kCanvas = QStringLiteral("Canvas");
const QString kProperty = QStringLiteral("Property");
// These two are values of a Property's name attribute, not element names; they decide where
// dispatch sends the text below that Property.
const QString kWidget = QStringLiteral("widget");
const QString kAttributes = QStringLiteral("attributes");
const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
// Takes the place of a blank while simplified() runs, which would otherwise trim blanks and merge
// runs of them.
const QString kBlank = QStringLiteral("&sp;");

// Text that is no number or overflows, such as 3000000000, gives 0, which boundNode treats as
// having no number.
qint32 toInt(const QString &text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
} // namespace

XControlHandler::XControlHandler()
{
    // A connection read before any block text would look up, and if need be create, a block with
    // this label.
    m_blockLabel = QStringLiteral("uninitialized");
}

XControlHandler::~XControlHandler() = default;

QString XControlHandler::normalise(const QString &text)
{
    // Most texts hold no layout at all and come back as they are, uncopied.
    bool blank = false;
    bool onlyBlanks = true;
    bool layout = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ')) {
            blank = true;
        } else if (c.isSpace()) {
            layout = true;
            break;
        } else {
            onlyBlanks = false;
        }
    }
    // Line breaks and tabs are layout, blanks are content: a newline, two blanks, "a" and a
    // newline give two blanks and "a". Text of whitespace alone gives an empty string, which
    // endElement drops, so indentation between elements does not reach dispatch.
    if (!layout && !onlyBlanks && !(blank && text.contains(kBlank)))
        return text;
    const QString simplified = text.simplified();
    if (!text.contains(QLatin1Char(' ')) || simplified.isEmpty())
        return simplified;
    QString kept = text;
    kept.replace(QLatin1Char(' '), kBlank);
    kept = kept.simplified();
    kept.replace(kBlank, QStringLiteral(" "));
    return kept;
}

HNode *XControlHandler::findChassis(HRoot *root, const QString &name)
{
    return HBindingIndex::findChassis(root, name);
}

bool XControlHandler::startDocument()
{
    // Until a Panel opens, controls go straight into the target. A paste skips Scene and Panel
    // elements, so all its controls land there.
    m_pScene = m_pTarget;
    m_pPanel = m_pTarget;
    m_fileVersion.clear();
    m_inSection = false;
    m_sectionElement.clear();
    m_depth = 0;
    m_pActiveControl = nullptr;
    m_pChassis = nullptr;
    m_text.clear();
    m_skipDepth = 0;
    return true;
}

bool XControlHandler::endDocument()
{
    return true;
}

void XControlHandler::enterSection(const QString &name)
{
    m_inSection = true;
    m_sectionElement = name;
}

void XControlHandler::leaveSection()
{
    // Numbers the control refused are reported together once its section closes, in one warning
    // instead of one for each attribute.
    if (m_sectionElement == kControl && m_pActiveControl) {
        const QStringList refused = m_pActiveControl->takeRefusedNumbers();
        if (!refused.isEmpty())
            qCWarning(lcFiles).noquote()
                << QStringLiteral("Control \"%1\": %2 not usable; defaults kept.")
                       .arg(m_pActiveControl->name(), refused.join(QStringLiteral(", ")));
    }
    m_inSection = false;
    m_sectionElement.clear();
    m_pActiveControl = nullptr;
    m_pChassis = nullptr;
    m_propertyName.clear();
}

bool XControlHandler::startElement(const QString &, const QString &localName, const QString &,
                                   const QXmlAttributes &attributes)
{
    // Text before a child element is layout, not content.
    m_text.clear();
    // Runs for skipped elements too, because endElement pops for each of them and the depth must
    // stay balanced.
    if (!setCurrentElement(localName))
        return false;
    if (m_skipDepth > 0)
        return true;
    const QString &parent = elementName(m_depth - 2);
    // A scene or panel out of place is ignored together with its contents,
    // and in a paste so is everything that is not a control, wherever it stands.
    const bool outOfPlace = !m_inSection
                            && ((localName == kScene && parent != kScenes)
                                || (localName == kPanel && parent != kPanels));
    const bool notAControl =
        m_controlsOnly
        && (localName == kScene || localName == kPanel || localName == kConnection
            || localName == kProject || localName == kCanvas || localName == kVersion);
    if (outOfPlace || notAControl) {
        // The depth of the skipped element marks the subtree: if it stands at depth 4, its
        // children close back to 4 and skipping goes on, while its own end drops to 3 and stops
        // it. That end returns early, so the current scene and panel stay as they were.
        m_skipDepth = m_depth;
        return true;
    }

    if (localName == kControl) {
        const QString name = attributeValue(kName, attributes);
        // A control that the name filter rejects opens no section, so its text is not gathered; an
        // empty filter accepts every name.
        if (m_pTarget && parent == kControls && (m_nameFilter.isEmpty() || m_nameFilter == name)) {
            enterSection(kControl);
            auto *control = new CControl;
            control->setModel(m_pTarget->model());
            control->setType(kControl);
            control->setName(name);
            control->setControlType(attributeValue(kType, attributes));
            // Binds the control in advance; a connection in the file that names a known chassis
            // replaces this node in bindControl.
            if (m_pTemplateNode)
                control->setNode(m_pTemplateNode);
            m_pPanel->addChild(control);
            m_pActiveControl = control;
        }
    } else if (localName == kVersion) {
        enterSection(kVersion);
    } else if (localName == kScene) {
        if (m_pTarget && parent == kScenes) {
            m_pTarget->setControlType(kScenes);
            auto *scene = new CComposite;
            scene->setType(kScene);
            scene->setName(attributeValue(kName, attributes));
            m_pTarget->addChild(scene);
            m_pScene = scene;
        }
    } else if (localName == kPanel) {
        if (m_pScene && parent == kPanels) {
            auto *panel = new CComposite;
            panel->setType(kPanel);
            panel->setName(attributeValue(kName, attributes));
            panel->setPanelKind(attributeValue(kType, attributes));
            m_pScene->addChild(panel);
            m_pPanel = panel;
        }
    } else if (localName == kConnection) {
        if (parent == kConnections) {
            enterSection(kConnection);
            if (m_pRoot) {
                const QString name = attributeValue(kName, attributes);
                // An existing chassis is reused, so the file's settings go to the node already in
                // the tree instead of a second one with the same name.
                HNode *chassis = findChassis(m_pRoot, name);
                if (!chassis) {
                    chassis = new HChassis();
                    m_pRoot->addChild(chassis);
                    chassis->setLabel(name);
                }
                // Null when the node found is not an HChassis; its connection properties are then
                // dropped.
                m_pChassis = qobject_cast<HChassis *>(chassis);
            }
        }
    } else if (localName == kProject) {
        enterSection(kProject);
    } else if (localName == kCanvas) {
        enterSection(kCanvas);
        if (m_pCanvas)
            m_pCanvas->resetForLoad();
    } else if (localName == kProperty) {
        if (m_inSection)
            m_propertyName = attributeValue(kName, attributes);
    }
    return true;
}

bool XControlHandler::characters(const QString &text)
{
    // The parser may deliver one text in several pieces, so they are joined here and used only
    // when the element ends.
    if (m_inSection)
        m_text += text;
    return true;
}

bool XControlHandler::endElement(const QString &, const QString &localName, const QString &)
{
    // The element's whole text, now that nothing more of it can come.
    if (m_inSection && !m_text.isEmpty()) {
        // Must come before popElement: here depth - 1 is still the closing element and depth - 2
        // its parent, which dispatch receives as element and group.
        const QString text = normalise(m_text);
        if (!text.isEmpty())
            dispatch(text, elementName(m_depth - 1), elementName(m_depth - 2));
    }
    m_text.clear();
    popElement();
    if (m_skipDepth > 0) {
        if (m_depth < m_skipDepth)
            m_skipDepth = 0;
        return true;
    }

    if (localName == kScene) {
        m_pScene = m_pTarget;
    } else if (localName == kPanel) {
        // Controls go to the scene from here until another panel opens.
        m_pPanel = m_pScene;
    } else if (m_inSection && localName == m_sectionElement) {
        leaveSection();
    } else if (elementName(m_depth - 1) == kProperty) {
        // After the pop the innermost open element is the Property, so this runs for its direct
        // children only, not for elements nested deeper.
        if (m_propertyName == kWidget) {
            if (m_pActiveControl)
                m_pActiveControl->finishWidget(localName);
        } else if (m_propertyName == kAttributes) {
            if (m_sectionElement == kControl && m_pActiveControl)
                m_pActiveControl->decimals();
            else if (m_sectionElement == kConnection && m_pChassis)
                m_pChassis->connectionPropertyDone(localName);
            else if (m_sectionElement == kCanvas && m_pCanvas)
                m_pCanvas->onAttributeRead(localName);
        }
    }
    return true;
}

void XControlHandler::dispatch(const QString &text, const QString &element, const QString &group)
{
    if (m_propertyName == kWidget) {
        if (m_pActiveControl)
            m_pActiveControl->createWidget(group, element, text);
        else
            qCDebug(lcFiles).noquote()
                << "m_pActiveControl not defined while trying to processWidget( " << text << ")";
        return;
    }
    // Version is kept out of this branch so that its text reaches the fileVersion test below even
    // under an attributes property.
    if (m_propertyName == kAttributes && m_sectionElement != kVersion) {
        if (m_sectionElement == kControl) {
            if (m_pActiveControl)
                m_pActiveControl->setAttribute(group, element, text);
        } else if (m_sectionElement == kConnection) {
            if (m_pChassis)
                m_pChassis->setConnectionProperty(element, text);
        } else if (m_sectionElement == kCanvas) {
            if (m_pCanvas)
                m_pCanvas->setAttribute(element, text);
        } else if (m_sectionElement == kProject) {
            if (m_pProject)
                m_pProject->readText(group, element, text);
        }
        return;
    }
    if (m_sectionElement == kVersion) {
        // Any version is stored as it is; reading goes on the same way.
        if (element == QLatin1String("fileVersion"))
            m_fileVersion = text;
        return;
    }
    blockStep(element, text);
}

// Collects a binding from successive elements, so their order in the file matters: block, then
// nodeID and nodeCategory, and connection last, since it binds at once with what has been read.
// Each block clears the number and category, so those of an earlier block are not paired with the
// new label.
void XControlHandler::blockStep(const QString &element, const QString &text)
{
    if (element == QLatin1String("block")) {
        m_blockLabel = text;
        m_nodeNumber = -1;
        m_nodeCategory.clear();
    }
    if (element == QLatin1String("nodeID"))
        m_nodeNumber = toInt(text);
    if (element == QLatin1String("nodeCategory"))
        m_nodeCategory = text;
    if (element == QLatin1String("id") && m_pActiveControl)
        readControlId(text);
    if (element == QLatin1String("connection"))
        bindControl(text);
}

void XControlHandler::readControlId(const QString &text)
{
    // Links and drop sites find controls by id: an id that does not fit or
    // that an earlier control of this file holds keeps the fresh id the
    // control was made with, so links to the first one still reach it.
    const std::optional<quint32> id = UFileNumbers::id(text);
    if (id && !m_idsRead.contains(*id)) {
        m_pActiveControl->setId(*id);
        m_idsRead.insert(*id);
        return;
    }
    // The fresh id may equal one already read from the file, so it is renewed until it is free.
    // Recording it below makes a later control that states the same id in the file give way in
    // turn.
    while (m_idsRead.contains(m_pActiveControl->id()))
        m_pActiveControl->renewId();
    m_idsRead.insert(m_pActiveControl->id());
    qCWarning(lcFiles).noquote() << QStringLiteral("Control \"%1\": id \"%2\" %3; it gets id %4.")
                                        .arg(m_pActiveControl->name(), text,
                                             id ? QStringLiteral("is taken")
                                                : QStringLiteral("is not usable"))
                                        .arg(m_pActiveControl->id());
}

void XControlHandler::bindControl(const QString &connection)
{
    if (!m_pActiveControl || !m_pRoot)
        return;
    HBindingIndex &index = m_pRoot->bindingIndex();
    HNode *chassis = index.chassis(connection);
    // With no such chassis the control keeps the node it had, if any, and no placeholder is made.
    if (!chassis)
        return;
    HNode *node = boundNode(chassis);
    if (!node) {
        // The design lacks the block: keep the binding with a placeholder.
        const quint64 before = HNode::treeRevision();
        auto *block = new HBlock();
        block->setLabel(m_blockLabel);
        chassis->addChild(block);
        // Passes on the tree revision read before the block was made and added; reading it after
        // addChild would no longer describe the earlier state.
        index.appended(chassis, block, before);
        node = block;
    }
    m_pActiveControl->setNode(node);
    // A group found by number can carry another label in the tree; the file's label then replaces
    // it.
    if (node->title() == QLatin1String("Group") && node->typeNumber() == QLatin1String("3"))
        node->setLabel(m_blockLabel);
    node->setUsed(true);
    node->completeLoad();
}

// Tries number and category first, so a block whose label differs from the file's is still found.
// The label decides when the number is missing or not positive, the category is empty, or the pair
// matches nothing.
HNode *XControlHandler::boundNode(HNode *chassis)
{
    HBindingIndex &index = m_pRoot->bindingIndex();
    HNode *node = nullptr;
    if (m_nodeNumber > 0 && !m_nodeCategory.isEmpty())
        node = index.byNumber(chassis, m_nodeCategory, m_nodeNumber);
    return node ? node : index.byLabel(chassis, m_blockLabel);
}

bool XControlHandler::processingInstruction(const QString &, const QString &)
{
    return true;
}

bool XControlHandler::fatalError(const QXmlParseException &exception)
{
    // Records the error before false stops the parser.
    noteFatalError(exception);
    return false;
}
