#pragma once
// The bookmark list window. (Being built.)

#include <QWidget>

class FrmMain;

class FrmList : public QWidget {
    Q_OBJECT
public:
    // The open window, or nullptr.
    static FrmList* instance();
    // Shows the window modeless, creating it (and loading the bookmarks) if
    // it is not open.
    static FrmList* open(FrmMain* main);
    // Closes the window if it is open.
    static void closeInstance();
};
