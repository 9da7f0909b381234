#pragma once
// The toolbar row: the address box with its history list, and the back,
// reload, stop and go buttons.

#include <QWidget>

class QComboBox;
class QPushButton;
class WebBrowser;

class AddressBar : public QWidget {
    Q_OBJECT
public:
    AddressBar(WebBrowser* view, QWidget* parent = nullptr);

    QPushButton* CmdBack;
    QPushButton* CmdReload;
    QPushButton* CmdStop;
    QComboBox* CmbUrl;
    QPushButton* CmdUrl;

    QString text() const;
    // History: entry 0 is the newest; empty string when there is none.
    QString historyEntry(int index) const;
    int historyCount() const;

    // The key code of Return and Enter, the one key CmbUrl_KeyDown acts on.
    static constexpr int kKeyReturn = 13;

public slots:
    void CmbUrl_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void CmdUrl_Click();
    // An entry chosen from the history list: opened as Go opens an address.
    void CmbUrl_Choose(int index);
    void CmdReload_Click();
    void CmdStop_Click();
    void CmdBack_Click();

    void setAddressText(const QString& url);
    // Records the page being left as the newest entry; an address is in
    // the history once.
    void pushHistory(const QString& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHistoryList();

    WebBrowser* m_view;
    bool m_listShown = false; // the history list is open, or just closed
};
