#pragma once
// ソース表示: the fetched page's text and the work file as converted, side
// by side in tabs, the lines of findings marked. One at a time, non-modal;
// it follows the page shown.

#include "platform/SingleWindow.h"

#include <QPointer>
#include <QWidget>

namespace orvane {
struct CheckedPage;
}
class PageCycle;
class QTabWidget;
class ShownPageCheck;
class SourceView;

class FrmSource : public QWidget, public SingleWindow<FrmSource> {
    Q_OBJECT
public:
    static FrmSource* open(QWidget* main, PageCycle* cycle);

    ~FrmSource() override;

    QTabWidget* TabSource;
    SourceView* TxtPage;
    SourceView* TxtWork;

    // Brings the line (from 1) of the page's text into view, chosen.
    void showLine(int line);

public slots:
    void showPage();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FrmSource(QWidget* main, PageCycle* cycle);
    void savePlace();
    void showMarks(const orvane::CheckedPage& page);

    QPointer<PageCycle> m_cycle;
    ShownPageCheck* m_check;
    QString m_text; // the page's text on show, kept while its marks come
    int m_wantedLine = 0; // asked for before the text was there
    bool m_placeSaved = false;
};
