/*
 * Hands a target to the shell opener and, only if that fails, shows a plain-text message built
 * from the ByHand parts. The message blocks nothing and deletes itself when closed.
 */
#include "platform/DesktopOpen.h"

#include "platform/Shell.h"

#include <QMessageBox>

namespace orvane::desktopopen {

void open(QWidget* parent, const QString& target, const ByHand& byHand)
{
    ShellOpening* opening = Shell::Run(target);
    // With the parent as context, the failure handler is dropped if the window is destroyed first.
    // Without a parent, the opening itself is the context.
    QObject* context = parent ? static_cast<QObject*>(parent) : opening;
    QObject::connect(opening, &ShellOpening::failed, context, [parent, byHand] {
        // The text reads: the failure, then how on the next line, then the path after a blank
        // line.
        showMessage(parent, byHand.failure + QLatin1Char('\n') + byHand.how + QStringLiteral("\n\n") + byHand.where);
    });
}

QMessageBox* showMessage(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("orvane"), text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    // The path or address in it is there to be copied.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

} // namespace orvane::desktopopen
