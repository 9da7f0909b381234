#include "handset/FrmMain.h"

#include "about/FrmAbout.h"
#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmList.h"
#include "check/FrmPageInfo.h"
#include "check/FrmSource.h"
#include "core/HandsetFacts.h"
#include "handset/AddressBar.h"
#include "handset/FrmArchive.h"
#include "handset/KeyboardKeys.h"
#include "handset/Keypad.h"
#include "handset/StartPage.h"
#include "pipeline/DotScreen.h"
#include "pipeline/PageCycle.h"
#include "pipeline/WebBrowser.h"
#include "platform/CaptionFit.h"
#include "platform/DesktopOpen.h"
#include "platform/GroupStyle.h"
#include "platform/HelpDocument.h"
#include "platform/InstalledData.h"
#include "platform/IntervalTimer.h"
#include "platform/JapaneseFont.h"
#include "platform/ScreenPlace.h"
#include "platform/SettingsStore.h"
#include "platform/SystemReasons.h"
#include "platform/Twips.h"
#include "source/KnownSiteFolders.h"
#include "source/SiteFolder.h"
#include "source/SourceChoice.h"
#include "source/WarcArchive.h"
#include "source/WarcServer.h"
#include "source/WebArchive.h"
#include "state/Global.h"
#include "state/HandsetModel.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The client area until a model is applied.
constexpr int kStartClientWidth = 3825;
constexpr int kStartClientHeight = 7800;

} // namespace

FrmMain::FrmMain(QWidget* parent)
    : QMainWindow(parent)
    , m_client(new QWidget(this))
    , m_bookmarks(std::make_shared<BookmarkStore>())
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("orvane"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Whoever makes the window owns it: tests and benches keep theirs on
    // the stack. The program's own is deleted on close (main.cpp).
    setAttribute(Qt::WA_DeleteOnClose, false);
    orvane::styleAsHandsetWindow(this);
    setCentralWidget(m_client);

    GrpBody = new QWidget(m_client);
    GrpBody->setObjectName(QStringLiteral("GrpBody"));
    orvane::styleAsGroup(GrpBody);
    m_browser = new WebBrowser(GrpBody);
    m_browser->setObjectName(QStringLiteral("WebBrowser"));
    m_injector.setTarget(m_browser);
    // The captions from here on need the Japanese face, looked up meanwhile.
    orvane::japanesefont::useAsApplicationFont();

    GrpToolbar = new AddressBar(m_browser, m_client);
    orvane::styleAsGroup(GrpToolbar);
    GrpBtn = new Keypad(m_browser, &m_injector, m_client);
    orvane::styleAsGroup(GrpBtn);

    CmdList = new QPushButton(QStringLiteral("ﾌﾞｯｸﾏｰｸ"), m_client);
    CmdList->setObjectName(QStringLiteral("CmdList"));

    // The layout before any model is applied.
    twips::place(GrpToolbar, 120, 120, 3615, 975);
    twips::place(CmdList, 2520, 240, 1095, 375);
    CmdList->raise(); // in front of the toolbar group
    twips::place(GrpBody, 120, 1200, 3615, 2655);
    twips::place(m_browser, 120, 120, 3375, 2415);
    twips::place(GrpBtn, 120, 3960, 3615, 3735);

    cycle = new PageCycle(m_browser, this);
    // The layout on screen until a model is applied is the D501i/F501i's.
    cycle->setUserAgent(QString::fromLatin1(HandsetModels::DF.userAgent));
    connect(cycle, &PageCycle::addressChanged, GrpToolbar, &AddressBar::setAddressText);
    connect(cycle, &PageCycle::pageLeft, GrpToolbar, &AddressBar::pushHistory);
    connect(cycle, &PageCycle::linkModeChosen, GrpBtn, &Keypad::showLinkMode);
    connect(cycle, &PageCycle::phoneLinkChosen, this, &FrmMain::showPhoneNumber);
    connect(cycle, &PageCycle::mailLinkChosen, this, &FrmMain::openMailAddress);
    // Where the page came from, at a glance and off the handset's screen.
    connect(cycle, &PageCycle::sourceCaptionChanged, this, [this](const QString& caption) {
        setWindowTitle(caption.isEmpty() ? QStringLiteral("orvane") : QStringLiteral("orvane — %1").arg(caption));
    });
    cycle->setHomePage([this] { return startPage(); });
    connect(cycle, &PageCycle::ownEntryChosen, this, &FrmMain::openOwnEntry);
    // A kept address of WARC files not open now: opened again (indexed if
    // need be, with the progress bar), then the page at its date.
    connect(cycle, &PageCycle::archiveFileWanted, this,
        [this](const QString& file, const QString& date, const QString& original) {
            QString why;
            if (!openWarcFiles({file}, &why, date, original.isEmpty()))
                orvane::desktopopen::showMessage(this, QStringLiteral("WARC ファイルを開けませんでした: %1").arg(why));
            else if (!original.isEmpty())
                m_browser->Navigate(original, true);
        });
    // Pages shown are offered again on the start page, next run too.
    connect(cycle, &PageCycle::pageShown, this, [this](bool ok) {
        // Kept as the address that opens it again, whatever its source.
        if (ok && !PageCycle::isOwnAddress(Global.CurrentUrl))
            m_recent.remember({cycle->bookmarkAddress(), cycle->shownTitle()});
        if (std::exchange(m_launchStartPage, false) && PageCycle::isOwnAddress(Global.CurrentUrl))
            Global.PushHistory = 0;
    });
    connect(GrpBtn, &Keypad::backWanted, GrpToolbar, &AddressBar::CmdBack_Click);
    connect(CmdList, &QPushButton::clicked, this, &FrmMain::CmdList_Click);
    new KeyboardKeys(this, GrpBtn, GrpToolbar);

    buildMenu();
    orderTabs();
    GrpBtn->CmdUp->setFocus(); // first in the tab order
    setClientSize(kStartClientWidth, kStartClientHeight);
}

