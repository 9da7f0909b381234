#pragma once
// ページ情報: the check report of the page on the handset's screen and its
// access-key map. One at a time, non-modal; it follows the page shown.

#include "platform/SingleWindow.h"

#include <QPointer>
#include <QWidget>

namespace orvane {
struct CheckedPage;
}
class PageCycle;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ShownPageCheck;

class FrmPageInfo : public QWidget, public SingleWindow<FrmPageInfo> {
    Q_OBJECT
public:
    // Shows the window, creating it at its remembered place if need be.
    static FrmPageInfo* open(QWidget* main, PageCycle* cycle);

    ~FrmPageInfo() override;

    QLabel* LblPage;
    QTreeWidget* LstFindings;
    QTreeWidget* LstKeys;

public slots:
    // Shows the report of the page now on screen, for the model in use.
    void showPage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FrmPageInfo(QWidget* main, PageCycle* cycle);
    void savePlace();
    void showReport(const orvane::CheckedPage& page);
    // A finding double-clicked: its line in ソース表示.
    void LstFindings_DblClick(QTreeWidgetItem* item);

    QPointer<PageCycle> m_cycle;
    QPointer<QWidget> m_main;
    ShownPageCheck* m_check;
    QString m_screenName; // of the model the report is for
    bool m_placeSaved = false;
};
