#pragma once
// ソース表示: the fetched page's text and the work file as converted, side
// by side in tabs, the lines of findings marked. One at a time, non-modal;
// it follows the page shown.

#include <QPointer>
#include <QWidget>

class FrmMain;
class QTabWidget;
class SourceView;

class FrmSource : public QWidget {
    Q_OBJECT
public:
    static FrmSource* instance();
    static FrmSource* open(FrmMain* main);

    ~FrmSource() override;

    QTabWidget* TabSource;
    SourceView* TxtPage;
    SourceView* TxtWork;

public slots:
    void showPage();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit FrmSource(FrmMain* main);
    void savePlace();

    QPointer<FrmMain> m_main;
    bool m_placeSaved = false;
};
