#pragma once
// The splash window shown while the main window is being built.

#include <QWidget>
#include <memory>
#include <string>

namespace Ui {
class TLoading;
}

class TLoading : public QWidget {
    Q_OBJECT
public:
    TLoading();
    ~TLoading() override;

    // Shows a status text and paints it at once: start-up keeps the event
    // loop waiting meanwhile.
    void SetStatus(const QString& text);
    QString Status() const;

    // Switches between the always-on-top layer and the normal one.
    void SetStayOnTop(bool onTop);
    bool StaysOnTop() const;

signals:
    void StatusChanged(const QString& text);

private:
    std::unique_ptr<Ui::TLoading> ui;
};

// The splash window, shown and painted, when the settings file's
// "StartWindow" is exactly 1; otherwise none.
std::unique_ptr<TLoading> ShowSplashIfWanted(const std::string& settingsPath);