FrmMain::~FrmMain() = default;

void FrmMain::showPhoneNumber(const QString& number)
{
    // The handset asked whether to call; a desktop can only show the number.
    orvane::desktopopen::showMessage(
        this, QStringLiteral("携帯電話では、この番号に電話をかけるか確かめる画面が出ます。\n\n%1").arg(number));
}

void FrmMain::openMailAddress(const QString& address)
{
    const QString to = QUrl(address).path();
    orvane::desktopopen::open(this, address,
        {QStringLiteral("メールのプログラムを開けませんでした。"),
            QStringLiteral("メールのプログラムがデスクトップに設定されていないようです。"
                           "次のアドレスにメールを送ってください。"),
            to});
}

void FrmMain::buildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("IDM_FILE"));
    IDM_HOME = file->addAction(QStringLiteral("ホーム(&H)"), this, &FrmMain::IDM_HOME_Click);
    IDM_HOME->setObjectName(QStringLiteral("IDM_HOME"));
    IDM_HOME->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    file->addSeparator();
    // Where pages come from: the live web, an archive at a date, a folder.
    IDM_ARCHIVE = file->addAction(QStringLiteral("アーカイブから見る(&A)..."), this, &FrmMain::IDM_ARCHIVE_Click);
    IDM_ARCHIVE->setObjectName(QStringLiteral("IDM_ARCHIVE"));
    IDM_FOLDER = file->addAction(QStringLiteral("フォルダを開く(&O)..."), this, &FrmMain::IDM_FOLDER_Click);
    IDM_FOLDER->setObjectName(QStringLiteral("IDM_FOLDER"));
    IDM_WARC = file->addAction(QStringLiteral("WARC ファイルを開く(&W)..."), this, &FrmMain::IDM_WARC_Click);
    IDM_WARC->setObjectName(QStringLiteral("IDM_WARC"));
    IDM_LIVE = file->addAction(QStringLiteral("ライブのウェブに戻る(&L)"), this, &FrmMain::IDM_LIVE_Click);
    IDM_LIVE->setObjectName(QStringLiteral("IDM_LIVE"));
    file->addSeparator();
    IDM_EXIT = file->addAction(QStringLiteral("終了(&X)"), this, &FrmMain::IDM_EXIT_Click);
    IDM_EXIT->setObjectName(QStringLiteral("IDM_EXIT"));

    QMenu* type = menuBar()->addMenu(QStringLiteral("機種(&T)"));
    type->setObjectName(QStringLiteral("IDM_TYPE"));
    IDM_DF = type->addAction(QStringLiteral("D501i/F501i (8x6)(&D)"), this, &FrmMain::IDM_DF_Click);
    IDM_DF->setObjectName(QStringLiteral("IDM_DF"));
    IDM_P = type->addAction(QStringLiteral("P501i(8x9)(&P)"), this, &FrmMain::IDM_P_Click);
    IDM_P->setObjectName(QStringLiteral("IDM_P"));
    IDM_N = type->addAction(QStringLiteral("N501i(10x10)(&N)"), this, &FrmMain::IDM_N_Click);
    IDM_N->setObjectName(QStringLiteral("IDM_N"));
    // The model in use carries the menu's check mark, and only it.
    auto* models = new QActionGroup(type);
    for (QAction* model : {IDM_DF, IDM_P, IDM_N}) {
        model->setCheckable(true);
        models->addAction(model);
    }

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->setObjectName(QStringLiteral("IDM_VIEW"));
    IDM_INFO = view->addAction(QStringLiteral("ページ情報(&I)"), this, &FrmMain::IDM_INFO_Click);
    IDM_INFO->setObjectName(QStringLiteral("IDM_INFO"));
    IDM_SOURCE = view->addAction(QStringLiteral("ソース表示(&S)"), this, &FrmMain::IDM_SOURCE_Click);
    IDM_SOURCE->setObjectName(QStringLiteral("IDM_SOURCE"));
    view->addSeparator();
    IDM_DOTS = view->addAction(QStringLiteral("実機表示(&D)"), this, &FrmMain::IDM_DOTS_Click);
    IDM_DOTS->setObjectName(QStringLiteral("IDM_DOTS"));
    IDM_DOTS->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("IDM_HELP"));
    IDM_EASYHELP = help->addAction(QStringLiteral("使い方の説明(&H)"), this, &FrmMain::IDM_EASYHELP_Click);
    IDM_EASYHELP->setObjectName(QStringLiteral("IDM_EASYHELP"));
    IDM_ABOUT = help->addAction(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"), this, &FrmMain::IDM_ABOUT_Click);
    IDM_ABOUT->setObjectName(QStringLiteral("IDM_ABOUT"));
}

