#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "recognition/engines/OpenMPEnvironment.h"
#include "shell/SingleInstance.h"
#include "shell/VeilmarkApp.h"
#include "shell/VeilmarkAppDelegate.h"

namespace {

// Without a display Qt would stop with a page of advice and a core dump; say it in one line instead.
bool displayLooksAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

void stopWithoutDisplay()
{
    std::fputs(
        "veilmark: no display to show the window on (set DISPLAY, or run it under xvfb-run)\n", stderr);
    std::exit(1);
}

// Until the application object stands, a platform that cannot start (a display that does not answer)
// ends in one line and a non-zero exit, not in Qt's fatal stop.
void startupMessages(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg)
        stopWithoutDisplay();
}

} // namespace

int main(int argc, char **argv)
{
    // Tesseract's OpenMP reads its thread limit when it loads; this re-executes with it set when needed.
    ensureSingleThreadedOpenMP(argc, argv);
    if (!displayLooksAvailable())
        stopWithoutDisplay();

    const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    QApplication::setApplicationName(QStringLiteral("veilmark"));
    QApplication::setOrganizationName(QStringLiteral("Veilmark"));
    QGuiApplication::setDesktopFileName(QStringLiteral("veilmark"));

    // Launching it again while it runs brings the running one's main window forward instead.
    SingleInstance instance;
    if (instance.start() == SingleInstance::Role::handedOver)
        return 0;
    VeilmarkApp veilmark;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &veilmark,
        [&veilmark] { veilmark.delegate().applicationShouldHandleReopen(false); });
    return veilmark.exec();
}
