/*
 * Shows, in one non-modal window, the current page's text in one tab and the converted work file
 * in another. Once a ShownPageCheck answers, the page text is drawn again with its findings
 * marked. open() makes or reuses the window and shows the current page, and pageShown keeps it in
 * step. showLine() may be called before the check ends: the line is kept and shown after
 * showMarks() has drawn the text again.
 */
#include "check/FrmSource.h"

#include "check/ShownPage.h"
#include "check/ShownPageCheck.h"
#include "check/SourceView.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WorkFile.h"
#include "platform/ScreenPlace.h"
#include "platform/SettingsStore.h"
#include "platform/ShiftJisCodec.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

FrmSource* FrmSource::open(QWidget* main, PageCycle* cycle)
{
    FrmSource* window = instance();
    if (!window) {
        // Only a new window is placed, from the twips stored under SourceLeft and SourceTop.
        window = adopt(new FrmSource(main, cycle));
        orvane::screenplace::place(window,
            QPoint(twips::toPixels(orvane::settings::readNumber(QStringLiteral("SourceLeft"), 4500)),
                twips::toPixels(orvane::settings::readNumber(QStringLiteral("SourceTop"), 3500))));
    }
    window->showPage();
    return bringForward(window);
}

FrmSource::FrmSource(QWidget* main, PageCycle* cycle)
    : QWidget(main, Qt::Window)
    , m_cycle(cycle)
    , m_check(new ShownPageCheck(this))
{
    setObjectName(QStringLiteral("FrmSource"));
    setWindowTitle(QStringLiteral("ソース表示"));
    setAttribute(Qt::WA_DeleteOnClose);

    TabSource = new QTabWidget(this);
    TabSource->setObjectName(QStringLiteral("TabSource"));
    TxtPage = new SourceView(TabSource);
    TxtPage->setObjectName(QStringLiteral("TxtPage"));
    TxtWork = new SourceView(TabSource);
    TxtWork->setObjectName(QStringLiteral("TxtWork"));
    TabSource->addTab(TxtPage, QStringLiteral("ページ(&P)"));
    TabSource->addTab(TxtWork, QStringLiteral("work.htm(&W)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabSource);
    resize(640, 480);

    // Each new page refills both tabs, and each finished check brings the marks.
    connect(cycle, &PageCycle::pageShown, this, &FrmSource::showPage);
    connect(m_check, &ShownPageCheck::checked, this, &FrmSource::showMarks);
}

FrmSource::~FrmSource()
{
    savePlace();
    forget(this);
}

void FrmSource::savePlace()
{
    if (m_placeSaved || !isVisible())
        return;
    // The flag is set before saving, so the call from the destructor after closeEvent() does not
    // store the place twice.
    m_placeSaved = true;
    using namespace orvane::settings;
    SaveSetting(kApplication, kSection, QStringLiteral("SourceLeft"), QString::number(twips::fromPixels(x())));
    SaveSetting(kApplication, kSection, QStringLiteral("SourceTop"), QString::number(twips::fromPixels(y())));
}

void FrmSource::closeEvent(QCloseEvent* event)
{
    savePlace();
    forget(this);
    event->accept();
}

void FrmSource::showPage()
{
    if (!m_cycle)
        return;
    const ShownPage shown = ShownPage::of(*m_cycle);
    if (!shown.shown) {
        m_check->start({}); // an answer still to come is no longer wanted
        const QString none = shown.whyNone();
        TxtPage->showText(none);
        TxtWork->showText(none);
        return;
    }
    // The text at once; its marks once the check, images and all, is done.
    m_text = orvane::fromShiftJis(shown.bytes.toStdString());
    TxtPage->showText(m_text);
    QFile work(orvane::workFilePath());
    // A work file that cannot be opened shows as an empty tab.
    const QByteArray converted = work.open(QIODevice::ReadOnly) ? work.readAll() : QByteArray();
    TxtWork->showText(orvane::fromShiftJis(converted.toStdString()));
    m_check->start(shown);
}

void FrmSource::showMarks(const orvane::CheckedPage& page)
{
    if (page.address.isEmpty())
        return;
    TxtPage->showText(m_text, findingMarks(page.report));
    // std::exchange hands showLine() the kept line and leaves 0 in its place, so a line asked for
    // once is shown once.
    if (m_wantedLine > 0)
        showLine(std::exchange(m_wantedLine, 0));
}

void FrmSource::showLine(int line)
{
    // The tab changes even when the move to the line has to wait.
    TabSource->setCurrentWidget(TxtPage);
    if (m_check->busy()) {
        m_wantedLine = line; // the text is shown again with its marks
        return;
    }
    const QTextBlock block = TxtPage->document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    TxtPage->setTextCursor(QTextCursor(block));
    TxtPage->centerCursor();
}

void FrmSource::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
