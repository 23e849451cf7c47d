// The controls of T_MainForm: their places in pixels within their parents, captions, fonts,
// colours and hints, in the order parent before child. Controls that fill or edge their parent
// are laid out by a layout, the others are placed.

#include "app/ApplicationHint.h"
#include "app/FormStyle.h"
#include "app/FrameStyle.h"
#include "app/GroupBox.h"
#include "app/HelpText.h"
#include "app/Image.h"
#include "app/MainUnit.h"
#include "app/Panel.h"
#include "app/ResultList.h"
#include "app/SpeedButton.h"
#include "app/SvgIcon.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>

using namespace FormStyle;

namespace {

// The client area's fixed size: Panel3 takes the top 206 pixels and the status line the last 20
// (206 + 20 = 226), both the full 342 wide.
constexpr int ClientWidth = 342;
constexpr int ClientHeight = 226;

// Sets the object name and returns the same pointer with its own type, so a control can be
// created, named and stored in one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The usual panel of the form: a lowered outer and a raised inner bevel.
TPanel* SunkenPanel(const QString& name, QWidget* parent) {
    auto* panel = new TPanel(name, parent);
    // Each bevel is one pixel, so TPanel sets the contents margins to 2 on every side.
    panel->SetBevels(TPanel::Bevel::Lowered, TPanel::Bevel::Raised);
    return panel;
}

TPanel* FlatPanel(const QString& name, QWidget* parent) {
    auto* panel = new TPanel(name, parent);
    panel->SetBevels(TPanel::Bevel::None, TPanel::Bevel::None);
    return panel;
}

// A layout that stacks or lines up children edge to edge within `parent`'s bevels.
QBoxLayout* EdgeLayout(QBoxLayout::Direction direction, QWidget* parent) {
    auto* layout = new QBoxLayout(direction, parent);
    layout->setSpacing(0);
    // A copy of the parent's margins as they are now; a later SetBevels on the parent does not
    // change the layout's.
    layout->setContentsMargins(parent->contentsMargins());
    return layout;
}

// The frames of the options page: a bold caption in the shadow colour.
TGroupBox* ShadedGroupBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new TGroupBox(name, caption, parent);
    box->setFont(CourierNew(13, Bold));
    SetTextColor(box, BtnShadow());
    return box;
}

QLabel* PlainLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = Named(new QLabel(text, parent), name);
    // Paths are shown here, and a path may look like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void SetHint(QWidget* widget, const QString& hint) {
    // The hint is set as a status tip, which Qt sends to the window as a status tip event while
    // the pointer is over the widget.
    widget->setStatusTip(hint);
}

// Lets `widget` draw the frame that the style strokes on its edge with every edge in view.
void DrawFrameWithinEdges(QWidget* widget) {
    auto* style = new TFrameStyle;
    // The widget's child, so that it lives as long as the widget uses it.
    style->setParent(widget);
    widget->setStyle(style);
}

} // namespace

void T_MainForm::CreateMenus() {
    File1 = Named(menuBar()->addMenu("&File"), "File1");
    OpenFolder1 = Named(File1->addAction("&Open Folder"), "OpenFolder1");
    N1 = Named(File1->addSeparator(), "N1");
    Exit1 = Named(File1->addAction("E&xit"), "Exit1");

    Modify1 = Named(menuBar()->addMenu("&Modify"), "Modify1");
    UnixtoWindows1 = Named(Modify1->addAction("&Unix to Windows"), "UnixtoWindows1");
    WindowstoUnix1 = Named(Modify1->addAction("&Windows to Unix"), "WindowstoUnix1");
    // The group makes the two checkable items exclusive, so checking one unchecks the other.
    auto* directions = new QActionGroup(Modify1);
    for (QAction* item : {UnixtoWindows1, WindowstoUnix1}) {
        item->setCheckable(true);
        directions->addAction(item);
    }
    // The same direction RB1 starts with on the options page.
    UnixtoWindows1->setChecked(true);

    // A bare action on the menu bar with no menu under it, so clicking the title triggers it.
    Help1 = Named(menuBar()->addAction("&Help"), "Help1");

    // Kept off the menu bar; CreateResultPage pops it up at the pointer on a right click in the
    // result list.
    PopupMenu = Named(new QMenu(this), "PopupMenu");
    SaveAs1 = Named(PopupMenu->addAction("&Save As ..."), "SaveAs1");
}

QWidget* T_MainForm::CreateClientArea() {
    auto* client = new QWidget(this);
    // Fixed, so the placed controls below never have to follow a resize; children that set no font
    // of their own inherit CourierNew(11).
    client->setFixedSize(ClientWidth, ClientHeight);
    client->setFont(CourierNew(11));
    CreateStatusLine(client);
    CreatePageControl(client);
    return client;
}

void T_MainForm::CreateStatusLine(QWidget* client) {
    Panel2 = SunkenPanel("Panel2", client);
    Panel2->setGeometry(0, 206, 342, 20);
    Label1 = PlainLabel("Label1", "Label1 ", Panel2);
    // Inset by 2 on each side, 2 + 338 + 2 = 342 and 2 + 16 + 2 = 20, matching the panel's two
    // one-pixel bevels.
    Label1->setGeometry(2, 2, 338, 16);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(CourierNew(12, Bold));
}

