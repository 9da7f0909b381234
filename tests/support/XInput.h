#pragma once
// Input as a user gives it: xdotool sends every click, key and typed text
// through the X server's XTest extension to whatever window has the focus,
// the path real keyboards and mice take, not events handed to a widget.

#include <QPoint>
#include <QString>
#include <QStringList>

namespace orvane::test::XInput {

// Runs xdotool with these arguments; false when it failed.
bool xdotool(const QStringList& args, QByteArray* output = nullptr);

void click(QPoint at);
void doubleClick(QPoint at);
// Key names as xdotool takes them: "Return", "KP_Enter", "shift+Tab", "alt+h".
void key(const QString& keys);
void type(const QString& text);
// The pointer out of the way, so that no hover look is taken for focus.
void parkPointer();

} // namespace orvane::test::XInput
