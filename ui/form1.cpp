#include "form1.h"

#include "drawingrun.h"
#include "outputtext.h"
#include "picture1.h"
#include "progressline.h"
#include "qtnumberlocale.h"
#include "windowfaulttext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <limits>

namespace {

// The layout is kept in twips, as it was designed; at 96 dpi a pixel is 15
// twips.
constexpr int px(int twips)
{
    return twips / 15;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

struct FieldPlace {
    const char* name;
    Parameter parameter;
    int left;
    int top;
    QColor tint; // invalid: the default field background
};

// In the window's order.
const FieldPlace kFields[] = {
    {"Text11", Parameter::pc, 11595, 8040, {}},
    {"Text10", Parameter::f1, 11520, 1215, {}},
    {"Text9", Parameter::f2, 11520, 1635, {}},
    {"Text8", Parameter::f3, 11520, 2025, {}},
    {"Text7", Parameter::stepsPerDegree, 11565, 6960, {}},
    {"Text6", Parameter::Imax, 11535, 5850, {}},
    {"Text5", Parameter::C, 11550, 4980, QColor(128, 128, 255)},
    {"Text4", Parameter::B, 11550, 4590, QColor(0, 255, 0)},
    {"Text3", Parameter::A, 11550, 4170, QColor(255, 0, 0)},
    {"Text2", Parameter::MM, 11520, 3195, {}},
    {"Text1", Parameter::M, 11520, 2775, {}},
};

struct LinePlace {
    const char* name;
    int left;
    int top;
    int right;
};

const LinePlace kLines[] = {
    {"Line10", 10965, 7395, 12750}, {"Line9", 10875, 9960, 12795},
    {"Line8", 10875, 9915, 12795},  {"Line7", 10905, 810, 12690},
    {"Line6", 10935, 9015, 12720},  {"Line5", 10920, 8940, 12705},
    {"Line4", 10935, 6315, 12720},  {"Line3", 10935, 5460, 12720},
    {"Line2", 10935, 3765, 12720},  {"Line1", 10935, 2415, 12720},
};

struct LabelPlace {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    const char* text;
};

const LabelPlace kLabels[] = {
    {"Label20", 11070, 7560, 1560, 435, "Pourcentage pour le début de la rechercle :"},
    {"Label19", 11085, 8085, 375, 210, "pc= "},
    {"Label18", 11010, 945, 1560, 240, "Situation de départ"},
    {"Label17", 11010, 1260, 375, 210, "f1 = "},
    {"Label16", 11010, 1680, 375, 210, "f2 = "},
    {"Label15", 11010, 2070, 375, 210, "f3 = "},
    {"Label14", 10950, 9555, 1815, 270, ""},
    {"Label13", 10920, 9090, 1830, 435, "Angle moyen à partir du 160 ème élément: "},
    {"Label11", 11040, 6480, 1560, 435, "Nombre de pas par degré"},
    {"Label10", 11025, 5580, 1560, 240, "Nombre de cercles :"},
    {"Label9", 11025, 5895, 375, 210, "Imax= "},
    {"Label8", 10890, 150, 2010, 315, ""},
    {"Label7", 11040, 5025, 375, 210, "C = "},
    {"Label6", 11040, 4635, 375, 210, "B = "},
    {"Label5", 11040, 4215, 375, 210, "A = "},
    {"Label4", 11040, 3900, 1560, 240, "Marquage :"},
    {"Label3", 11040, 3240, 375, 210, "MM= "},
    {"Label2", 11040, 2820, 375, 210, "M = "},
    {"Label1", 11040, 2505, 1560, 240, "Zone de recherche :"},
};

// The keyboard focus order after the canvas; it comes back to the canvas.
const Parameter kFocusOrder[] = {
    Parameter::M, Parameter::MM, Parameter::A, Parameter::B, Parameter::C, Parameter::Imax,
    Parameter::stepsPerDegree, Parameter::f3, Parameter::f2, Parameter::f1, Parameter::pc,
};

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), table_(std::make_unique<ElementTable>())
{
    Q_INIT_RESOURCE(icons);
    setObjectName("Form1");
    setWindowTitle("Orbelle");
    QIcon icon;
    icon.addFile(":/icons/orbelle-32.png", QSize(32, 32));
    icon.addFile(":/icons/orbelle-48.png", QSize(48, 48));
    setWindowIcon(icon);
    setFont(compactFont());
    // setGeometry places and sizes the client area; the frame comes around it.
    setGeometry(px(1290), px(480), px(13095), px(10695));

    for (const FieldPlace& place : kFields) {
        const std::string_view text = defaultText(place.parameter);
        auto* edit = new QLineEdit(QString::fromUtf8(text.data(), qsizetype(text.size())), this);
        edit->setObjectName(place.name);
        edit->setGeometry(twipsRect(place.left, place.top, 1035, 315));
        edit->setMaxLength(std::numeric_limits<int>::max()); // no limit of its own
        if (place.tint.isValid()) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, place.tint);
            edit->setPalette(palette);
        }
        fields_[static_cast<std::size_t>(place.parameter)] = edit;
    }

    command1_ = new QPushButton("Dessine", this);
    command1_->setObjectName("Command1");
    command1_->setGeometry(twipsRect(10965, 10185, 1755, 330));
    command1_->setAutoDefault(false);
    command1_->setDefault(false);
    command1_->installEventFilter(this);
    connect(command1_, &QPushButton::clicked, this, &Form1::command1Click);

    picture_ = new Picture1(this);
    picture_->move(px(30), px(45));

    for (const LinePlace& place : kLines) {
        auto* line = new QWidget(this);
        line->setObjectName(place.name);
        line->setGeometry(px(place.left), px(place.top), px(place.right) - px(place.left), 1);
        line->setAutoFillBackground(true);
        line->setBackgroundRole(QPalette::WindowText);
    }

    for (const LabelPlace& place : kLabels) {
        const bool progress = qstrcmp(place.name, "Label8") == 0;
        QLabel* label = progress ? new ProgressLine(QString::fromUtf8(place.text), this)
                                 : new QLabel(QString::fromUtf8(place.text), this);
        label->setObjectName(place.name);
        label->setGeometry(twipsRect(place.left, place.top, place.width, place.height));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        if (progress) {
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label8_ = label;
        } else if (qstrcmp(place.name, "Label14") == 0) {
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            label->setLineWidth(1);
            label14_ = label;
        }
    }

    QWidget* previous = picture_;
    QWidget::setTabOrder(previous, command1_);
    previous = command1_;
    for (const Parameter parameter : kFocusOrder) {
        QWidget::setTabOrder(previous, field(parameter));
        previous = field(parameter);
    }
    picture_->setFocus();
}

