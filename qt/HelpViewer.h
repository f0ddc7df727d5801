#pragma once
// The help viewer: one window showing the program's help file at a topic.
// The help file (HelpFilePath, "VELKORAN.HLP" beside the program) is an HTML
// document in UTF-8 with an anchor "topic<N>" for each topic number.

#include <QDialog>
#include <QPointer>
#include <QString>

class QTextBrowser;

class HelpViewer : public QDialog {
    Q_OBJECT
public:
    // Opens the viewer (or brings the open one forward) at `topic`; a number
    // without an anchor shows the start of the document. False, and nothing
    // shown, for a missing or unreadable help file: the platform says so.
    static bool ShowTopic(QWidget* owner, int topic);

    // What the user is told when the help file cannot be read.
    static QString UnreadableFileMessage();

    // The viewer, or null before the first topic was shown; for tests.
    static HelpViewer* Instance();

    // The topic shown last; 0 when that was the start of the document.
    int CurrentTopic() const { return topic_; }
    QTextBrowser* Browser() const { return browser_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HelpViewer(QWidget* ownerWindow);
    void AttachTo(QWidget* ownerWindow);
    void PlaceBeside(const QWidget* ownerWindow);
    void GoTo(int topic);

    QTextBrowser* browser_ = nullptr;
    QPointer<QWidget> ownerWindow_;
    int topic_ = 0;
};

// The anchor name of a topic number: "topic<N>".
QString HelpAnchor(int topic);
