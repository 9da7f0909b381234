#pragma once
// アーカイブから見る: asks for the date of the captures to see, and for the
// archive's address (any archive with the Wayback Machine's interface).

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QLineEdit;

class FrmArchive : public QDialog {
    Q_OBJECT
public:
    FrmArchive(const QString& date, const QUrl& server, QWidget* parent = nullptr);

    QLineEdit* TxtDate;
    QLineEdit* TxtServer;

    QString date() const;
    QUrl server() const;

public slots:
    // Closes the dialog when both fields make sense; otherwise says why.
    void accept() override;

private:
    QLabel* m_why;
};
