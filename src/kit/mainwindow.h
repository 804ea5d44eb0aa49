// The program's main window: menu bar built item by item, toolbar of 50x50
// buttons with 32x32 pictures and captions, status bar (message, keyboard
// state, date, clock) and a body (text lines or a picture). In headless mode
// the window is not shown, but menus and buttons can be listed and triggered.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMainWindow;

namespace kit {

using Action = std::function<void()>;

class Menu {
public:
    // Adds an item; items are shown in order of creation.
    Menu& item(const QString& caption, Action action, bool enabled = true);
    Menu& submenu(const QString& caption);  // returns the new submenu
    Menu& separator();
    struct Impl;
    explicit Menu(Impl* d) : d(d) {}

private:
    Impl* d;
};

class MainWindow {
public:
    explicit MainWindow(const QString& title);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void setIcon(const QString& resourceName);  // "ICO"
    // Top-level menus and a last plain item of the menu bar ("Fechar").
    Menu& menu(const QString& caption);
    void menuBarItem(const QString& caption, Action action);
    // Toolbar button: 50x50, picture 32x32 from resources (magenta is
    // transparent), caption under it, balloon tooltip; a separator goes
    // between buttons.
    void toolButton(const QString& caption, const QString& picture, const QString& tooltip, Action action);
    void setStatusMessage(const QString& text);
    QString statusMessage() const;
    // Body: text lines at text rows (row, col in text cells of `font`), or a picture.
    void bodyText(int row, int col, const QString& text, const QFont& font, int widthPx = 0,
                  int heightPx = 0);
    void bodyPicture(const QString& path, int top, int left, int width, int height);

    // Shows maximised and runs the event loop until the window closes
    // (returns at once in headless mode).
    int run();
    void showMaximized();
    void close();
    bool isClosed() const;

    // For tests and the headless driver.
    QStringList menuCaptions(
        const QStringList& path = {}) const;    // items under a path of captions ('&' ignored)
    bool triggerMenu(const QStringList& path);  // false when no such item
    QStringList toolCaptions() const;
    QString toolTip(const QString& caption) const;
    bool pressTool(const QString& caption);
    QStringList bodyTexts() const;

    QMainWindow* window() const;  // null in headless mode
    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// The main window while one exists (for dialogs' parents); may be null.
MainWindow* mainWindow();

}  // namespace kit
