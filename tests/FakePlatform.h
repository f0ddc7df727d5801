#pragma once
// A platform for window tests: records every message, help call and opened
// address, answers questions from a queue, and has a clock the test sets.

#include <QPrinter>
#include <QTextDocument>
#include <deque>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "qt/Platform.h"

struct RecordedMessage {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8
    MessageIcon icon;
    MessageButtons buttons;
    bool hasOwner;
};

class FakePlatform : public Platform {
public:
    MessageAnswer ShowMessage(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        messages.push_back({text.toStdString(), caption.toStdString(), icon, buttons, owner != nullptr});
        if (onMessage) onMessage(messages.back());
        if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
        if (answers.empty()) return MessageAnswer::No;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void ShowError(QWidget*, const QString& text) override { errors.push_back(text.toStdString()); }

    void ShowHelp(QWidget*, int topic) override { helpTopics.push_back(topic); }

    bool OpenUrl(const QString& url) override {
        urls.push_back(url.toStdString());
        return openUrlResult;
    }

    QString ChooseSaveFile(QWidget*, const QString& title, const QString& filter) override {
        saveDialogs.push_back({title.toStdString(), filter.toStdString()});
        if (saveAnswers.empty()) return {};
        const QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    // Confirms with `printCopies` copies unless `printConfirmed` is false.
    bool ChoosePrinter(QWidget*, QPrinter& printer) override {
        ++printDialogs;
        if (!printConfirmed) return false;
        printer.setCopyCount(printCopies);
        if (!printToFile.empty()) printer.setOutputFileName(QString::fromStdString(printToFile));
        return true;
    }

    // Each job goes to a PDF file of its own in `printDirectory`, unless the
    // dialog chose a file (`printToFile`): then every job writes that file.
    bool PrintDocument(QPrinter& printer, QTextDocument& document) override {
        std::string path = printDirectory + "/job-" + std::to_string(printJobs.size() + 1) + ".pdf";
        if (!printToFile.empty()) path = printer.outputFileName().toStdString();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        document.print(&printer);
        printJobs.push_back({printer.docName().toStdString(), path, printer.copyCount()});
        return printer.printerState() != QPrinter::Error;
    }

    std::uint32_t WidgetLibraryVersion() override { return widgetLibraryVersion; }

    bool SystemEntropy(std::uint32_t& seed) override {
        ++entropyReads;
        if (!entropy) return false;
        seed = *entropy;
        return true;
    }

    std::int64_t NowSeconds() override { return seconds; }
    int LocalMilliseconds() override { return milliseconds; }

    std::vector<RecordedMessage> messages;
    std::deque<MessageAnswer> answers;  // for Yes/No questions; No when empty
    std::function<void(const RecordedMessage&)> onMessage;
    std::vector<std::string> errors;
    std::vector<int> helpTopics;
    std::vector<std::string> urls;
    bool openUrlResult = true;

    struct SaveDialog { std::string title; std::string filter; };
    std::vector<SaveDialog> saveDialogs;
    std::deque<QString> saveAnswers;  // empty: the dialog is cancelled

    int printDialogs = 0;
    bool printConfirmed = true;
    int printCopies = 1;
    std::string printToFile;  // the dialog's "print to file" target; empty: a printer
    std::string printDirectory;  // where the PDF of each job goes
    struct PrintJob { std::string title; std::string pdf; int copiesAsked; };
    std::vector<PrintJob> printJobs;
    std::uint32_t widgetLibraryVersion = (6u << 16) | 4u;  // recent enough: no warning
    std::optional<std::uint32_t> entropy = 0x5EED'F00Du;  // empty: the source fails
    int entropyReads = 0;
    std::int64_t seconds = 1'800'000'000;
    int milliseconds = 0;
};
