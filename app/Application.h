#pragma once
// The application object: catches an error that escapes an event handler and
// shows it in the standard error display, so the main window goes on.

#include <QApplication>

class VelkoranApplication : public QApplication {
public:
    VelkoranApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
