#include "app/MainUnit.h"

#include "app/ApplicationHint.h"
#include "app/CommandLine.h"
#include "app/ListFile.h"
#include "app/Panel.h"
#include "app/PathShortening.h"
#include "app/Product.h"
#include "app/ResultList.h"
#include "app/SpeedButton.h"
#include "app/SvgIcon.h"
#include "convert/LineEndingConverter.h"
#include "platform/FileExists.h"
#include "platform/PlatformError.h"
#include "settings/ContextMenuVerbs.h"
#include "settings/StoredMaskChange.h"
#include "settings/ExtensionsSetting.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <exception>
#include <iostream>

namespace {

// Thrown by the message pump to end a run when the window is to close. It is no error: it is
// caught by the run itself and never reported.
struct TCloseRequested {};

// Counts one run as under way for as long as it lives, however the run ends.
class TRunUnderWay {
public:
    explicit TRunUnderWay(int& runs) : runs(runs) { ++runs; }
    ~TRunUnderWay() { --runs; }
    TRunUnderWay(const TRunUnderWay&) = delete;
    TRunUnderWay& operator=(const TRunUnderWay&) = delete;

private:
    int& runs;
};

} // namespace

T_MainForm::T_MainForm(TFormDialogs formDialogs, QWidget* parent)
    : QMainWindow(parent), dialogs(std::move(formDialogs)) {
    setObjectName("_MainForm");
    // A fixed window with a system menu and a close box, but no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(SvgIcon(":/pictures/Eolvert.svg"));
    CreateMenus();
    setCentralWidget(CreateClientArea());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    SetUpComponents();
    applicationHint = new TApplicationHint(this);
    ConnectHandlers();
    Guarded([this] { FormCreate(this); });
}

void T_MainForm::SetUpComponents() {
    Ostrel_Registry = EolvertSettingsStore();

    TSaveDialog& saveDialog = *dialogs.SaveDialog;
    saveDialog.Title = "Save List of Modifyed Files ...";
    saveDialog.Filter = "Text File ( *.txt )|*.txt|Any File ( *.* )|*.*";
    saveDialog.InitialDir = ".";
    saveDialog.DefaultExt = "*.txt";

    TdfsBrowseDirectoryDlg& browseDialog = *dialogs.dfsBrowseDirectoryDlg;
    browseDialog.Title = "... Select a Folder with Files to Modify ...";
    browseDialog.Root = idDrives;
    browseDialog.ShowSelectionInStatus = true;

    // The scanner keeps its other defaults: recursive, and without details, so that each file's
    // entry is its bare path.
    TreeScanner.OnFileFound = [this](TTreeScanner& scanner) { TreeScannerFileFound(scanner); };
    TreeScanner.OnDirectoryDone = [this](TTreeScanner& scanner) {
        TreeScannerDirectoryDone(scanner);
    };
    TreeScanner.ProcessMessages = [this] { ProcessMessages(); };
}

template <typename Handler> void T_MainForm::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        dialogs.ErrorBox->Show(isVisible() ? this : nullptr, Product::ApplicationTitle,
                               QString::fromLocal8Bit(ErrorReportText(error.what())));
    }
}

template <typename Sender, typename Signal>
void T_MainForm::OnEvent(Sender* sender, Signal signal, void (T_MainForm::*handler)(QObject*)) {
    connect(sender, signal, this,
            [this, sender, handler] { Guarded([&] { (this->*handler)(sender); }); });
}

void T_MainForm::ConnectHandlers() {
    // A radio button's handler runs when it becomes selected, by a click or by a handler, and
    // not when a click finds it selected already.
    connect(RB1, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            Guarded([this] { RB1Click(RB1); });
    });
    connect(RB2, &QRadioButton::toggled, this, [this](bool selected) {
        if (selected)
            Guarded([this] { RB2Click(RB2); });
    });
    OnEvent(UnixtoWindows1, &QAction::triggered, &T_MainForm::UnixtoWindows1Click);
    OnEvent(WindowstoUnix1, &QAction::triggered, &T_MainForm::WindowstoUnix1Click);
    OnEvent(Start_SB, &QAbstractButton::clicked, &T_MainForm::Start_SBClick);
    OnEvent(OpenFolder1, &QAction::triggered, &T_MainForm::Start_SBClick);
    OnEvent(Exit1, &QAction::triggered, &T_MainForm::Exit1Click);
    OnEvent(Help1, &QAction::triggered, &T_MainForm::Help2Click);
    OnEvent(SaveAs1, &QAction::triggered, &T_MainForm::SaveAs1Click);
    OnEvent(Panel8, &TPanel::Clicked, &T_MainForm::Panel12Click);
    OnEvent(Panel12, &TPanel::Clicked, &T_MainForm::Panel12Click);
}

void T_MainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    move(screen()->availableGeometry().center() - rect().center());
    Guarded([this] { FormShow(this); });
}

void T_MainForm::closeEvent(QCloseEvent* event) {
    if (runsUnderWay > 0) {
        closeAfterRun = true;
        event->ignore();
        return;
    }
    bool closing = false;
    Guarded([&] {
        FormCloseQuery(this);
        closing = true;
    });
    event->setAccepted(closing);
}

void T_MainForm::FormCreate(QObject*) {
    // ExtensionList and WorkBuffer are made empty with the window.
    RegisterFolderVerb();
    applicationHint->OnHint = [this] { Guarded([this] { ShowAppHint(applicationHint); }); };
    SingleFile.clear();
    StartFolder.clear();
    setWindowTitle(QString(Product::ShortName) + "    " + Product::Copyright + " - " +
                   Product::WebAddressShown);
    TotalCount = 0;
    ModifiedCount = 0;
    Label1->clear();
    Panel1->SetCaption("Modifyed");
    Panel4->SetCaption("Total");
    PageControl->setCurrentWidget(TabSheet1);
    Panel10->SetCaption(QString(Product::ProductLine) + " " + Product::AboutVersion);
    Panel11->SetCaption(Product::Copyright);
    Panel12->SetCaption(Product::WebAddressShown);
    Label2->clear();
}

