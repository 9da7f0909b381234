/*
 * A dialog that reads a date, a page address and an archive server, each trimmed when read.
 * accept() checks them in that order. At the first that fails, it writes the reason in m_why,
 * moves the focus to that field and keeps the dialog open. It closes only when all three pass.
 */
#include "handset/FrmArchive.h"

#include "source/WaybackAddress.h"
#include "source/WebArchive.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Only http or https with a host counts. QUrl::fromUserInput turns "example.co.jp/i/" into an http
// address with that host, so it passes. An absolute file path becomes a file URL and fails.
bool isWebAddress(const QUrl& address)
{
    return (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"))
        && !address.host().isEmpty();
}

} // namespace

FrmArchive::FrmArchive(const QString& date, const QString& address, const QUrl& server, QWidget* parent)
    : QDialog(parent)
    , TxtDate(new QLineEdit(date, this))
    , TxtAddress(new QLineEdit(address, this))
    , TxtServer(new QLineEdit(server.toString(), this))
    , m_why(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmArchive"));
    setWindowTitle(QStringLiteral("アーカイブから見る"));
    TxtDate->setObjectName(QStringLiteral("TxtDate"));
    TxtDate->setPlaceholderText(QStringLiteral("20010605"));
    TxtAddress->setObjectName(QStringLiteral("TxtAddress"));
    TxtAddress->setPlaceholderText(QStringLiteral("http://example.co.jp/i/"));
    // Wide enough for a page's whole address.
    TxtAddress->setMinimumWidth(TxtAddress->fontMetrics().horizontalAdvance(QLatin1Char('m')) * 32);
    TxtServer->setObjectName(QStringLiteral("TxtServer"));
    m_why->setWordWrap(true);
    // Reasons are shown as typed and never read as rich text.
    m_why->setTextFormat(Qt::PlainText);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("日付 (YYYY、YYYYMM、YYYYMMDD):"), TxtDate);
    fields->addRow(QStringLiteral("見るページ:"), TxtAddress);
    fields->addRow(QStringLiteral("アーカイブのアドレス:"), TxtServer);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FrmArchive::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FrmArchive::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_why);
    layout->addWidget(buttons);
}

QString FrmArchive::date() const
{
    // Dashes and slashes are dropped so that "2001-06-05" and "2001/06/05" both give "20010605"
    // before isTimestamp judges it.
    return TxtDate->text().trimmed().remove(QLatin1Char('-')).remove(QLatin1Char('/'));
}

QString FrmArchive::address() const
{
    return TxtAddress->text().trimmed();
}

QUrl FrmArchive::server() const
{
    // A server typed without a scheme, such as "web.archive.org", gets one guessed here before
    // isServerAddress checks it.
    return QUrl::fromUserInput(TxtServer->text().trimmed());
}

void FrmArchive::accept()
{
    // Only one reason shows at a time, the earliest field's. An empty address is not checked at
    // all.
    if (!orvane::WaybackAddress::isTimestamp(date())) {
        m_why->setText(QStringLiteral("日付は 2001、200106、20010605 のように数字で入れてください。"));
        TxtDate->setFocus();
        return;
    }
    // An archive keeps web pages: "example.co.jp/i/" is one, a file is not.
    if (!address().isEmpty() && !isWebAddress(QUrl::fromUserInput(address()))) {
        m_why->setText(
            QStringLiteral("見るページは http://example.co.jp/i/ のようなウェブのアドレスで入れてください。"));
        TxtAddress->setFocus();
        return;
    }
    if (!orvane::WebArchive::isServerAddress(server())) {
        m_why->setText(QStringLiteral("アーカイブのアドレスは https://web.archive.org のように入れてください。"));
        TxtServer->setFocus();
        return;
    }
    QDialog::accept();
}
