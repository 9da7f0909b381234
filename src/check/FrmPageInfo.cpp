/*
 * Shows, in one non-modal window, the check report for the page on the handset's screen: a label
 * with the address and counts, a list of findings and a list of access keys. open() makes or
 * reuses the window and asks for the current page. showPage() clears the lists and starts a
 * ShownPageCheck, whose checked signal later fills them through showReport(). PageCycle's
 * pageShown signal repeats this for each new page. Double-clicking a finding that has a line opens
 * ソース表示 at that line. The window's place is stored once, whether it is closed or destroyed.
 */
#include "check/FrmPageInfo.h"

#include "check/FrmSource.h"
#include "check/ReportText.h"
#include "check/ShownPage.h"
#include "check/ShownPageCheck.h"
#include "pipeline/PageCycle.h"
#include "platform/ScreenPlace.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QIcon severityIcon(orvane::Severity severity)
{
    // A 10 by 10 square filled with the severity's colour, used as the icon beside each finding's
    // caption.
    QPixmap square(10, 10);
    square.fill(severityColour(severity));
    return QIcon(square);
}

QTreeWidget* makeList(const char* name, const QStringList& headers, QWidget* parent)
{
    // Flat lists whose rows are each one line, so every row can have the same height. The last
    // column takes the width that is left once showReport() fits the first two.
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setWordWrap(false);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

FrmPageInfo* FrmPageInfo::open(QWidget* main, PageCycle* cycle)
{
    FrmPageInfo* window = instance();
    if (!window) {
        // Only a new window is placed; one already open stays where it is. The place is read in
        // twips and turned into pixels.
        window = adopt(new FrmPageInfo(main, cycle));
        orvane::screenplace::place(window,
            QPoint(twips::toPixels(orvane::settings::readNumber(QStringLiteral("InfoLeft"), 4500)),
                twips::toPixels(orvane::settings::readNumber(QStringLiteral("InfoTop"), 500))));
    }
    // Called for a window already open as well, so the window shows the page now on screen.
    window->showPage();
    return bringForward(window);
}

FrmPageInfo::FrmPageInfo(QWidget* main, PageCycle* cycle)
    : QWidget(main, Qt::Window)
    , m_cycle(cycle)
    , m_main(main)
    , m_check(new ShownPageCheck(this))
{
    setObjectName(QStringLiteral("FrmPageInfo"));
    setWindowTitle(QStringLiteral("ページ情報"));
    setAttribute(Qt::WA_DeleteOnClose);

    LblPage = new QLabel(this);
    LblPage->setObjectName(QStringLiteral("LblPage"));
    LblPage->setWordWrap(true);
    LblPage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LstFindings = makeList("LstFindings", {QStringLiteral("行"), QStringLiteral("種類"), QStringLiteral("内容")}, this);
    LstKeys = makeList("LstKeys", {QStringLiteral("ｷｰ"), QStringLiteral("リンク"), QStringLiteral("行き先")}, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LblPage);
    layout->addWidget(new QLabel(QStringLiteral("チェック結果"), this));
    layout->addWidget(LstFindings, 3);
    layout->addWidget(new QLabel(QStringLiteral("アクセスキー"), this));
    layout->addWidget(LstKeys, 2);
    resize(620, 460);

    // From here on, each page the cycle shows refills the window, and each finished check fills in
    // its report.
    connect(cycle, &PageCycle::pageShown, this, &FrmPageInfo::showPage);
    connect(m_check, &ShownPageCheck::checked, this, &FrmPageInfo::showReport);
    connect(LstFindings, &QTreeWidget::itemDoubleClicked, this, &FrmPageInfo::LstFindings_DblClick);
}

FrmPageInfo::~FrmPageInfo()
{
    // Also when the handset window closes and takes this one with it.
    savePlace();
    // The window is forgotten both on close and when it is destroyed without a close.
    forget(this);
}

void FrmPageInfo::savePlace()
{
    // The place is saved only once, because closing calls this and then, with WA_DeleteOnClose,
    // the destructor calls it again.
    if (m_placeSaved || !isVisible())
        return;
    m_placeSaved = true;
    using namespace orvane::settings;
    // Stored in twips, the unit open() reads back.
    SaveSetting(kApplication, kSection, QStringLiteral("InfoLeft"), QString::number(twips::fromPixels(x())));
    SaveSetting(kApplication, kSection, QStringLiteral("InfoTop"), QString::number(twips::fromPixels(y())));
}

void FrmPageInfo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmPageInfo::LstFindings_DblClick(QTreeWidgetItem* item)
{
    // showReport() puts the line in the first column's user data; a finding without a line holds 0
    // there and shows '-'.
    const int line = item ? item->data(0, Qt::UserRole).toInt() : 0;
    if (line <= 0 || !m_cycle)
        return; // the page as a whole has no line to show
    // FrmSource::open() shows the current page before showLine() runs, and showLine() waits for
    // any check still running.
    FrmSource::open(m_main, m_cycle)->showLine(line);
}

void FrmPageInfo::closeEvent(QCloseEvent* event)
{
    savePlace();
    forget(this);
    event->accept();
}

void FrmPageInfo::showPage()
{
    if (!m_cycle)
        return;
    const ShownPage shown = ShownPage::of(*m_cycle);
    // The lists are emptied first, so a page without a report never shows the previous page's
    // rows.
    LstFindings->clear();
    LstKeys->clear();
    if (!shown.shown) {
        m_check->start({}); // an answer still to come is no longer wanted
        LblPage->setText(shown.whyNone());
        return;
    }
    // Kept for the label that showReport() writes later.
    m_screenName = QString::fromLatin1(shown.screen->name.data(), qsizetype(shown.screen->name.size()));
    LblPage->setText(QStringLiteral("%1\n画像を取得しています…").arg(shown.address));
    // The label says images are being fetched until showReport() replaces it with the counts.
    m_check->start(shown);
}

void FrmPageInfo::showReport(const orvane::CheckedPage& page)
{
    // A page with no address carries no report, so the label and lists stay as showPage() left
    // them.
    if (page.address.isEmpty())
        return;
    const orvane::PageReport& report = page.report;
    LblPage->setText(QStringLiteral("%1\n%2 の画面で: エラー %3 件、警告 %4 件、情報 %5 件")
                         .arg(page.address, m_screenName)
                         .arg(report.count(orvane::Severity::Error))
                         .arg(report.count(orvane::Severity::Warning))
                         .arg(report.count(orvane::Severity::Note)));
    for (const orvane::Finding& finding : report.findings) {
        auto* item = new QTreeWidgetItem(LstFindings);
        item->setText(0, finding.line ? QString::number(finding.line) : QStringLiteral("-"));
        item->setData(0, Qt::UserRole, finding.line);
        item->setIcon(1, severityIcon(finding.severity));
        item->setText(1, orvane::reporttext::severityCaption(finding.severity));
        item->setText(2, orvane::reporttext::message(finding));
        item->setToolTip(2, item->text(2));
    }
    for (const orvane::AccessKey& key : report.keys) {
        auto* item = new QTreeWidgetItem(LstKeys);
        item->setText(0, QString(QLatin1Char(key.key)));
        item->setText(1, orvane::reporttext::text(key.text));
        item->setText(2, orvane::reporttext::text(key.target));
        item->setToolTip(2, item->text(2));
    }
    for (QTreeWidget* list : {LstFindings, LstKeys}) {
        // Only the first two columns are fitted; the last one stretches, and its full text is in a
        // tooltip.
        list->resizeColumnToContents(0);
        list->resizeColumnToContents(1);
    }
}
