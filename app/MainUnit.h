#pragma once

#include "app/BrowseDr.h"
#include "app/ErrorBox.h"
#include "app/SaveDialog.h"
#include "convert/ConversionMode.h"
#include "convert/WorkBuffer.h"
#include "settings/Ostrel_Reg.h"
#include "treescan/TreeScan.h"

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class TApplicationHint;
class TGroupBox;
class TImage;
class TPanel;
class TResultList;
class TSpeedButton;

/// The modal parts of the window: the error report and the dialogs. Tests put doubles here.
struct TFormDialogs {
    std::unique_ptr<TErrorBox> ErrorBox = std::make_unique<TErrorBox>();
    std::unique_ptr<TSaveDialog> SaveDialog = std::make_unique<TSaveDialog>();
    std::unique_ptr<TdfsBrowseDirectoryDlg> dfsBrowseDirectoryDlg =
        std::make_unique<TdfsBrowseDirectoryDlg>();
};

/// The program's one window: the direction, the mask, the counts and the Start command on the
/// " Options " page, the list of modified files, and the help page with the about panel.
/// Every handler runs inside one guard that reports a failing platform operation in the error
/// box and leaves the window waiting for the next command.
///
/// A folder run lets the window's events through once per folder, so every command works during
/// it. Closing the window then ends the run at that moment, before another file is touched, says
/// so on the standard error and in the status line, and closes the window once the run has wound
/// down.
class T_MainForm : public QMainWindow {
public:
    /// Builds every control and runs `FormCreate`; `FormShow` follows on the first showing.
    explicit T_MainForm(TFormDialogs dialogs = {}, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    /// Runs `FormCloseQuery`; the window stays open when it fails. During a run the run is ended
    /// first, and the window is closed when it has returned.
    void closeEvent(QCloseEvent* event) override;

private:
    // Building the controls, parent before child.
    void CreateMenus();
    QWidget* CreateClientArea();
    void CreateStatusLine(QWidget* client);
    void CreatePageControl(QWidget* client);
    QWidget* CreateOptionsPage();
    void CreateDirectionControls(QWidget* page);
    void CreateMaskControls(QWidget* page);
    void CreateCountPanels(QWidget* page);
    void CreateStartButton(QWidget* page);
    void CreateTargetPanel(QWidget* page);
    QWidget* CreateResultPage();
    QWidget* CreateHelpPage();
    void CreateAboutPanel(QWidget* parent);
    void SetUpComponents();
    void ConnectHandlers();

    // Runs `handler` inside the guard: a platform error ends it and is shown in the error box.
    template <typename Handler> void Guarded(Handler&& handler);
    // Makes `handler` the guarded handler of `signal` of `sender`.
    template <typename Sender, typename Signal>
    void OnEvent(Sender* sender, Signal signal, void (T_MainForm::*handler)(QObject*));

    // Handlers; each takes the object that fired it and ignores it.
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormCloseQuery(QObject* sender);
    void ShowAppHint(QObject* sender);
    void RB1Click(QObject* sender);
    void RB2Click(QObject* sender);
    void UnixtoWindows1Click(QObject* sender);
    void WindowstoUnix1Click(QObject* sender);
    void Start_SBClick(QObject* sender);
    void SaveAs1Click(QObject* sender);
    void Help2Click(QObject* sender);
    void Panel12Click(QObject* sender);
    void Exit1Click(QObject* sender);
    void TreeScannerFileFound(TTreeScanner& sender);
    void TreeScannerDirectoryDone(TTreeScanner& sender);

    // The direction that RB1 and RB2 hold.
    ConversionMode CurrentMode() const;
    // Converts the file named on the command line, once.
    void RunSingleFile();
    // Converts every file under StartFolder, or a folder the user picks, that the mask takes.
    void RunFolder();
    // Lets waiting events through during a run; ends the run when the window was asked to close.
    void ProcessMessages();
    // Tells the user that closing the window ended the run over `folder` before its end, on the
    // standard error and in the status line, which shows it until the window goes.
    void ReportRunCutShort(const std::string& folder);
    // Shows ModifiedCount and TotalCount on their panels.
    void ShowCounts();

    // Controls and components, named as in the form.
    TPanel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    TPanel* Panel3 = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheet1 = nullptr;
    TGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RB2 = nullptr;
    QRadioButton* RB1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* Panel4 = nullptr;
    TPanel* Panel5 = nullptr;
    TSpeedButton* Start_SB = nullptr;
    TPanel* Panel13 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* TabSheet2 = nullptr;
    TResultList* RichEdit1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    TPanel* Panel6 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TPanel* Panel7 = nullptr;
    TPanel* Panel8 = nullptr;
    TImage* Ostrel_Image = nullptr;
    TPanel* Panel9 = nullptr;
    TPanel* Panel10 = nullptr;
    TPanel* Panel11 = nullptr;
    TPanel* Panel12 = nullptr;

    QMenu* File1 = nullptr;
    QAction* OpenFolder1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Modify1 = nullptr;
    QAction* UnixtoWindows1 = nullptr;
    QAction* WindowstoUnix1 = nullptr;
    QAction* Help1 = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* SaveAs1 = nullptr;

    TTreeScanner TreeScanner;
    TOstrel_Registry Ostrel_Registry;
    TFormDialogs dialogs;
    TApplicationHint* applicationHint = nullptr;
    bool shownOnce = false;
    // How many folder runs are under way: more than one when a Start came in during a run.
    int runsUnderWay = 0;
    // The window was asked to close during a run; the outermost run closes it when it has ended.
    bool closeAfterRun = false;

    // The window's own fields. WorkBuffer and ExtensionList go with the window itself, which
    // outlives every run: a close request never lets it go while a run may still load a file.
    ::WorkBuffer WorkBuffer;
    std::int32_t TotalCount = 0;
    std::int32_t ModifiedCount = 0;
    std::string SingleFile;
    std::string StartFolder;
    std::string StoredMask;
    std::vector<std::string> ExtensionList;
};
