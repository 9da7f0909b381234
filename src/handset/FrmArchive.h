#pragma once
// アーカイブから見る: asks for the date of the captures to see, the page to
// see at that date (the one on screen unless changed), and the archive's
// address (any archive with the Wayback Machine's interface).

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QLineEdit;

class FrmArchive : public QDialog {
    Q_OBJECT
public:
    FrmArchive(const QString& date, const QString& address, const QUrl& server, QWidget* parent = nullptr);

    QLineEdit* TxtDate;
    QLineEdit* TxtAddress;
    QLineEdit* TxtServer;

    QString date() const;
    // The page to open at that date, or empty for none.
    QString address() const;
    QUrl server() const;

public slots:
    // Closes the dialog when both fields make sense; otherwise says why.
    void accept() override;

private:
    QLabel* m_why;
};
