// Clipboard data pasted into a document with a known exit PIN, project
// record, canvas settings, device tree and scenes: any change to them is a
// failure, whatever the bytes build. What a paste builds is then put on the
// panel and taken off again, as Paste and Undo do.
#include "FuzzSupport.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "CDocument.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MProject.h"
#include "WDelegate.h"

#include <cstdio>

namespace {

// Builds one document with a scene, a panel, a project text and an exit PIN, then pastes each
// input into it and compares a text snapshot with the one taken before the first paste. The
// document lives for the whole process, so a change left by one input would also count against
// later ones. Insertion and removal run only when the bytes could be built into controls, but the
// comparison runs either way.
class PasteDocument : public CDocument
{
public:
    PasteDocument()
    {
        createContents();
        m_pCanvasSettings = &canvas;
        m_pDelegate = WDelegate::instance();
        auto *scene = new CComposite;
        scene->setType(QStringLiteral("Scene"));
        scene->setName(QStringLiteral("Main"));
        m_pScenes->addChild(scene);
        auto *panel = new CComposite;
        panel->setType(QStringLiteral("Panel"));
        panel->setName(QStringLiteral("Home"));
        scene->addChild(panel);
        setPageIndex(0);
        setCurrentPanel(panel);
        m_pCurrentPanel = panel;
        m_pProject->readText(QStringLiteral("Facility"), QStringLiteral("name"),
                             QStringLiteral("Hall"));
        MProject::setExitPin(QStringLiteral("4321"));
    }
    // The canvas member is destroyed before the base destructor runs, so the pointer to it is
    // cleared while it is still valid.
    ~PasteDocument() override { m_pCanvasSettings = nullptr; }

    // Everything outside the pasted controls.
    QStringList outside() const
    {
        // The current panel's count is part of the snapshot, so a control that removal leaves
        // behind shows up; -1 stands for no current panel.
        QStringList state{fileVersion(),
                          m_pProject->infoString(),
                          MProject::exitPin(),
                          canvas.device(),
                          QString::number(canvas.size()),
                          QString::number(canvas.aspect()),
                          canvas.skin(),
                          canvas.accent(),
                          QString::number(canvas.width()),
                          QString::number(canvas.height()),
                          QString::number(m_pRootNode->count()),
                          QString::number(m_pScenes->count()),
                          QString::number(m_pCurrentPanel ? m_pCurrentPanel->count() : -1)};
        for (int i = 0; i < m_pRootNode->count(); ++i) {
            auto *chassis = qobject_cast<HChassis *>(m_pRootNode->childAt(i));
            // A child that is not a chassis adds an empty string, keeping one entry per child.
            state << (chassis ? chassis->ipAddress() : QString());
        }
        return state;
    }

    CCanvas canvas;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::application();
    static auto *pDocument = new PasteDocument;
    static const QStringList before = pDocument->outside();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // The inner scope destroys the group before the deferred deletions run and the second
        // snapshot is taken.
        CComposite group;
        if (pDocument->buildPastedControls(&group, bytes)) {
            pDocument->insertControls(&group);
            pDocument->removeControls(&group);
        }
        pDocument->setModified(false);
    }
    Fuzz::flushDeletions();
    const QStringList after = pDocument->outside();
    if (after != before) {
        std::fprintf(stderr, "the paste changed the document outside its controls:\n%s\n---\n%s\n",
                     qPrintable(before.join(QLatin1Char('|'))),
                     qPrintable(after.join(QLatin1Char('|'))));
        std::abort();
    }
    return 0;
}