void T_MainForm::CreatePageControl(QWidget* client) {
    Panel3 = new TPanel("Panel3", client);
    Panel3->SetBevels(TPanel::Bevel::Lowered, TPanel::Bevel::None);
    Panel3->setGeometry(0, 0, 342, 206);
    PageControl = Named(new QTabWidget(Panel3), "PageControl");
    // Panel3 has only a one-pixel outer bevel, so the tab widget sits one pixel in: 1 + 340 + 1 =
    // 342 and 1 + 204 + 1 = 206.
    PageControl->setGeometry(1, 1, 340, 204);
    PageControl->setFont(CourierNew(11, Bold));
    DrawFrameWithinEdges(PageControl);
    // Each page is stored in its member as it is added; the tab order is options, results, help.
    PageControl->addTab(TabSheet1 = CreateOptionsPage(), " Options ");
    PageControl->addTab(TabSheet2 = CreateResultPage(), " Modifyed Files ");
    PageControl->addTab(TabSheet3 = CreateHelpPage(), " Program Help ");
    // The form was stored with the help page active; FormCreate turns to the first page.
    PageControl->setCurrentWidget(TabSheet3);
}

QWidget* T_MainForm::CreateOptionsPage() {
    // Created without a parent; addTab in CreatePageControl takes it into the tab widget. Its
    // controls are placed at fixed page coordinates, not laid out.
    auto* page = Named(new QWidget, "TabSheet1");
    CreateDirectionControls(page);
    CreateMaskControls(page);
    CreateCountPanels(page);
    CreateStartButton(page);
    CreateTargetPanel(page);
    return page;
}

void T_MainForm::CreateDirectionControls(QWidget* page) {
    // The frame holds no buttons of its own: the two buttons are the page's, drawn over it, and
    // being the only radio buttons of the page they exclude each other.
    RadioGroup1 = ShadedGroupBox("RadioGroup1", " Modify Style ", page);
    RadioGroup1->setGeometry(4, 12, 181, 65);

    RB2 = Named(new QRadioButton("Windows  to  UNIX", page), "RB2");
    RB2->setGeometry(12, 52, 165, 17);
    SetHint(RB2, "Change Text Files from Windows to Unix style");
    RB1 = Named(new QRadioButton("UNIX  to  Windows", page), "RB1");
    RB1->setGeometry(12, 32, 165, 17);
    SetHint(RB1, "Change Text Files from Unix to Windows style");
    for (QRadioButton* button : {RB2, RB1}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(CourierNew(13));
    }
    RB1->setChecked(true);
}

void T_MainForm::CreateMaskControls(QWidget* page) {
    GroupBox1 = ShadedGroupBox("GroupBox1", " Change only ... ", page);
    GroupBox1->setGeometry(4, 116, 181, 53);

    // Unlike the radio buttons, the edit is the frame's child, so (8, 20) counts from the frame's
    // corner; its starting masks are separated by commas.
    Edit1 = Named(new QLineEdit("*.txt,*.htm", GroupBox1), "Edit1");
    Edit1->setGeometry(8, 20, 165, 24);
    Edit1->setFont(CourierNew(13));
    SetHint(Edit1, "... Type of Files to be modifyed ...");
}

void T_MainForm::CreateCountPanels(QWidget* page) {
    Panel1 = SunkenPanel("Panel1", page);
    Panel1->setGeometry(196, 19, 133, 25);
    SetHint(Panel1, "... Number of Modifyed Files ...");
    Panel4 = SunkenPanel("Panel4", page);
    Panel4->setGeometry(195, 52, 133, 25);
    SetHint(Panel4, "... Total Number of Files ...");
    // Both start with the caption "Panel1"; TPanel draws a caption centred within its bevels, in
    // the shadow colour set here.
    for (TPanel* panel : {Panel1, Panel4}) {
        panel->SetCaption("Panel1");
        panel->setFont(CourierNew(11));
        SetTextColor(panel, BtnShadow());
    }
}

void T_MainForm::CreateStartButton(QWidget* page) {
    Panel5 = SunkenPanel("Panel5", page);
    Panel5->setGeometry(192, 123, 137, 46);
    Start_SB = new TSpeedButton("Start_SB", Panel5);
    // Inset 4 on each side, 4 + 129 + 4 = 137 and 4 + 38 + 4 = 46, leaving a 2-pixel gap inside
    // the panel's 2-pixel bevels.
    Start_SB->setGeometry(4, 4, 129, 38);
    Start_SB->setText("Start ");
    Start_SB->setIcon(SvgIcon(":/pictures/StartGlyph.svg"));
    Start_SB->setIconSize(QSize(32, 32));
    Start_SB->setCursor(Qt::PointingHandCursor);
    Start_SB->setFont(CourierNew(16, Bold));
    SetHint(Start_SB, "... Start Process ...");
}

