#include "handset/AddressBar.h"

#include "pipeline/WebBrowser.h"
#include "platform/Twips.h"
#include "state/Global.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

AddressBar::AddressBar(WebBrowser* view, QWidget* parent)
    : QWidget(parent)
    , CmdBack(new QPushButton(QStringLiteral("戻る"), this))
    , CmdReload(new QPushButton(QStringLiteral("ﾘﾛｰﾄﾞ"), this))
    , CmdStop(new QPushButton(QStringLiteral("停止"), this))
    , CmbUrl(new QComboBox(this))
    , CmdUrl(new QPushButton(QStringLiteral("Go"), this))
    , m_view(view)
{
    setObjectName(QStringLiteral("GrpToolbar"));
    CmdBack->setObjectName(QStringLiteral("CmdBack"));
    CmdReload->setObjectName(QStringLiteral("CmdReload"));
    CmdStop->setObjectName(QStringLiteral("CmdStop"));
    CmbUrl->setObjectName(QStringLiteral("CmbUrl"));
    CmdUrl->setObjectName(QStringLiteral("CmdUrl"));

    twips::place(CmdBack, 120, 120, 495, 375);
    twips::place(CmdReload, 720, 120, 855, 375);
    twips::place(CmdStop, 1680, 120, 615, 375);
    twips::place(CmbUrl, 120, 600, 2655, 300);
    twips::place(CmdUrl, 2880, 615, 630, 285);

    CmbUrl->setEditable(true);
    CmbUrl->setInsertPolicy(QComboBox::NoInsert); // only the pipeline adds history
    // An editable combo box is the focus widget and hands keys to its line
    // edit by a direct call, past any filter there: watch the box itself.
    CmbUrl->installEventFilter(this);
    // An entry chosen from the open list is opened, as Go would; the arrow
    // keys only walk through the entries. Both report an activation: the
    // list's showing tells them apart.
    CmbUrl->view()->window()->installEventFilter(this);
    connect(CmbUrl, &QComboBox::activated, this, [this](int index) {
        if (m_listShown)
            CmbUrl_Choose(index);
    });

    connect(CmdBack, &QPushButton::clicked, this, &AddressBar::CmdBack_Click);
    connect(CmdReload, &QPushButton::clicked, this, &AddressBar::CmdReload_Click);
    connect(CmdStop, &QPushButton::clicked, this, &AddressBar::CmdStop_Click);
    connect(CmdUrl, &QPushButton::clicked, this, &AddressBar::CmdUrl_Click);
}

QString AddressBar::text() const
{
    return CmbUrl->currentText();
}

QString AddressBar::historyEntry(int index) const
{
    return index < CmbUrl->count() ? CmbUrl->itemText(index) : QString();
}

int AddressBar::historyCount() const
{
    return CmbUrl->count();
}

bool AddressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CmbUrl->view()->window()) {
        if (event->type() == QEvent::Show)
            m_listShown = true;
        else if (event->type() == QEvent::Hide) // the choice is reported right after
            QTimer::singleShot(0, this, [this] { m_listShown = false; });
        return false;
    }
    if (watched == CmbUrl && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CmbUrl_KeyDown(kKeyReturn, key->modifiers());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddressBar::CmbUrl_KeyDown(int keyCode, Qt::KeyboardModifiers)
{
    if (keyCode == kKeyReturn)
        m_view->Navigate(text(), true);
}

void AddressBar::CmbUrl_Choose(int index)
{
    if (index < 0 || index >= CmbUrl->count())
        return;
    CmbUrl->setEditText(CmbUrl->itemText(index));
    m_view->Navigate(text(), true);
}

void AddressBar::CmdUrl_Click()
{
    m_view->Navigate(text(), true);
}

void AddressBar::CmdReload_Click()
{
    Global.PushHistory = 0;
    m_view->Navigate(text(), true);
}

void AddressBar::CmdStop_Click()
{
    m_view->Stop();
}

void AddressBar::CmdBack_Click()
{
    Global.CurrentUrl = historyEntry(0);
    if (Global.CurrentUrl.isEmpty())
        return;
    Global.PushHistory = 0;
    const QString address = text();
    CmbUrl->removeItem(0);
    CmbUrl->setEditText(address);
    fitHistoryList();
    m_view->Navigate(Global.CurrentUrl, true);
}

void AddressBar::setAddressText(const QString& url)
{
    CmbUrl->setEditText(url);
}

void AddressBar::pushHistory(const QString& url)
{
    if (historyEntry(0) == url)
        return;
    // Inserting into an editable box may replace its text; keep what it shows.
    const QString address = text();
    // Each address once, where it was left last.
    for (int i = CmbUrl->findText(url, Qt::MatchExactly | Qt::MatchCaseSensitive); i >= 0;
         i = CmbUrl->findText(url, Qt::MatchExactly | Qt::MatchCaseSensitive))
        CmbUrl->removeItem(i);
    CmbUrl->insertItem(0, url);
    CmbUrl->setItemData(0, url, Qt::ToolTipRole);
    CmbUrl->setEditText(address);
    fitHistoryList();
}

void AddressBar::fitHistoryList()
{
    // The box keeps its laid-out size; its open list is as wide as the
    // longest address, up to the screen's width.
    QAbstractItemView* list = CmbUrl->view();
    int widest = 0;
    for (int i = 0; i < CmbUrl->count(); ++i)
        widest = qMax(widest, list->fontMetrics().horizontalAdvance(CmbUrl->itemText(i)));
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
    const QScreen* screen = CmbUrl->screen();
    const int limit = screen ? screen->availableGeometry().width() : widest + frame;
    list->setMinimumWidth(qMin(widest + frame, limit));
    list->setTextElideMode(Qt::ElideRight);
}
