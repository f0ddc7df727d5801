#pragma once
// A platform for window tests: records every message, help call and opened
// address, answers questions from a queue, and has a clock the test sets.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/Platform.h"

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

    std::int64_t NowSeconds() override { return seconds; }
    int LocalMilliseconds() override { return milliseconds; }

    std::vector<RecordedMessage> messages;
    std::deque<MessageAnswer> answers;  // for Yes/No questions; No when empty
    std::function<void(const RecordedMessage&)> onMessage;
    std::vector<std::string> errors;
    std::vector<int> helpTopics;
    std::vector<std::string> urls;
    bool openUrlResult = true;
    std::int64_t seconds = 1'800'000'000;
    int milliseconds = 0;
};
