#pragma once

#include "TempDir.h"
#include "TempRegistry.h"
#include "app/BrowseDr.h"
#include "app/ErrorBox.h"
#include "app/MainUnit.h"
#include "app/SaveDialog.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;

/// Records each error report. Unless told to show it, it shows no message box.
class TRecordingErrorBox : public TErrorBox {
public:
    struct TReport {
        QString Caption;
        QString Text;
    };
    std::vector<TReport> Reports;
    /// Also shows the real box and dismisses it once it is up, so that the events of a modal box
    /// coming and going over the window happen as they do for the user.
    bool ShowsTheBox = false;

    void Show(QWidget* owner, const QString& caption, const QString& text) override;
};

/// Answers as the test told it to instead of asking the user.
class TScriptedSaveDialog : public TSaveDialog {
public:
    /// The name the user "chooses"; none means the user cancels.
    std::optional<std::string> Answer;
    int Executions = 0;

    bool Execute(QWidget* owner) override;
};

/// Answers as the test told it to instead of asking the user for a folder.
class TScriptedBrowseDirectoryDlg : public TdfsBrowseDirectoryDlg {
public:
    /// The folder the user "chooses"; none means the user cancels.
    std::optional<std::string> Answer;
    /// `Selection` as each showing found it: where the dialog opened.
    std::vector<std::string> OpenedAt;

    bool Execute(QWidget* owner) override;
};

/// The real window, shown, with the error box and the dialogs replaced by the doubles above, and
/// with a registry and a data folder of its own that start empty.
class FormTest : public TempRegistry {
protected:
    /// Starts the window as the program entry does, with `arguments` after the program's name.
    void Open(const std::vector<std::string>& arguments = {});

    /// The control or component named `name`; fails the test when there is none.
    template <typename Control> Control* Find(const char* name) {
        auto* control = form->findChild<Control*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    /// Clicks `widget` with the left button at `place` (its middle by default), where it is on
    /// screen: whatever is visible there receives the click.
    void Click(QWidget* widget, QPoint place = {});
    /// Moves the pointer over `widget` at `place`, its middle by default, and lets the program
    /// go idle there.
    void PointAt(QWidget* widget, QPoint place = {});
    /// Moves the pointer as `PointAt` does, but only lets the waiting events through: during a
    /// run, at one of its message pumps, which are no idle moment.
    void MovePointerTo(QWidget* widget, QPoint place = {});
    /// Lets the program handle what waits and reach an idle moment, as its event loop does when
    /// a command has returned.
    void LetIdle();
    /// Chooses the menu item named `name`.
    void Choose(const char* name);
    /// Presses Start as a click does, without letting any waiting event through first.
    void Start();
    /// Runs `action` inside a run, at the first of its message pumps (one per folder) at which
    /// `ready()` holds.
    void WhenPumped(std::function<bool()> ready, std::function<void()> action);

    /// The caption of the panel named `name`.
    std::string Caption(const char* name);
    /// The text of the label named `name`.
    std::string Text(const char* name);
    /// What the label named `name` shows for `path`: the path shortened to the label's width, as
    /// the window shortens it, so that a long temporary folder changes nothing.
    std::string Shortened(const char* name, const std::string& path);
    /// The name of the page that PageControl shows.
    std::string CurrentPage();

    std::unique_ptr<T_MainForm> form;
    TRecordingErrorBox* errorBox = nullptr;
    TScriptedSaveDialog* saveDialog = nullptr;
    TScriptedBrowseDirectoryDlg* browseDialog = nullptr;
};