void FrmMain::orderTabs()
{
    // The tab order runs across the groups.
    m_tabOrder = {
        GrpBtn->CmdUp,
        GrpBtn->CmdLeft,
        GrpBtn->CmdRight,
        GrpToolbar->CmdUrl,
        GrpToolbar->CmdReload,
        GrpToolbar->CmdBack,
        GrpToolbar->CmbUrl,
        m_browser,
        GrpBtn->CmdDown,
        GrpBtn->dialKeys[1],
        GrpBtn->dialKeys[2],
        GrpBtn->dialKeys[3],
        GrpBtn->dialKeys[4],
        GrpBtn->dialKeys[5],
        GrpBtn->dialKeys[6],
        GrpBtn->dialKeys[7],
        GrpBtn->dialKeys[8],
        GrpBtn->dialKeys[9],
        GrpBtn->dialKeys[0],
        GrpBtn->dialKeys[Keypad::kStarSlot],
        GrpBtn->dialKeys[Keypad::kHashSlot],
        GrpBtn->Cmdi,
        GrpToolbar->CmdStop,
        GrpBtn->RadScroll,
        GrpBtn->RadLink,
        CmdList,
    };
    for (int i = 0; i + 1 < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i], m_tabOrder[i + 1]);
}

bool FrmMain::focusNextPrevChild(bool next)
{
    // The screen and the address box hold the focus in inner widgets of
    // their own (the engine's, the editor), which the toolkit's focus chain
    // does not place where the controls stand; walk m_tabOrder from
    // the control that holds the focus instead.
    QWidget* focused = QApplication::focusWidget();
    const auto holds = [focused](QWidget* control) { return control == focused || control->isAncestorOf(focused); };
    const qsizetype at = std::find_if(m_tabOrder.cbegin(), m_tabOrder.cend(), holds) - m_tabOrder.cbegin();
    if (!focused || at == m_tabOrder.size())
        return QMainWindow::focusNextPrevChild(next);
    const qsizetype count = m_tabOrder.size();
    for (qsizetype step = 1; step < count; ++step) {
        QWidget* candidate = m_tabOrder[(at + (next ? step : count - step)) % count];
        const bool covered = candidate == m_browser && !m_browser->Visible();
        // The option buttons are one stop, at the selected one; the arrow
        // keys move between them, as in any option group.
        const auto* option = qobject_cast<QRadioButton*>(candidate);
        const bool unselected = option && option->autoExclusive() && !option->isChecked();
        if (candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus) && !covered
            && !unselected) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void FrmMain::setClientSize(int widthTwips, int heightTwips)
{
    const QSize client(twips::toPixels(widthTwips), twips::toPixels(heightTwips));
    m_client->setFixedSize(client);
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
}

void FrmMain::applyModel(const HandsetModel& model)
{
    GrpBtn->LblMode->setText(QString::fromLatin1(model.label));
    orvane::captionfit::tighten(GrpBtn->LblMode);
    setClientSize(model.windowWidth - HandsetModels::kFrameWidth, model.windowHeight - HandsetModels::kFrameHeight);
    GrpToolbar->resize(twips::toPixels(model.toolbarWidth), GrpToolbar->height());
    GrpBody->resize(twips::toPixels(model.bodyWidth), twips::toPixels(model.bodyHeight));
    m_browser->resize(twips::toPixels(model.browserWidth), twips::toPixels(model.browserHeight));
    GrpBtn->move(GrpBtn->x(), twips::toPixels(model.keypadTop));
    GrpBtn->resize(twips::toPixels(model.keypadWidth), GrpBtn->height());
    cycle->setUserAgent(QString::fromLatin1(model.userAgent));
    IDM_DF->setChecked(&model == &HandsetModels::DF);
    IDM_P->setChecked(&model == &HandsetModels::P);
    IDM_N->setChecked(&model == &HandsetModels::N);
    // The dot screen of the model: its size, and whether it dithered.
    const orvane::facts::ScreenFact* dots = orvane::facts::screenFor(&model == &HandsetModels::DF ? 'D'
            : &model == &HandsetModels::P                                                         ? 'P'
                                                                                                  : 'N');
    m_browser->dots()->setScreen(dots->widthDots, dots->heightDots, dots->animatesGif);
}

void FrmMain::IDM_DOTS_Click()
{
    showHandsetScreen(IDM_DOTS->isChecked());
}

void FrmMain::showHandsetScreen(bool on)
{
    IDM_DOTS->setChecked(on);
    m_browser->setHandsetScreen(on);
    cycle->showOnDots();
}

void FrmMain::checkAgainForModel()
{
    // The page windows report for the model in use.
    if (FrmPageInfo* info = FrmPageInfo::instance())
        info->showPage();
    if (FrmSource* source = FrmSource::instance())
        source->showPage();
}

void FrmMain::DFSize()
{
    applyModel(HandsetModels::DF);
}

void FrmMain::PSize()
{
    applyModel(HandsetModels::P);
}

void FrmMain::NSize()
{
    applyModel(HandsetModels::N);
}

void FrmMain::IDM_DF_Click()
{
    DFSize();
    Global.SizeMode = 0;
    checkAgainForModel();
}

void FrmMain::IDM_P_Click()
{
    PSize();
    Global.SizeMode = 1;
    checkAgainForModel();
}

void FrmMain::IDM_N_Click()
{
    NSize();
    Global.SizeMode = 2;
    checkAgainForModel();
}

void FrmMain::Form_Load()
{
    using namespace orvane::settings;
    Global.WatchNavigate = 1;
    Global.PushHistory = 1;
    Global.LinkMode = 0;

    // A stored value that is not a number counts as absent.
    Global.SizeMode = readNumericText(QStringLiteral("SizeMode"), QStringLiteral("1"));
    const double number = Global.SizeMode.toString().trimmed().toDouble();
    if (const HandsetModel* model
        = number == std::trunc(number) && std::abs(number) <= 2 ? HandsetModels::byNumber(int(number)) : nullptr)
        applyModel(*model);

    // Seconds a whole page may take; a site known to be slow can be given more.
    const double deadline = readNumber(QStringLiteral("PageDeadline"), 60);
    if (deadline > 0 && deadline <= 3600)
        cycle->Inet->setDeadline(int(deadline * 1000));

    // Saved on another screen, or at another scale, the place may be off
    // this one.
    orvane::screenplace::place(this,
        QPoint(twips::toPixels(readNumber(QStringLiteral("MainLeft"), 500)),
            twips::toPixels(readNumber(QStringLiteral("MainTop"), 500))));

    showHandsetScreen(readNumber(QStringLiteral("HandsetScreen"), 0) == 1);

    Global.BookMarkMode = readNumericText(QStringLiteral("BookMarkMode"), QStringLiteral("0"));
    if (Global.BookMarkMode.toString().trimmed().toDouble() == 1)
        openList();
}

void FrmMain::Form_Unload()
{
    using namespace orvane::settings;
    SaveSetting(kApplication, kSection, QStringLiteral("SizeMode"), Global.SizeMode.toString());
    const double left = twips::fromPixels(x());
    const double top = twips::fromPixels(y());
    SaveSetting(kApplication, kSection, QStringLiteral("MainLeft"), QString::number(left));
    SaveSetting(kApplication, kSection, QStringLiteral("MainTop"), QString::number(top));
    SaveSetting(kApplication, kSection, QStringLiteral("BookMarkMode"), Global.BookMarkMode.toString());
    SaveSetting(kApplication, kSection, QStringLiteral("HandsetScreen"),
        IDM_DOTS->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FrmList::closeInstance();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    event->accept();
}

void FrmMain::IDM_HOME_Click()
{
    m_browser->Navigate(PageCycle::kHomeAddress, true);
}

void FrmMain::showStartPageAtLaunch()
{
    m_launchStartPage = true;
    IDM_HOME_Click();
}

QByteArray FrmMain::startPage() const
{
    StartPage::Content content;
    if (const auto loaded = m_bookmarks->load())
        content.bookmarks = loaded->entries;
    else
        content.bookmarksUnreadable = loaded.error();
    content.recent = m_recent.pages();
    content.sample = !orvane::installeddata::folder(QStringLiteral("sample")).isEmpty();
    content.source = cycle->sources()->current().caption(QString());
    return StartPage::html(content);
}

void FrmMain::openOwnEntry(const QString& name)
{
    QString why;
    if (name == QUrl(StartPage::kSample).path()) {
        const QString sample = orvane::installeddata::folder(QStringLiteral("sample"));
        if (sample.isEmpty() || !openSiteFolder(sample, &why))
            orvane::desktopopen::showMessage(this,
                QStringLiteral("サンプルサイトを開けませんでした: %1")
                    .arg(sample.isEmpty() ? QStringLiteral("インストールされていません") : why));
    } else if (name == QUrl(StartPage::kArchive).path()) {
        IDM_ARCHIVE_Click();
    } else if (name == QUrl(StartPage::kHelp).path()) {
        IDM_EASYHELP_Click();
    } else if (name == QUrl(StartPage::kBookmarks).path()) {
        openList();
    } else {
        orvane::desktopopen::showMessage(
            this, QStringLiteral("このアドレスはありません: %1:%2").arg(QUrl(PageCycle::kHomeAddress).scheme(), name));
    }
}

void FrmMain::IDM_EXIT_Click()
{
    close();
}

void FrmMain::IDM_EASYHELP_Click()
{
    orvane::helpdocument::open(this);
}

void FrmMain::IDM_ABOUT_Click()
{
    FrmAbout::open(this);
}

void FrmMain::IDM_INFO_Click()
{
    FrmPageInfo::open(this, cycle);
}

void FrmMain::IDM_SOURCE_Click()
{
    FrmSource::open(this, cycle);
}

void FrmMain::CmdList_Click()
{
    openList();
}

FrmList* FrmMain::openList()
{
    const QPointer<FrmMain> self(this);
    FrmList* list = FrmList::open(
        m_bookmarks, [self] { return self ? self->pageOnShow() : PageOnShow {}; }, this);
    connect(list, &FrmList::navigationWanted, this, &FrmMain::List_Navigate, Qt::UniqueConnection);
    return list;
}

PageOnShow FrmMain::pageOnShow() const
{
    // The title belongs to the page on the screen, which is the one in the
    // address box unless the user has typed another address there.
    PageOnShow page {GrpToolbar->text(), {}};
    if (page.address == Global.CurrentUrl) {
        page.title = cycle->shownTitle();
        // An archive's page is kept as its capture, to open the same later.
        page.address = cycle->bookmarkAddress();
    }
    return page;
}

void FrmMain::useArchive(const QUrl& server, const QString& date)
{
    useSource(std::make_unique<orvane::WebArchive>(server, date));
}

void FrmMain::useSource(std::unique_ptr<orvane::PageSource> source)
{
    cycle->sources()->use(std::move(source));
}

bool FrmMain::openSiteFolder(const QString& folder, QString* why)
{
    auto site = orvane::SiteFolder::open(folder);
    if (!site) {
        if (why)
            *why = site.error();
        return false;
    }
    // Its pages are kept as their files' addresses: known as a site's from now on.
    orvane::KnownSiteFolders::remember((*site)->folder());
    const QUrl root = (*site)->shownRoot();
    cycle->sources()->use(std::move(*site));
    m_browser->Navigate(root.toString(), true);
    return true;
}

void FrmMain::IDM_ARCHIVE_Click()
{
    using namespace orvane::settings;
    const auto* archive = dynamic_cast<const orvane::WebArchive*>(&cycle->sources()->current());
    // The archive in use, else the one given here last time.
    QUrl server(GetSetting(kApplication, kSection, QStringLiteral("ArchiveServer"), QString()).trimmed());
    if (archive)
        server = archive->server();
    else if (!orvane::WebArchive::isServerAddress(server))
        server = QUrl(orvane::WebArchive::kDefaultServer);
    // The page on screen, when it is one an archive may hold.
    const QUrl onScreen(Global.CurrentUrl);
    const bool webPage = onScreen.scheme() == QLatin1String("http") || onScreen.scheme() == QLatin1String("https");
    FrmArchive ask(archive ? archive->date() : QString(), webPage ? Global.CurrentUrl : QString(), server, this);
    if (ask.exec() != QDialog::Accepted)
        return;
    SaveSetting(kApplication, kSection, QStringLiteral("ArchiveServer"), ask.server().toString());
    useArchive(ask.server(), ask.date());
    // The page asked for, as the archive has it at that date; with none,
    // the page on screen (the start page tells the archive chosen).
    const QString address = ask.address().isEmpty() ? Global.CurrentUrl : ask.address();
    if (!address.isEmpty())
        m_browser->Navigate(address, true);
}

bool FrmMain::openWarcFiles(const QStringList& files, QString* why, const QString& date, bool showContents)
{
    QProgressDialog progress(QStringLiteral("索引を作っています…"), QString(), 0, 100, this);
    progress.setWindowTitle(QStringLiteral("WARC ファイルを開く"));
    progress.setMinimumDuration(300); // a small archive opens without it
    progress.setWindowModality(Qt::WindowModal);
    // Indexed beside the event loop, so that the window and the bar are
    // drawn as it goes; the bar hears of it by queued calls.
    orvane::Expected<void, QString> indexed;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        indexed = orvane::WarcServer::indexWhereNeeded(files, [&progress](const QString& file, int percent) {
            QMetaObject::invokeMethod(
                &progress,
                [&progress, name = QFileInfo(file).fileName(), percent] {
                    progress.setLabelText(QStringLiteral("索引を作っています: %1").arg(name));
                    progress.setValue(percent);
                },
                Qt::QueuedConnection);
        });
    }));
    QEventLoop waiting;
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    waiting.exec();
    worker->wait();
    if (!indexed) {
        if (why)
            *why = indexed.error();
        return false;
    }
    auto server = orvane::WarcServer::open(files);
    progress.reset();
    if (!server) {
        if (why)
            *why = server.error();
        return false;
    }
    auto archive = std::make_unique<orvane::WarcArchive>(std::move(*server), date);
    const QUrl contents = archive->startPage();
    useSource(std::move(archive));
    if (showContents)
        m_browser->Navigate(contents.toString(), true);
    return true;
}

void FrmMain::IDM_WARC_Click()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("WARC ファイルを開く"), QString(),
        QStringLiteral("WARC (*.warc *.warc.gz);;すべてのファイル (*)"));
    if (files.isEmpty())
        return;
    QString why;
    if (!openWarcFiles(files, &why))
        orvane::desktopopen::showMessage(this, warcFailureMessage(why));
}

QString FrmMain::warcFailureMessage(const QString& why)
{
    const QString reason = orvane::japaneseSystemReason(why);
    if (reason == why)
        return QStringLiteral("WARC ファイルを開けませんでした: %1").arg(why);
    return QStringLiteral("WARC ファイルを開けませんでした: %1\n%2").arg(reason, why);
}

void FrmMain::IDM_FOLDER_Click()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("サイトのフォルダを開く"));
    if (folder.isEmpty())
        return;
    QString why;
    if (!openSiteFolder(folder, &why))
        orvane::desktopopen::showMessage(this, QStringLiteral("フォルダを開けませんでした: %1").arg(why));
}

void FrmMain::IDM_LIVE_Click()
{
    cycle->sources()->use(nullptr);
}

void FrmMain::List_Navigate(const QString& url)
{
    m_browser->Navigate(url, true);
}
