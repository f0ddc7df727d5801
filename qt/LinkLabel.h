#pragma once
// A label that shows an address as a link (blue, underlined, hand cursor)
// and reports clicks and double clicks the way the dialogs' links react to
// them: a click is a press and a release over the label, and the second
// press of a double click is a double click, not another click.

#include <QLabel>
#include <QString>

inline constexpr const char* kBrowserHint = "Web-Browser starten";
inline constexpr const char* kMailProgramHint = "Email-Programm starten";
inline constexpr const char* kBrowserFailed = "Es ist ein Fehler beim Starten des Internet-Browsers aufgetreten.";
inline constexpr const char* kMailProgramFailed = "Es ist ein Fehler beim Starten des Email-Programmes aufgetreten.";

// Opens `target` (a web or "mailto:" address) with the desktop; when nothing
// opens it, tells the user `failure` over `owner`, which stays open.
void OpenLink(QWidget* owner, const QString& target, const QString& failure);

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

    // Shows `address` sized to its text, with `hint` as its tool tip.
    void SetLink(const QString& address, const QString& hint);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};
