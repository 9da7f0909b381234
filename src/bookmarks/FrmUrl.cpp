/*
 * Builds the single entry window that adds or edits one bookmark and commits it in OKFunc. The
 * typed text is made storable and checked first. It then goes to the list window's BookmarkList
 * while that list is alive, or to a list loaded fresh from the store once the list window has
 * closed, and BookMarkSave writes it. The list is held only weakly and the list window through a
 * QPointer, so the entry window keeps neither alive. An edit finds its entry by the URL captured
 * when the window opened.
 */
#include "bookmarks/FrmUrl.h"

#include "bookmarks/BookmarkList.h"
#include "bookmarks/BookmarkMessages.h"
#include "bookmarks/BookmarkStore.h"
#include "platform/ScreenPlace.h"
#include "platform/SystemReasons.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 6570;
constexpr int kClientHeight = 1620;
constexpr int kOffset = 1000; // from the list window, left and down

} // namespace

FrmUrl* FrmUrl::open(QWidget* listWindow, const std::shared_ptr<BookmarkList>& list,
    std::shared_ptr<BookmarkStore> store, Mode mode, const BookmarkEntry& shown)
{
    // An open window comes back unchanged, and the mode and entry given here are then ignored.
    if (FrmUrl* open = instance())
        return bringForward(open);
    // Only an edit remembers the URL it started from; an add leaves it empty.
    FrmUrl* entry = adopt(new FrmUrl(mode, mode == Mode::Edit ? shown.url : QString(), std::move(store)));
    entry->m_listWindow = listWindow;
    entry->m_list = list;
    // Placed and filled before bringForward shows it. listWindow must not be null, since Form_Load
    // reads its position.
    entry->Form_Load(listWindow, shown);
    return bringForward(entry);
}

FrmUrl::FrmUrl(Mode mode, const QString& editedUrl, std::shared_ptr<BookmarkStore> store)
    : QWidget(nullptr)
    , m_mode(mode)
    , m_editedUrl(editedUrl)
    , m_store(std::move(store))
{
    setObjectName(QStringLiteral("FrmUrl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Url"));
    setWindowIcon(QApplication::windowIcon());
    resize(twips::toPixels(kClientWidth), twips::toPixels(kClientHeight));

    LblUrl = new QLabel(QStringLiteral("URL"), this);
    LblUrl->setObjectName(QStringLiteral("LblUrl"));
    twips::place(LblUrl, 240, 240, 855, 255);
    TxtUrl = new QLineEdit(this);
    TxtUrl->setObjectName(QStringLiteral("TxtUrl"));
    twips::place(TxtUrl, 1320, 120, 5055, 375);
    LblTitle = new QLabel(QStringLiteral("ﾀｲﾄﾙ"), this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    twips::place(LblTitle, 240, 720, 855, 255);
    TxtTitle = new QLineEdit(this);
    TxtTitle->setObjectName(QStringLiteral("TxtTitle"));
    twips::place(TxtTitle, 1320, 600, 5055, 375);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    twips::place(CmdOK, 4080, 1080, 1095, 375);
    CmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    twips::place(CmdCancel, 5280, 1080, 1095, 375);
    // Enter is handled by the text boxes themselves.
    for (QPushButton* button : {CmdOK, CmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(CmdOK, &QPushButton::clicked, this, &FrmUrl::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmUrl::CmdCancel_Click);
    // Enter in either box commits, like OK.
    connect(TxtUrl, &QLineEdit::returnPressed, this, &FrmUrl::OKFunc);
    connect(TxtTitle, &QLineEdit::returnPressed, this, &FrmUrl::OKFunc);
}

void FrmUrl::Form_Load(const QWidget* list, const BookmarkEntry& shown)
{
    // The window sits 1000 twips left of and below the list window's top-left corner.
    orvane::screenplace::place(
        this, QPoint(list->x() - twips::toPixels(kOffset), list->y() + twips::toPixels(kOffset)));
    // Editing starts from the entry; adding from the page on show, the
    // likeliest one to add. Both stay editable.
    if (!shown.url.trimmed().isEmpty()) {
        TxtUrl->setText(shown.url);
        TxtTitle->setText(shown.title);
    }
}

void FrmUrl::closeEvent(QCloseEvent* event)
{
    // Nothing is saved on close: the typed text is dropped.
    forget(this);
    event->accept();
}

void FrmUrl::CmdOK_Click()
{
    OKFunc();
}

void FrmUrl::CmdCancel_Click()
{
    close();
}

bool FrmUrl::OKFunc()
{
    using orvane::bookmarkmessages::showMessage;
    // Both boxes go through storable() first, as check() expects.
    const BookmarkEntry entry {BookmarkStore::storable(TxtUrl->text()), BookmarkStore::storable(TxtTitle->text())};
    if (const auto storable = BookmarkStore::check(entry); !storable) {
        showMessage(this, storable.error());
        return false;
    }

    // With the list window closed, the change goes to the file's own list.
    const std::shared_ptr<BookmarkList> shown = m_list.lock();
    // fromFile lives until OKFunc returns, long enough for BookMarkSave to write it.
    BookmarkList fromFile;
    BookmarkList* list = shown.get();
    if (!list) {
        // Reloading just before the change applies it to the file as it is now. A failed read
        // stops the commit and keeps the window open.
        const auto loaded = m_store->load();
        if (!loaded) {
            showMessage(this,
                QStringLiteral("%1 を読み込めないので、変更を保存できません: %2")
                    .arg(QDir::toNativeSeparators(BookmarkStore::filePath()),
                        orvane::japaneseSystemReason(loaded.error())));
            return false;
        }
        fromFile.replace(loaded->entries);
        list = &fromFile;
    }

    // The entry opened for editing is found by its URL, so that clicks in
    // the list since then do not matter.
    const BookmarkList::Outcome outcome = m_mode == Mode::Edit ? list->edit(m_editedUrl, entry) : list->add(entry);
    // In Edit mode a refusal means the new URL belongs to another entry; in Add mode it means the
    // URL is already listed.
    if (outcome != BookmarkList::Outcome::Done) {
        showMessage(this,
            m_mode == Mode::Edit
                ? QStringLiteral("%1 は別のブックマークの URL です。同じ URL は二つ登録できません。").arg(entry.url)
                : QStringLiteral("%1 はもうブックマークにあります。").arg(entry.url));
        return false;
    }
    // With the list window open, the change is already in its list and shown, so the window closes
    // even when the save fails.
    if (!BookMarkSave(*m_store, *list, m_listWindow) && !shown)
        return false; // only the file held it: keep the text
    close();
    return true;
}
