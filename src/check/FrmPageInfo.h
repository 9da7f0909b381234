#pragma once
// ページ情報: the check report of the page on the handset's screen and its
// access-key map. One at a time, non-modal; it follows the page shown.

#include <QPointer>
#include <QWidget>

class FrmMain;
class QLabel;
class QTreeWidget;

class FrmPageInfo : public QWidget {
    Q_OBJECT
public:
    static FrmPageInfo* instance();
    // Shows the window, creating it at its remembered place if need be.
    static FrmPageInfo* open(FrmMain* main);

    ~FrmPageInfo() override;

    QLabel* LblPage;
    QTreeWidget* LstFindings;
    QTreeWidget* LstKeys;

public slots:
    // Shows the report of the page now on screen.
    void showPage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit FrmPageInfo(FrmMain* main);
    void savePlace();

    QPointer<FrmMain> m_main;
    bool m_placeSaved = false;
};
