// The kit's two example plug-ins, loaded from where the build puts them and
// driven as the program drives them, on a stand-in main window that has
// the password field "Passwort".

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "plugins/PluginHost.h"

namespace {

const std::string kExamples = std::string(VELKORAN_EXAMPLE_PLUGIN_DIR) + "/";

// The defaults stand for "no box was shown": a test that expects none compares against the empty
// text.
struct Shown {
    QString title;
    QString text;
    QWidget* owner = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class ExamplePluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        statistics = dynlib::Open(kExamples + "PLUGIN01.DLL");
        clipboardPlugin = dynlib::Open(kExamples + "PLUGIN02.DLL");
        ASSERT_NE(statistics, nullptr);
        ASSERT_NE(clipboardPlugin, nullptr);
        // Naming the field must happen before any menu click, because this object name is what
        // marks it as the password field.
        password->setObjectName(QStringLiteral("Passwort"));
        // The clipboard is shared by the whole process, so text left by an earlier test could
        // otherwise satisfy or spoil a check here.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        // As the main window's close does: _DoClose, then unload.
        CallPluginEntry(clipboardPlugin, "_DoClose", MainWindow(), 0, settingsPath);
        dynlib::Close(statistics);
        dynlib::Close(clipboardPlugin);
    }

    // The address handed over is that of the `QWidget` itself. Casting to `QWidget*` before
    // `void*` keeps this right even if `window` became a type whose `QWidget` base sits at another
    // address.
    void* MainWindow() { return static_cast<void*>(static_cast<QWidget*>(&window)); }

    // Runs `call` and returns the message box it shows (closed at once), or
    // nothing when it shows none.
    static Shown Showing(const std::function<void()>& call) {
        Shown shown;
        // A modal box blocks `call` in a nested event loop, so the box can only be read from
        // inside that loop. The timer ticks there every 10 ms. It is declared after `shown` and
        // therefore destroyed before it, so no tick can write to a dead object.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    // The fields are copied before the close, since the box may be gone once the
                    // plug-in's call continues.
                    shown = {box->windowTitle(), box->text(), box->parentWidget(), box->icon()};
                }
                // Another kind of modal window is closed as well, without being recorded;
                // otherwise `call` would never return and the test would hang.
                modal->close();
            }
        });
        watch.start();
        call();
        return shown;
    }

    // Picks the plug-in's menu entry.
    Shown Click(dynlib::Handle plugin) {
        // A true result means that the entry point was found and returned normally, so a plug-in
        // without it fails here and not only at the texts.
        return Showing([&] { EXPECT_TRUE(CallPluginEntry(plugin, "_DoMenuClick", MainWindow(), settingsPath)); });
    }

    // Searches the application object's children by name, since the timer does not belong to the
    // window. Null means that no such timer exists, which the tests use to tell "removed" from
    // "stopped".
    QTimer* ClearTimer() const { return qApp->findChild<QTimer*>(QStringLiteral("ZwischenablageLeeren")); }

    dynlib::Handle statistics = nullptr;
    dynlib::Handle clipboardPlugin = nullptr;
    QWidget window;
    // `window` is declared earlier, so it exists when this field is made; as the parent it also
    // deletes the field.
    QLineEdit* password = new QLineEdit(&window);
    const char* settingsPath = "/nirgends/VELKORAN.INI";
};

