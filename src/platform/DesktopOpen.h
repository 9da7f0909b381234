#pragma once
// Opening something with the desktop's program from a window, and the one
// message that says so when it cannot be done.

#include <QString>

class QMessageBox;
class QWidget;

namespace orvane::desktopopen {

// What the user is told when the desktop cannot open something.
struct ByHand {
    QString failure; // what could not be opened, as a sentence
    QString how; // how to open it without us
    QString where; // the full path or the address to do that with
};

// Opens target with the desktop's program and returns at once. Should that
// fail, a message on parent says so (unless parent has gone by then).
void open(QWidget* parent, const QString& target, const ByHand& byHand);

// A message on parent that blocks nothing and is deleted when closed; its
// text can be selected and copied.
QMessageBox* showMessage(QWidget* parent, const QString& text);

} // namespace orvane::desktopopen
