/*
 * Passes each event on to Qt and turns a std::exception thrown during its handling into an error
 * display and a false result.
 */
#include "app/Application.h"

#include <exception>

#include "qt/Platform.h"

VelkoranApplication::VelkoranApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelkoranApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        CurrentPlatform().ShowError(activeWindow(), QString::fromUtf8(error.what()));
    }
    return false;
}