void T_MainForm::CreateTargetPanel(QWidget* page) {
    Panel13 = SunkenPanel("Panel13", page);
    Panel13->setGeometry(4, 84, 325, 29);
    SetHint(Panel13, "... Actual Folder or File to Process ...");
    Label2 = PlainLabel("Label2", "Label2", Panel13);
    // Inset 6 on each side, 6 + 311 + 6 = 325 and 6 + 17 + 6 = 29; ShowShortened cuts a path to
    // the label's contents width, which for a frameless label is this 311.
    Label2->setGeometry(6, 6, 311, 17);
    // Right-aligned, so that a shortened path keeps its file name in view.
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setFont(CourierNew(11, Bold));
    SetTextColor(Label2, ActiveCaption());
    // The same hint as Panel13, since the label covers most of the panel and the pointer is then
    // usually over the label.
    SetHint(Label2, "... Actual Folder or File to Process ...");
}

QWidget* T_MainForm::CreateResultPage() {
    auto* page = Named(new QWidget, "TabSheet2");
    RichEdit1 = new TResultList("RichEdit1", page);
    // A plain QWidget has zero contents margins, so the list fills the whole page.
    EdgeLayout(QBoxLayout::TopToBottom, page)->addWidget(RichEdit1);
    RichEdit1->setFont(CourierNew(11, Bold));
    DrawFrameWithinEdges(RichEdit1);
    SetBackground(RichEdit1, BtnFace());
    SetHint(RichEdit1, "... Right-Click to Save as File ...");
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QWidget::customContextMenuRequested, this, [this](const QPoint& place) {
        // For a scroll area the signal's point is in viewport coordinates, so it is mapped to the
        // screen from the viewport.
        PopupMenu->popup(RichEdit1->viewport()->mapToGlobal(place));
    });
    return page;
}

QWidget* T_MainForm::CreateHelpPage() {
    auto* page = Named(new QWidget, "TabSheet3");
    auto* pageLayout = EdgeLayout(QBoxLayout::TopToBottom, page);

    Panel6 = SunkenPanel("Panel6", page);
    // The help text keeps 89 pixels at the top; Panel7, added with stretch 1, takes all the height
    // left below it.
    Panel6->setFixedHeight(89);
    pageLayout->addWidget(Panel6);
    Memo1 = Named(new QPlainTextEdit(HelpText(), Panel6), "Memo1");
    // Memo1 fills Panel6 within its two bevels; its own frame is removed next, so only the panel's
    // bevels show.
    EdgeLayout(QBoxLayout::TopToBottom, Panel6)->addWidget(Memo1);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set on the viewport, which is the part of the editor under the pointer while it is over the
    // text.
    Memo1->viewport()->setCursor(Qt::WhatsThisCursor);
    Memo1->setFont(CourierNew(11));
    SetBackground(Memo1, BtnFace());

    Panel7 = FlatPanel("Panel7", page);
    pageLayout->addWidget(Panel7, 1);
    CreateAboutPanel(Panel7);
    return page;
}

void T_MainForm::CreateAboutPanel(QWidget* parent) {
    auto* aboutLayout = EdgeLayout(QBoxLayout::LeftToRight, parent);
    const QString webHint = "... Click to Visit our Web Page ...";

    Panel8 = SunkenPanel("Panel8", parent);
    // The logo column is 119 wide; Panel9, with stretch 1, takes the rest of the row.
    Panel8->setFixedWidth(119);
    aboutLayout->addWidget(Panel8);
    SetBackground(Panel8, Qt::white);
    Panel8->setCursor(Qt::PointingHandCursor);
    SetHint(Panel8, webHint);
    // The logo's clicks reach Panel8, whose handler serves both.
    Ostrel_Image = new TImage("Ostrel_Image", Panel8);
    EdgeLayout(QBoxLayout::TopToBottom, Panel8)->addWidget(Ostrel_Image);
    Ostrel_Image->SetPicture(SvgIcon(":/pictures/OstrelLogo.svg"), QSize(100, 50));
    Ostrel_Image->setCursor(Qt::PointingHandCursor);
    SetHint(Ostrel_Image, webHint);

    Panel9 = SunkenPanel("Panel9", parent);
    aboutLayout->addWidget(Panel9, 1);
    auto* textLayout = EdgeLayout(QBoxLayout::TopToBottom, Panel9);
    Panel10 = FlatPanel("Panel10", Panel9);
    Panel10->setFixedHeight(27);
    Panel10->setFont(CourierNew(11, Bold));
    Panel11 = FlatPanel("Panel11", Panel9);
    Panel11->setFixedHeight(27);
    Panel11->setFont(CourierNew(11));
    Panel12 = FlatPanel("Panel12", Panel9);
    Panel12->setFont(CourierNew(11, Underline));
    SetTextColor(Panel12, Qt::blue);
    Panel12->setCursor(Qt::PointingHandCursor);
    SetHint(Panel12, webHint);
    for (TPanel* line : {Panel10, Panel11, Panel12}) {
        line->SetCaption(line->objectName());
        // Only Panel12 gets stretch 1, so it takes whatever height Panel9 has left after the two
        // 27-pixel lines; the loop's order is their top-to-bottom order.
        textLayout->addWidget(line, line == Panel12 ? 1 : 0);
    }
}
