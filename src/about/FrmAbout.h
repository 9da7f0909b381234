#pragma once
// The version information window. (Being built.)

#include <QWidget>

class FrmMain;

class FrmAbout : public QWidget {
    Q_OBJECT
public:
    static FrmAbout* instance();
    // Shows the window (created and placed from the main window if it is
    // not open; else brought to the front).
    static FrmAbout* open(FrmMain* main);
};
