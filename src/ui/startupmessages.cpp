/*
 * Keeps the held messages and the no-display line in file-wide variables, as a message handler is
 * a plain function without an object. A set noDisplay marks that holding is on, so passOn() does
 * its work once, even though the destructor calls it again.
 */
#include "ui/startupmessages.h"

#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QString text;
};
QList<HeldMessage> heldMessages;
const char *noDisplay = nullptr;

void holdMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs(noDisplay, stderr);
        std::_Exit(1);
    }
    heldMessages.append({type, text});
}

} // namespace

StartupMessages::StartupMessages(const char *noDisplayLine)
{
    noDisplay = noDisplayLine;
    qInstallMessageHandler(holdMessage);
}

StartupMessages::~StartupMessages()
{
    passOn();
}

void StartupMessages::passOn()
{
    if (!noDisplay)
        return;
    // The default handler must be back before the loop, or each message would be appended again to
    // the list being read.
    qInstallMessageHandler(nullptr);
    noDisplay = nullptr;
    for (const HeldMessage &message : std::as_const(heldMessages))
        qt_message_output(message.type, QMessageLogContext(), message.text);
    heldMessages.clear();
}
