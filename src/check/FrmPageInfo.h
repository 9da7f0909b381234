#pragma once
// ページ情報: the check report of the page on the handset's screen and its
// access-key map. One at a time, non-modal; it follows the page shown.

#include "platform/SingleWindow.h"

#include <QPointer>
#include <QWidget>

class PageCycle;
class QLabel;
class QTreeWidget;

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
    // Shows the report of the page now on screen.
    void showPage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrmPageInfo(QWidget* main, PageCycle* cycle);
    void savePlace();

    QPointer<PageCycle> m_cycle;
    bool m_placeSaved = false;
};
