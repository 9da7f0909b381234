#pragma once
// The version information window: who made the program and who helped,
// with buttons that open their home pages and mail.

#include "platform/SingleWindow.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

class FrmAbout : public QWidget, public SingleWindow<FrmAbout> {
    Q_OBJECT
public:
    // Shows the window (created and placed from the main window, `main`,
    // if it is not open; else brought to the front).
    static FrmAbout* open(const QWidget* main);

    ~FrmAbout() override;

    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Line1;
    QFrame* Line6;
    QFrame* Line3;
    QFrame* Line4;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label17;
    QLabel* Label18;

    QPushButton* CmdOK;
    QPushButton* CmdMail1;
    QPushButton* CmdHomepage1;
    QPushButton* CmdMail2;
    QPushButton* CmdHomepage2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;

public slots:
    void CmdOK_Click();
    void CmdMail1_Click();
    void CmdHomepage1_Click();
    void CmdMail2_Click();
    void CmdHomepage2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    FrmAbout();
    void Form_Load(const QWidget* main);
};
