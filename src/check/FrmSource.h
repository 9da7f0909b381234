#pragma once
// ソース表示: the fetched page's text and the work file as converted, side
// by side in tabs, the lines of findings marked. One at a time, non-modal;
// it follows the page shown.

#include "platform/SingleWindow.h"

#include <QPointer>
#include <QWidget>

class PageCycle;
class QTabWidget;
class SourceView;

class FrmSource : public QWidget, public SingleWindow<FrmSource> {
    Q_OBJECT
public:
    static FrmSource* open(QWidget* main, PageCycle* cycle);

    ~FrmSource() override;

    QTabWidget* TabSource;
    SourceView* TxtPage;
    SourceView* TxtWork;

public slots:
    void showPage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FrmSource(QWidget* main, PageCycle* cycle);
    void savePlace();

    QPointer<PageCycle> m_cycle;
    bool m_placeSaved = false;
};