TEST_F(ExamplePluginsTest, IdentifyThemselvesInWindows1252) {
    struct TextCase {
        const char* name;
        dynlib::Handle plugin;
        const char* caption;
        const char* hint;
        const char* identName;
    };
    // `\xE4` is "ä" as one Windows-1252 byte. The escape ends by itself there, because the
    // following `l` is no hexadecimal digit.
    const TextCase cases[] = {
        {"Zeichenstatistik", statistics, "&Zeichenstatistik...",
         "Zeigt, wie viele Zeichen jeder Art das Passwort enth\xE4lt", "Zeichenstatistik"},
        {"Zwischenablage", clipboardPlugin, "&Passwort in die Zwischenablage",
         "Kopiert das Passwort und leert die Zwischenablage nach 30 Sekunden", "Zwischenablage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const dynlib::Handle plugin = c.plugin;
        std::string caption, hint;
        ASSERT_TRUE(PluginMenuTexts(plugin, caption, hint));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(hint, c.hint);
        EXPECT_EQ(PluginText(plugin, entry::kDoIdentName), c.identName);
        EXPECT_EQ(PluginText(plugin, entry::kDoIdentVersion), "1.0");
        EXPECT_EQ(PluginText(plugin, entry::kDoDesignedFor), "Velkoran 1.1");
        EXPECT_EQ(PluginText(plugin, entry::kDoLicence), "Beispiel-PlugIn, frei verwendbar");
    }
    EXPECT_TRUE(PluginExports(statistics, "_DoShowAbout"));
    EXPECT_FALSE(PluginExports(clipboardPlugin, "_DoShowAbout"));
}

TEST_F(ExamplePluginsTest, StatisticsCountEveryClassOfThePassword) {
    struct StatisticsCase {
        const char* name;
        QString password;
        QString text;
    };
    // The classes do not overlap and add up to the length. "abcXY12" gives 3 + 2 + 2 = 7. In the
    // second text Ä, ö and ü count as umlauts and not as letters, two characters are spaces, and
    // ß, §, € and the backslash are the four special characters: 3 + 2 + 4 = 9.
    const StatisticsCase cases[] = {
        {"letters and digits", QStringLiteral("abcXY12"),
         QStringLiteral("Das Passwort ist 7 Zeichen lang.\n\nKleinbuchstaben: 3\nGroßbuchstaben: 2\nZahlen: 2\n"
                        "Umlaute: 0\nLeerzeichen: 0\nSonderzeichen: 0")},
        {"umlauts, spaces and the rest", QStringLiteral("Äö ü ß§€\\"),
         QStringLiteral("Das Passwort ist 9 Zeichen lang.\n\nKleinbuchstaben: 0\nGroßbuchstaben: 0\nZahlen: 0\n"
                        "Umlaute: 3\nLeerzeichen: 2\nSonderzeichen: 4")},
        {"no password yet", QString(), QStringLiteral("Es wurde noch kein Passwort erzeugt.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        password->setText(c.password);
        const Shown shown = Click(statistics);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.title, QStringLiteral("Zeichenstatistik"));
        EXPECT_EQ(shown.owner, &window);
        EXPECT_EQ(shown.icon, QMessageBox::Information);
    }
}

TEST_F(ExamplePluginsTest, StatisticsAboutBoxOpens) {
    const Shown shown = Showing([&] { EXPECT_TRUE(CallPluginEntry(statistics, "_DoShowAbout", settingsPath)); });
    EXPECT_EQ(shown.title, QStringLiteral("Über Zeichenstatistik"));
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Zeichenstatistik 1.0")));
}

TEST_F(ExamplePluginsTest, CopiedPasswordIsClearedAfterThirtySeconds) {
    password->setText(QStringLiteral("Geheim 1ä"));
    // An empty text means that no box appeared: a successful copy is silent.
    EXPECT_EQ(Click(clipboardPlugin).text, QString());
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Geheim 1ä"));
    // This MIME type with the value "secret" asks KDE's clipboard manager not to keep the text in
    // its history.
    EXPECT_EQ(clipboard->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    QTimer* timer = ClearTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 30000);
    // The thirty seconds, shortened.
    timer->start(1);
    // `qWaitFor` runs the event loop, without which the timer could not fire, and gives up after
    // 1000 ms.
    EXPECT_TRUE(QTest::qWaitFor([clipboard] { return clipboard->text().isEmpty(); }, 1000));
}

TEST_F(ExamplePluginsTest, ClipboardTheUserFilledSinceIsLeftAlone) {
    password->setText(QStringLiteral("Geheim"));
    Click(clipboardPlugin);
    QGuiApplication::clipboard()->setText(QStringLiteral("Einkaufsliste"));
    ASSERT_NE(ClearTimer(), nullptr);
    ClearTimer()->start(1);
    QTest::qWait(50);
    // Shows that the timeout really happened. Without this check an untouched clipboard could just
    // mean that the timer had not fired yet.
    EXPECT_FALSE(ClearTimer()->isActive());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Einkaufsliste"));
}

TEST_F(ExamplePluginsTest, CloseClearsTheClipboardAndStopsTheTimer) {
    password->setText(QStringLiteral("Geheim"));
    Click(clipboardPlugin);
    ASSERT_NE(ClearTimer(), nullptr);
    // `TearDown` sends `_DoClose` once more, so the entry point has to cope with a second call
    // after everything is already cleared.
    CallPluginEntry(clipboardPlugin, "_DoClose", MainWindow(), 0, settingsPath);
    EXPECT_EQ(ClearTimer(), nullptr);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

TEST_F(ExamplePluginsTest, NoPasswordNothingCopied) {
    // The password field stays empty in this test, and the text put here must survive the refused
    // copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("Einkaufsliste"));
    const Shown shown = Click(clipboardPlugin);
    EXPECT_EQ(shown.text, QStringLiteral("Es wurde noch kein Passwort erzeugt."));
    EXPECT_EQ(shown.title, QStringLiteral("Zwischenablage"));
    EXPECT_EQ(shown.owner, &window);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Einkaufsliste"));
    EXPECT_EQ(ClearTimer(), nullptr);
}

}  // namespace