void T_MainForm::FormShow(QObject*) {
    StoredMask = LoadExtensions(Ostrel_Registry);
    Edit1->setText(QString::fromStdString(StoredMask));
    const std::string argument = ParamStr(1);
    if (FileExists(argument))
        SingleFile = argument;
    else
        StartFolder = argument;
    ShowShortened(Label2, argument);
}

void T_MainForm::FormCloseQuery(QObject*) {
    const std::string mask = Edit1->text().toStdString();
    if (mask == StoredMask)
        return;
    ChangeStoredMask(Ostrel_Registry, StoredMask, mask, ExtensionList);
}

void T_MainForm::ShowAppHint(QObject*) {
    Label1->setText(applicationHint->Hint());
}

void T_MainForm::RB1Click(QObject*) {
    UnixtoWindows1->setChecked(true);
}

void T_MainForm::RB2Click(QObject*) {
    WindowstoUnix1->setChecked(true);
}

void T_MainForm::UnixtoWindows1Click(QObject*) {
    RB1->setChecked(true);
    UnixtoWindows1->setChecked(true);
}

void T_MainForm::WindowstoUnix1Click(QObject*) {
    RB2->setChecked(true);
    WindowstoUnix1->setChecked(true);
}

void T_MainForm::Start_SBClick(QObject*) {
    if (!SingleFile.empty())
        RunSingleFile();
    else
        RunFolder();
}

ConversionMode T_MainForm::CurrentMode() const {
    return RB1->isChecked() ? ConversionMode::UnixToWindows : ConversionMode::WindowsToUnix;
}

void T_MainForm::RunSingleFile() {
    ModifiedCount = 0;
    TotalCount = 0;
    RichEdit1->Clear();
    // Both counts stay 0 for a file that is not modified: the total counts only what changed.
    if (ConvertFile(SingleFile, CurrentMode(), WorkBuffer)) {
        ModifiedCount = 1;
        TotalCount = 1;
        RichEdit1->Add(SingleFile);
    }
    ShowCounts();
    SingleFile.clear();
    Label2->clear();
}

void T_MainForm::RunFolder() {
    const std::string mask = Edit1->text().toStdString();
    if (mask.empty())
        return;
    TdfsBrowseDirectoryDlg& browseDialog = *dialogs.dfsBrowseDirectoryDlg;
    if (StartFolder.empty() && browseDialog.Execute(this))
        StartFolder = browseDialog.Selection;
    if (StartFolder.empty())
        return;
    browseDialog.Selection = StartFolder;
    ShowShortened(Label2, StartFolder);
    // The panels keep what they show until a file is found.
    TotalCount = 0;
    ModifiedCount = 0;
    RichEdit1->Clear();
    TreeScanner.FileMask = mask;
    TreeScanner.InitialDirectory = StartFolder;
    try {
        const TRunUnderWay running(runsUnderWay);
        TreeScanner.Search();
    } catch (const TCloseRequested&) {
        // A run started inside another leaves the closing to the outermost one, whose next
        // look at the request ends it in turn.
        if (runsUnderWay == 0) {
            ReportRunCutShort(TreeScanner.InitialDirectory);
            closeAfterRun = false;
            close();
        }
        return;
    }
    // A folder stays pending after an error, so that the next Start tries it again.
    StartFolder.clear();
}

void T_MainForm::ReportRunCutShort(const std::string& folder) {
    // The window is about to go, so the line on the standard error stays as the trace: it reaches
    // the terminal, or the session's log when the desktop started the program.
    std::cerr << "eolvert: the window was closed during the run over " << folder
              << ", which stopped before its end: run it again to convert the files it did not "
                 "reach\n";
    Label1->setText("Run stopped: window closed");
    Label1->repaint();
}

void T_MainForm::ProcessMessages() {
    QCoreApplication::processEvents();
    if (closeAfterRun)
        throw TCloseRequested{};
}

void T_MainForm::TreeScannerFileFound(TTreeScanner&) {
    const std::string path = TreeScanner.FileFound();
    ShowShortened(Label1, path);
    ++TotalCount;
    // Through the file's open folder, so that no symbolic link put in the tree leads elsewhere.
    if (ConvertFile(TreeScanner.FoundFile(), CurrentMode(), WorkBuffer)) {
        ++ModifiedCount;
        RichEdit1->Add(path);
    }
    ShowCounts();
}

void T_MainForm::TreeScannerDirectoryDone(TTreeScanner&) {
    Label1->setText("Finished");
}

void T_MainForm::ShowCounts() {
    Panel1->SetCaption("Modifyed : " + QString::number(ModifiedCount));
    Panel4->SetCaption("Total : " + QString::number(TotalCount));
}

void T_MainForm::SaveAs1Click(QObject*) {
    if (RichEdit1->Lines().empty())
        return;
    if (!dialogs.SaveDialog->Execute(this))
        return;
    SaveLinesToFile(RichEdit1->Lines(), dialogs.SaveDialog->FileName);
}

void T_MainForm::Help2Click(QObject*) {
    PageControl->setCurrentWidget(TabSheet3);
}

void T_MainForm::Panel12Click(QObject*) {
    QDesktopServices::openUrl(QUrl(Product::WebAddress));
}

void T_MainForm::Exit1Click(QObject*) {
    // Leaves the event loop once this command returns, without asking the window to close, so
    // the close query does not run.
    QCoreApplication::exit(0);
}