Form1::~Form1() = default;

QFont Form1::compactFont()
{
    // The layout was drawn for a small UI face: at Qt's default on Debian
    // (DejaVu Sans, 12 px) ten captions and the average are cut off. A
    // narrow Helvetica-like face at 11 px fits every caption, field and
    // output line in its box. The size is in pixels because the boxes are:
    // a screen set to another dpi must not grow the text past them. Arial
    // Narrow and URW's Nimbus Sans Narrow have the same metrics as
    // Liberation Sans Narrow; DejaVu Sans Condensed is the last resort of a
    // Debian desktop, close but a little wider.
    QFont font;
    font.setFamilies({"Liberation Sans Narrow", "Arial Narrow", "Nimbus Sans Narrow",
                      "DejaVu Sans Condensed"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QLineEdit* Form1::field(Parameter parameter) const
{
    return fields_[static_cast<std::size_t>(parameter)];
}

std::string Form1::fieldText(Parameter parameter)
{
    return field(parameter)->text().toStdString();
}

DrawingSurface& Form1::surface()
{
    return *picture_;
}

void Form1::showProgress(const std::string& text)
{
    static_cast<ProgressLine*>(label8_)->showText(QString::fromStdString(text));
}

void Form1::showAverage(const std::string& text)
{
    showOutputText(*label14_, QString::fromStdString(text));
}

bool Form1::yieldToUi()
{
    if (closing_)
        return false;
    QCoreApplication::processEvents();
    // A click held back during the element's search counts here, as a
    // click made during a yield does.
    if (clickPending_ && !closing_) {
        clickPending_ = false;
        command1Click();
    }
    return !closing_;
}

bool Form1::keepSearching()
{
    if (closing_)
        return false;
    if (sincePoll_.isValid() && sincePoll_.elapsed() < kSearchPollMs)
        return true;
    // The run yields once per element, and a search can take minutes: let
    // the close request, repaints, timers and typing through. Qt counts a
    // close request as user input, so excluding user input would hold it
    // back too; instead a click made now waits for the run's next yield
    // (command1Click), so that no run starts inside a search.
    inSearchPoll_ = true;
    QCoreApplication::processEvents();
    inSearchPoll_ = false;
    sincePoll_.start();
    return !closing_;
}

void Form1::command1Click()
{
    // A click while a search looks at the window system would run inside
    // that search, on its element table: it waits for the next yield.
    if (inSearchPoll_) {
        clickPending_ = true;
        return;
    }
    if (closing_ || runDepth_ >= kMaxRunDepth)
        return;
    ++runDepth_;
    const QtNumberLocale locale;
    const RunOutcome outcome = DrawingRun(*this, *table_, locale).run();
    --runDepth_;
    // A click held back during a search that then faulted (a finished
    // element is always followed by a yield, which takes the click) was
    // made as the fault came; it is dropped like any click under the fault
    // message, rather than starting a run behind it.
    if (outcome.status == RunOutcome::Status::faulted)
        clickPending_ = false;
    if (outcome.status == RunOutcome::Status::faulted && !closing_)
        showFault(outcome);
}

void Form1::showFault(const RunOutcome& outcome)
{
    // Not modal in Qt's sense: Qt drops the window system's close request
    // for a window under a modal box, and a close is never refused. The
    // event filter keeps the person's input from the window instead, which
    // is all the modality was for.
    QMessageBox box(QMessageBox::Critical, "Orbelle", QString::fromStdString(WindowFaultText::of(outcome.fault)),
                    QMessageBox::Ok, this);
    box.setObjectName("faultMessage");
    box.setWindowModality(Qt::NonModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    QEventLoop loop;
    connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    // A run nested in an earlier box's loop may fault in turn; the filter
    // stays until the outermost box is gone.
    const QPointer<QMessageBox> outer = faultBox_;
    if (!outer)
        qApp->installEventFilter(this);
    faultBox_ = &box;
    box.show();
    // A window that shows is not given the keyboard by the window system
    // unless a window manager does it; Return, Space or Escape must reach
    // the box, not the window it holds back. Without a window manager, Qt
    // hands the keyboard over once the box is mapped.
    box.activateWindow();
    box.button(QMessageBox::Ok)->setFocus();
    loop.exec();
    faultBox_ = outer;
    if (!outer)
        qApp->removeEventFilter(this);
    // And back to where the box took it from, which without a window
    // manager nobody else does.
    QWidget* const back = outer ? static_cast<QWidget*>(outer.data()) : this;
    if (!closing_ && back->isVisible())
        back->activateWindow();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (faultMessage()) {
        // While a fault message shows, the window takes no input; the box
        // and a close request still get through.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease:
                return true;
            default:
                break;
            }
        }
    }
    if (watched == command1_ && type == QEvent::KeyPress) {
        // Enter presses the focused button as Space does; the button is no
        // default button, so Enter in a field still does nothing. A held key
        // starts one run, not one per repeat.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!key->isAutoRepeat())
                command1_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    queryUnload(event);
}

void Form1::queryUnload(QCloseEvent* event)
{
    // A close request is never refused and never asks anything.
    event->accept();
    terminate();
}

void Form1::terminate()
{
    if (closing_)
        return;
    closing_ = true;
    if (faultBox_)
        faultBox_->reject();
    hide();
    // Every open run returns at its next yield; the event loop then ends.
    QCoreApplication::quit();
}
