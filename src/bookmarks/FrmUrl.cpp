#include "bookmarks/FrmUrl.h"

#include "bookmarks/BookmarkMessages.h"
#include "bookmarks/BookmarkStore.h"
#include "bookmarks/FrmList.h"
#include "bookmarks/TreeList.h"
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

FrmUrl* FrmUrl::open(FrmList* list, Mode mode)
{
    if (FrmUrl* open = instance())
        return bringForward(open);
    QString editedUrl;
    if (mode == Mode::Edit) {
        const TreeNode node = list->TreeView->node(list->TreeView->firstSelected());
        if (!node.exists()) {
            orvane::bookmarkmessages::showMessage(
                list, QStringLiteral("編集するブックマークを一覧で選んでください。"), QMessageBox::Information);
            return nullptr;
        }
        editedUrl = node.key;
    }
    FrmUrl* entry = adopt(new FrmUrl(mode, editedUrl, list->store()));
    entry->Form_Load(list);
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
    connect(TxtUrl, &QLineEdit::returnPressed, this, &FrmUrl::OKFunc);
    connect(TxtTitle, &QLineEdit::returnPressed, this, &FrmUrl::OKFunc);
}

void FrmUrl::Form_Load(FrmList* list)
{
    orvane::screenplace::place(
        this, QPoint(list->x() - twips::toPixels(kOffset), list->y() + twips::toPixels(kOffset)));
    if (m_mode == Mode::Edit) {
        const TreeNode node = list->TreeView->node(list->TreeView->find(m_editedUrl));
        TxtUrl->setText(node.key);
        TxtTitle->setText(node.text);
    } else if (const PageOnShow page = list->pageOnShow(); !page.address.trimmed().isEmpty()) {
        // The page on show is the likeliest one to add; both stay editable.
        TxtUrl->setText(page.address);
        TxtTitle->setText(page.title);
    }
}

void FrmUrl::closeEvent(QCloseEvent* event)
{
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
    const BookmarkEntry entry {BookmarkStore::storable(TxtUrl->text()), BookmarkStore::storable(TxtTitle->text())};
    if (const auto storable = BookmarkStore::check(entry); !storable) {
        showMessage(this, storable.error());
        return false;
    }

    // With the list window closed, the change goes to the file's own list.
    FrmList* list = FrmList::instance();
    QList<BookmarkEntry> entries;
    if (list) {
        entries = list->entries();
    } else {
        const auto loaded = m_store->load();
        if (!loaded) {
            showMessage(this,
                QStringLiteral("%1 を読み込めないので、変更を保存できません: %2")
                    .arg(QDir::toNativeSeparators(BookmarkStore::filePath()),
                        orvane::japaneseSystemReason(loaded.error())));
            return false;
        }
        entries = loaded->entries;
    }

    const auto indexOf = [&entries](const QString& url) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).url == url)
                return i;
        }
        return qsizetype(-1);
    };
    // The entry opened for editing, found by its URL so that clicks in the
    // list since then do not matter. If it has been deleted meanwhile, the
    // text is added instead of being thrown away.
    const qsizetype edited = m_mode == Mode::Edit ? indexOf(m_editedUrl) : -1;
    const qsizetype clash = indexOf(entry.url);
    if (clash >= 0 && clash != edited) {
        showMessage(this,
            m_mode == Mode::Edit
                ? QStringLiteral("%1 は別のブックマークの URL です。同じ URL は二つ登録できません。").arg(entry.url)
                : QStringLiteral("%1 はもうブックマークにあります。").arg(entry.url));
        return false;
    }
    if (edited >= 0)
        entries.removeAt(edited);
    entries.append(entry);

    if (list) {
        list->showEntries(entries, m_editedUrl, entry.url);
        BookMarkSave(*m_store, entries);
    } else if (!BookMarkSave(*m_store, entries)) {
        return false; // only the file held it: keep the text
    }
    close();
    return true;
}
